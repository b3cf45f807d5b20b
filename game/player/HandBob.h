#pragma once
// On the hand holder, a child of the player: after every frame its local position bobs with the body's walk
// (sideways at 0.8 of swayAmount, vertically at bobAmount, less while crouched) and, when the body stands idle,
// eases toward a slow idle drift. It reads the body's state only.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class PlayerMovement;

class HandBob : public engine::Behaviour {
public:
    static constexpr const char* kNoBodyError =
        "HandBob: Nu a găsit PlayerMovement! Asigură-te că Holder-ul este copil al Player-ului.";
    /// Speed factor above which the body counts as walking.
    static constexpr float kWalkingFactor = 0.05f;
    /// Per second: how fast the hand eases toward the idle drift.
    static constexpr float kIdleEase = 7;

    const char* className() const override { return "HandBob"; }

    float bobSpeedMultiplier = 1.85f;
    float bobAmount = 0.038f;
    float swayAmount = 0.03f;
    float bobAmountCrouchModifier = 0.55f;
    float idleBobAmount = 0.009f;
    float idleSwayAmount = 0.014f;
    float idleSpeed = 1.3f;

    engine::Vec3 StartLocalPos() const { return startLocalPos; }

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    engine::Vec3 startLocalPos;
    float timer = 0;
    float idleTimer = 0;
    engine::Ref<PlayerMovement> playerMovement;
};

}  // namespace game
