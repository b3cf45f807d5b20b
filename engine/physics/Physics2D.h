#pragma once
// 2D drops: circle bodies in a separate per-scene 2D world, gravity (0, −9.81), stepped in the same fixed
// steps as the 3D world. Circles collide only with circles; there are no 2D notices. After each step only x
// and y of the object's world position are written.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RigidBody2D : public Component {
public:
    const char* className() const override { return "RigidBody2D"; }
    /// Default 1. Non-finite: refused with a warning.
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    /// Metres per second in x and y. Non-finite: refused.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    friend class Physics;
    float gravityScale_ = 1;
    bool kinematic_ = false;
    bool registered_ = false;
    Vec2 velocity_;
    void* body_ = nullptr;  // the backend body while in the world
};

/// Radius 0.5 × the larger of the object's |x| and |y| world scale. A circle without a body on its object is
/// static.
class CircleCollider2D : public Component {
public:
    const char* className() const override { return "CircleCollider2D"; }
    float radius() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    friend class Physics;
    bool registered_ = false;
};

}  // namespace engine
