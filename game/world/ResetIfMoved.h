#pragma once
// A prop the player can knock about: once it has been moved or turned noticeably it is put back at its start
// pose after a delay, and stays kinematic there until something frees it again.
#include "engine/core/Object.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class ResetIfMoved : public engine::Behaviour {
public:
    const char* className() const override { return "ResetIfMoved"; }

    /// Seconds from noticing the move to the reset (scaled time).
    float resetDelay = 7;
    /// Metres: a move farther than this counts.
    float positionThreshold = 0.1f;
    /// Degrees: a turn larger than this counts.
    float rotationThreshold = 5;
    /// Extra downward acceleration while the prop is free, m/s^2.
    float fallGravity = 30;
    bool startKinematic = true;
    /// The prop's own when unset.
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::Collider> objectCollider;

    /// Frees the prop's body (the scene binds it).
    void ActivateFalling();
    /// Schedules the reset resetDelay from now; ignored while one is pending.
    void StartReset();
    /// Puts the prop back at its start pose, kinematic and still.
    void ResetObject();

    bool IsResetting() const { return isResetting; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    engine::Task ColliderBackAtEndOfFrame();

    engine::Vec3 initialPosition;
    engine::Quat initialRotation;
    bool isResetting = false;
    bool colliderOffForReset = false;
};

}  // namespace game
