#pragma once
// A pulsing marker sprite under a loose item. It faces the camera's viewing direction every frame; when the
// item's body turns from kinematic (held) to loose, the sprite waits delayBeforeStart seconds invisible and
// then pulses for ever (fade in over fadeSpeed seconds, timeVisible at full, fade out, timeInvisible off);
// held again, it vanishes at once. Switched on again (after a death's freeze) it reads the item's state afresh
// and starts over from it. An item loose from the level's start shows nothing until it has been held once.
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class RigidBody;
class SpriteRenderer;
}  // namespace engine

namespace game {

class HighlightController : public engine::Behaviour {
public:
    const char* className() const override { return "HighlightController"; }

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float delayBeforeStart = 5;
    float timeVisible = 0.5f;
    float timeInvisible = 1.5f;
    /// Seconds of each fade.
    float fadeSpeed = 1;
    /// 0 to 1.
    float maxAlpha = 1;
    /// The camera the sprite faces; the main camera's object when unset.
    engine::Ref<engine::Object> cameraTransform;

    /// 0 (invisible) to 1 (full).
    float Strength() const { return strength; }
    bool IsPulsing() const { return fadeLoop.running(); }
    bool IsWaiting() const { return delaySequence.running(); }

protected:
    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

private:
    bool Held() const;
    void SetStrength(float n);
    void StopHighlight();
    void FollowHold();
    engine::Task Delay();
    engine::Task Pulse();

    engine::SequenceHandle fadeLoop;
    engine::SequenceHandle delaySequence;
    engine::Ref<engine::RigidBody> rb;
    bool isHeldLastFrame = false;
    float originalAlpha = 1;
    float strength = 0;
};

}  // namespace game
