/*
 * Swings a leaf between two poses captured at start. Toggle and Close both refuse while a swing
 * runs, choose the end poses and sound from isOpen, and leave the movement to Swing.
 */
#include "game/world/SwingingLeaf.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"

namespace game {

void SwingingLeaf::onStart() {
    if (const engine::Object* leaf = doorTransform.get()) closedRot = leaf->transform().localRotation();
    openRot = engine::Quat::euler(openRotation) * closedRot;
}

void SwingingLeaf::Toggle() {
    if (isAnimating || !doorTransform) return;
    PlaySound(isOpen ? closeSound : openSound);
    startSequence(isOpen ? Swing(openRot, closedRot) : Swing(closedRot, openRot));
    // Flipped only after the sound and poses were chosen from the old value, so isOpen names the
    // pose being swung toward, not the one reached.
    isOpen = !isOpen;
}

void SwingingLeaf::Close() {
    if (isAnimating || !isOpen || !doorTransform) return;
    PlaySound(closeSound);
    startSequence(Swing(openRot, closedRot));
    isOpen = false;
}

void SwingingLeaf::PlaySound(const engine::AudioClipRef& clip) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    source->setClip(clip);
    source->play();
}

engine::Task SwingingLeaf::Swing(engine::Quat from, engine::Quat to) {
    isAnimating = true;
    // A speed that is not above 0 would never end the swing: it ends at once instead.
    const float speed = std::isfinite(openSpeed) && openSpeed > 0 ? openSpeed : 0;
    float t = speed > 0 ? 0.0f : 1.0f;
    while (t < 1) {
        // Time is added before the pose is set, so the first step already moves the leaf. With
        // openSpeed 2 and frames of 0.25 s, t goes 0.5, 1; the min holds an overshoot at the end
        // pose.
        t += context().deltaTime() * speed;
        if (engine::Object* leaf = doorTransform.get()) leaf->transform().setLocalRotation(engine::Quat::slerp(from, to, std::min(t, 1.0f)));
        co_await engine::nextFrame();
    }
    if (engine::Object* leaf = doorTransform.get()) leaf->transform().setLocalRotation(to);
    isAnimating = false;
}

}  // namespace game
