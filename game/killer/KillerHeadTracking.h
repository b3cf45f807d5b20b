#pragma once
// Turns the killer's head toward the player while he chases, within limits, and eases it back to its pose
// otherwise. Runs after every frame, once animation has posed the skeleton: the turn starts from the head's
// animated pose (its rest pose when no animation moves it) and blends in and out, so it never snaps.
#include "engine/core/Object.h"

namespace game {

class ChaseAI;

class KillerHeadTracking : public engine::Behaviour {
public:
    const char* className() const override { return "KillerHeadTracking"; }

    // ---- References ----
    /// The head bone of the killer's skeleton; turned about its parent's frame.
    engine::Ref<engine::Object> headBone;
    /// What the head looks at (the player).
    engine::Ref<engine::Object> playerTarget;
    engine::Ref<ChaseAI> chaseAI;
    // ---- Rotation Settings ----
    /// Rate of the easing back, per second.
    float returnSpeed = 2;
    /// Largest turn left or right, degrees.
    float maxYawAngle = 80;
    /// Largest turn up or down, degrees.
    float maxPitchAngle = 30;

    /// Rate at which the head follows its target while chasing, per second.
    static constexpr float kFollowRate = 10;

    /// The head bone's local rotation when the component started.
    engine::Quat DefaultHeadRotation() const { return defaultHeadRotation; }

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    /// The clamped turn toward the player, relative to the head's pose, as (pitch, yaw) degrees.
    engine::Quat TurnTowardPlayer(const engine::Object& head);

    engine::Quat defaultHeadRotation;
    /// The pose the turn starts from: the animated pose of this frame, or the rest pose.
    engine::Quat poseBase;
    engine::Quat lastWritten;
    bool hasWritten = false;
    /// The side (+1 or -1) the head turned to last frame, 0 when it did not turn; keeps a player right behind
    /// from flipping the head from one limit to the other.
    int lastYawSide = 0;
};

}  // namespace game
