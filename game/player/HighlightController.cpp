/*
 * Drives the sprite's alpha with two sequences, a wait that then starts an endless pulse, and
 * polls the body's kinematic flag each frame for the change that starts or stops them. Alpha is
 * written through SetStrength, which also keeps the strength the next fade starts from.
 * StopHighlight ends both sequences before clearing the alpha, so neither writes to it afterwards.
 */
#include "game/player/HighlightController.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void HighlightController::onStart() {
    rb = engine::Ref<engine::RigidBody>(object().getInParent<engine::RigidBody>());
    // The authored opacity first: making the sprite invisible would lose it.
    if (const engine::SpriteRenderer* sprite = spriteRenderer.get()) originalAlpha = sprite->colour().a;
    SetStrength(0);
    if (!cameraTransform)
        if (engine::Camera* main = engine::Camera::main(context())) cameraTransform = main->object().ref();
    isHeldLastFrame = Held();
}

void HighlightController::onEnable() {
    // Switched off by a death's freeze, the item may have been dropped or taken meanwhile: start from its state.
    if (!started()) return;
    StopHighlight();
    isHeldLastFrame = Held();
    // isHeldLastFrame already matches the body here, so FollowHold would see no change and would
    // not start the wait itself.
    if (!isHeldLastFrame && rb) delaySequence = startSequence(Delay());
}

bool HighlightController::Held() const {
    const engine::RigidBody* body = rb.get();
    return body && body->isKinematic();
}

void HighlightController::onUpdate() {
    if (const engine::Object* camera = cameraTransform.get())
        transform().lookAt(transform().position() + camera->transform().forward());
    FollowHold();
}

void HighlightController::FollowHold() {
    if (!rb) {
        // A body that is gone counts as let go, once: clearing the flag keeps later frames from
        // restarting the wait.
        if (isHeldLastFrame) {
            isHeldLastFrame = false;
            delaySequence = startSequence(Delay());
        }
        return;
    }
    const bool held = Held();
    if (held == isHeldLastFrame) return;
    isHeldLastFrame = held;
    if (held) {
        StopHighlight();
        return;
    }
    delaySequence = startSequence(Delay());
}

void HighlightController::StopHighlight() {
    delaySequence.stop();
    fadeLoop.stop();
    SetStrength(0);
}

void HighlightController::SetStrength(float n) {
    strength = n;
    if (engine::SpriteRenderer* sprite = spriteRenderer.get()) {
        engine::Colour c = sprite->colour();
        // An authored alpha of 0.8 at strength 0.5 with maxAlpha 0.5 gives 0.2.
        c.a = originalAlpha * n * std::clamp(maxAlpha, 0.0f, 1.0f);
        sprite->setColour(c);
    }
}

engine::Task HighlightController::Delay() {
    fadeLoop.stop();
    SetStrength(0);
    float counted = 0;
    while (counted < delayBeforeStart) {
        if (Held()) co_return;
        co_await engine::nextFrame();
        counted += context().deltaTime();
    }
    // The hold may have begun during the last wait, after the check in the loop.
    if (Held()) co_return;
    fadeLoop = startSequence(Pulse());
}

engine::Task HighlightController::Pulse() {
    // The fades run inside this one sequence, so that stopping it stops them too.
    for (;;) {
        for (const float to : {1.0f, 0.0f}) {
            const float from = strength;
            float elapsed = 0;
            while (elapsed < fadeSpeed) {
                // With fadeSpeed 2 and 0.5 s elapsed, fading out from 1 gives 0.75; a fadeSpeed of
                // 0 skips the loop, so nothing is divided by it.
                SetStrength(from + (to - from) * std::clamp(elapsed / fadeSpeed, 0.0f, 1.0f));
                co_await engine::nextFrame();
                elapsed += context().deltaTime();
            }
            SetStrength(to);
            co_await engine::seconds(to > 0 ? timeVisible : timeInvisible);
        }
    }
}

}  // namespace game
