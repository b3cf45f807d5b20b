/*
 * Opens the doors once for a held object of the right name and swaps the looping sound for the
 * opening one. isOpen is set at the start of the movement and never cleared here, while
 * isAnimating lasts only until the sequence ends. With an opening state of 3 s, both are true for
 * those 3 s and only isOpen after them.
 */
#include "game/world/BarnDoors.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "game/world/ItemMatch.h"

namespace game {

void BarnDoors::onCreate() {
    if (!animator) animator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    // Only a warning, because TryOpen still opens the doors without a machine.
    if (!animator) context().log().warning("[BarnDoors] " + object().name() + " has no animation state machine");
}

void BarnDoors::onStart() {
    if (engine::AudioSource* loop = loopAudioSource.get()) {
        loop->setLoop(true);
        if (!loop->isPlaying()) loop->play();
    }
}

void BarnDoors::TryOpen(engine::Object* heldObject, const ShowMessage& showMessage) {
    if (isOpen || isAnimating) return;
    if (!ItemMatch::ByObjectName(heldObject, requiredKeyName)) {
        if (showMessage) showMessage(noKeyMessage);
        return;
    }
    isOpen = true;
    isAnimating = true;
    if (engine::AudioSource* loop = loopAudioSource.get()) loop->stop();
    if (engine::AudioSource* sound = openAudioSource.get()) sound->play();
    engine::Animator* machine = animator.get();
    // With nothing to play there is nothing to wait for, so the doors count as open and still at
    // once.
    if (!machine) {
        isAnimating = false;
        return;
    }
    machine->play(kOpenState, 0, 0);
    // The length of the opening itself: the machine still reports the shut state until its next update.
    startSequence(ResetAnimationState(machine->stateLength(kOpenState).value_or(0)));
}

engine::Task BarnDoors::ResetAnimationState(double wait) {
    co_await engine::seconds(wait);
    isAnimating = false;
}

}  // namespace game
