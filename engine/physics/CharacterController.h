#pragma once
// The character controller: our own capsule mover over convex sweeps. It never moves except by move(); in the
// world it is a kinematic capsule grown by the skin width, a collider for queries, triggers and contacts.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

class CharacterController : public Collider {
public:
    CharacterController() = default;
    const char* className() const override { return "CharacterController"; }

    /// Pushes out of overlaps, then collides and slides up (step offset), across and down, each sweep stopping a
    /// skin width short of its first touch (to within 1 mm; a surface inside the skin gap counts as touched,
    /// one merely grazed does not). The push-out is swept too: it stops a skin short of any other solid and
    /// never carries the capsule through one; caught between two overlaps that push it against each other, the
    /// capsule stays where it is. Moves shorter than
    /// the minimum move distance, a switched-off controller or a non-finite d do nothing and return no flags.
    /// Controller-hit notices (one per collider touched, first touched first) run before it returns.
    /// A grounded controller walking off a drop no higher than the step offset follows the floor below; an
    /// edge met on the way down is judged by the face under the contact, as the down pass judges it, while a
    /// floor lies within the step offset under the capsule (so a stair's nosing is stood on, a ledge's is not).
    uint32_t move(Vec3 displacement);
    /// The last move's flags.
    uint32_t collisionFlags() const { return flags_; }
    /// The capsule's bottom touched a surface no steeper than the slope limit during the last move.
    bool isGrounded() const { return grounded_; }
    /// The last move's displacement over the frame delta (zero at a delta of 0).
    Vec3 velocity() const { return velocity_; }

    /// Full height in metres including the caps, along y. Negative or non-finite: refused.
    float height() const { return height_; }
    void setHeight(float h);
    /// Zero, negative or non-finite: refused.
    float radius() const { return radius_; }
    void setRadius(float r);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    /// Degrees, default 45; surfaces steeper than this are walls.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float deg);
    /// Metres, default 0.3.
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float m);
    /// Metres, default 0.08: the gap kept to every surface.
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float m);
    /// Metres, default 0.001.
    float minMoveDistance() const { return minMoveDistance_; }
    void setMinMoveDistance(float m);

    Bounds worldBounds() const override;

private:
    friend class Physics;
    bool setNonNegative(float& slot, float v, const char* what);
    float height_ = 2.0f;
    float radius_ = 0.5f;
    Vec3 center_;
    float slopeLimit_ = 45;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    uint32_t flags_ = kCollidedNone;
    bool grounded_ = false;
    Vec3 velocity_;
};

}  // namespace engine
