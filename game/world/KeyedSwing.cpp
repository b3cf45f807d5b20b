/*
 * Turns a pivot from its closed to its open rotation over several frames. SetUp fixes both
 * rotations once, Open starts the Swing sequence, and Swing ends by calling OnSwingEnded.
 */
#include "game/world/KeyedSwing.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace game {

void KeyedSwing::SetUp() {
    if (isSetUp) return;
    isSetUp = true;
    if (!pivot) pivot = object().ref();
    closedRotation = pivot->transform().rotation();
    // Multiplying on the right applies the angle about the pivot's own axis, not the world's.
    openRotation = closedRotation * engine::Quat::euler(0, openAngle, 0);
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
}

void KeyedSwing::Open() {
    SetUp();
    // Must come before startSequence, or it would stop the new swing too.
    stopAllSequences();
    float speed = openSpeed;
    // Written as a negation so that NaN is caught as well. An openSpeed of 0 becomes 0.1, a
    // ten-second swing.
    if (!(speed > 0) || !std::isfinite(speed)) {
        context().log().warning(engine::format("[{0}] openSpeed {1} on {2} would never open; using {3}", className(),
                                               openSpeed, object().name(), kMinOpenSpeed));
        speed = kMinOpenSpeed;
    }
    swing = startSequence(Swing(speed));
    if (engine::AudioSource* sound = audioSource.get()) sound->play();
    isOpen = true;
}

engine::Task KeyedSwing::Swing(float speed) {
    float t = 0;
    // With speed 2 and frames of 0.25 s, t runs 0, 0.5, 1: two steps are drawn, then the exact
    // open rotation is set below.
    while (t < 1) {
        if (engine::Object* p = pivot.get())
            p->transform().setRotation(engine::Quat::slerp(closedRotation, openRotation, std::min(t, 1.0f)));
        co_await engine::nextFrame();
        t += speed * context().deltaTime();
    }
    if (engine::Object* p = pivot.get()) p->transform().setRotation(openRotation);
    OnSwingEnded();
}

}  // namespace game
