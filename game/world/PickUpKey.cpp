/*
 * Reach notices maintain inReach, and onUpdate polls the input button while it is set, so the key
 * is taken in the frame of the press. The taken flag then ends the polling and keeps the prompt
 * away on later visits.
 */
#include "game/world/PickUpKey.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/common/SceneObjects.h"
#include "game/world/PickKey.h"

namespace game {

void PickUpKey::onStart() {
    inReach = false;
    SetShown(pickUpText, false);
    SetShown(invOB, false);
}

void PickUpKey::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != PickKey::kReachTag) return;
    inReach = true;
    if (!taken) SetShown(pickUpText, true);
}

void PickUpKey::onTriggerExit(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != PickKey::kReachTag) return;
    inReach = false;
    SetShown(pickUpText, false);
}

void PickUpKey::onUpdate() {
    // A key is taken once: a further press in reach neither takes it again nor replays its sound.
    if (!inReach || taken || !context().system<engine::Input>().buttonWentDown(engine::Input::kInteract)) return;
    // Set before anything else so that the next frame's test already fails; a missing sound does
    // not stop the key being taken.
    taken = true;
    SetShown(keyOB, false);
    if (engine::AudioSource* sound = keySound.get()) sound->play();
    SetShown(invOB, true);
    SetShown(pickUpText, false);
}

}  // namespace game
