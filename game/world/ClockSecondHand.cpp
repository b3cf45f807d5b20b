/*
 * A single sequence, started on enable and stopped on disable, steps the hand and then waits.
 */
#include "game/world/ClockSecondHand.h"

#include "engine/audio/AudioSource.h"

namespace game {

void ClockSecondHand::onEnable() {
    if (!loop.running()) loop = startSequence(TickLoop());
}

void ClockSecondHand::onDisable() { loop.stop(); }

engine::Task ClockSecondHand::TickLoop() {
    for (;;) {
        Step();
        co_await engine::seconds(kStepSeconds);
    }
}

void ClockSecondHand::Step() {
    transform().rotate(axis * stepDegrees);
    engine::AudioSource* source = audioSource.get();
    if (!source || (!tickClip && !tackClip)) return;
    // If one clip is missing, its turn is silent but the index still flips, so the other keeps to
    // every second step.
    const engine::AudioClipRef& clip = clipIndex == 0 ? tickClip : tackClip;
    if (clip) source->playOneShot(clip);
    clipIndex = 1 - clipIndex;
}

}  // namespace game
