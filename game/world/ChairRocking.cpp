/*
 * Sways a model on a sine of accumulated time over a looping creak.
 */
#include "game/world/ChairRocking.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"

namespace game {

void ChairRocking::onStart() {
    if (engine::AudioSource* creak = audioSource.get()) {
        creak->setLoop(true);
        creak->play();
    }
}

void ChairRocking::onUpdate() {
    timer += context().deltaTime() * rockingSpeed;
    // Set from the sine each frame, not added to the last turn, so no error builds up.
    if (engine::Object* model = chairModel.get())
        model->transform().setLocalRotation(engine::Quat::euler(0, rockingAngle * std::sin(timer), 0));
}

}  // namespace game
