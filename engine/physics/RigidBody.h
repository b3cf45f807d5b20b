#pragma once
// A rigid body: the colliders on its object and descendants (down to the next body) form one compound.
// Units: metres, seconds, kilograms, radians per second for angular speeds.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class ForceMode {
    Force,           ///< Δv = F·Δt/m at the next step
    Acceleration,    ///< Δv = a·Δt at the next step, mass ignored
    Impulse,         ///< Δv = J/m at once
    VelocityChange,  ///< Δv at once
};
const char* enumName(ForceMode m);

/// Movement constraints, combinable bit flags.
enum Constraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class Interpolation { None, Interpolate, Extrapolate };

class RigidBody : public Component {
public:
    RigidBody() = default;
    ~RigidBody() override;
    const char* className() const override { return "RigidBody"; }

    /// Kilograms, default 1. Zero, negative or non-finite: refused with a warning (use kinematic for immovable).
    float mass() const { return mass_; }
    void setMass(float m);
    /// Our damping, per step: v <- v / (1 + d·Δt). Negative or non-finite: refused.
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float d);
    /// Default 0.05: ω <- ω / (1 + d·Δt) per step.
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// Kinematic bodies follow their transforms; switching off restores mass, zeroes velocities and wakes.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool continuousCollision() const { return ccd_; }
    void setContinuousCollision(bool on);
    /// Stored for drawing only.
    Interpolation interpolation() const { return interpolation_; }
    void setInterpolation(Interpolation i) { interpolation_ = i; }
    /// Radians per second, default 7; enforced after each step. Negative or non-finite: refused.
    float maxAngularSpeed() const { return maxAngularSpeed_; }
    void setMaxAngularSpeed(float w);
    uint32_t constraints() const { return constraints_; }
    /// Frozen axes keep their position or rotation; kFreezeNone frees them all.
    void setConstraints(uint32_t flags);

    /// World metres per second. Writing wakes the body; a non-finite value is refused.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// World radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    float speed() const { return velocity().length(); }
    /// Local offset from the body object's origin (default zero).
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local);
    /// World position of the centre of mass.
    Vec3 worldCenterOfMass() const;

    /// Forces and accelerations add up until the next step; impulses and velocity changes apply at once.
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    /// World axes; same modes, through the inertia tensor (acceleration and velocity change ignore it).
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    /// About the body's own axes.
    void addRelativeTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    /// Direction from the centre to the centre of mass; magnitude strength·(1 − d/r) for d < r, none beyond.
    void addExplosionForce(float strength, Vec3 center, float radius, ForceMode mode = ForceMode::Force);
    /// Puts the body at p at the next step; kinematic bodies get the matching velocity, dynamic ones keep theirs.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);
    void wakeUp();
    void sleep();
    bool isSleeping() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    friend class Physics;
    struct Pending {
        Vec3 force, acceleration, torque, angularAcceleration;
        bool hasMove = false, hasRotate = false;
        Vec3 movePosition;
        Quat moveRotation;
    };
    bool usable(const char* what) const;
    void dirty();

    float mass_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool ccd_ = false;
    bool registered_ = false;
    uint32_t revision_ = 0;
    Interpolation interpolation_ = Interpolation::None;
    float maxAngularSpeed_ = 7;
    uint32_t constraints_ = kFreezeNone;
    Vec3 centerOfMass_;
    // While the body is out of the world (not yet live) its velocities live here.
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Pending pending_;
};

}  // namespace engine
