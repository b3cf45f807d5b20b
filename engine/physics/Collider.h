#pragma once
// Colliders: the shapes an object brings to the physics world (box, sphere, capsule, static triangle mesh).
// A collider is in the world while it is live (created, enabled, object active); its world bounds are
// readable whatever its state. Units: metres.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RigidBody;
class Physics;

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  ///< half sizes
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    /// Boundary included.
    bool contains(Vec3 p) const;
};

/// Base of every collider (the character controller is one too).
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    /// Takes effect for queries at once and for notices at the next step.
    void setTrigger(bool on);
    /// Default 0.6; combined with the other side's by averaging. Negative or non-finite: refused with a warning.
    float friction() const { return friction_; }
    void setFriction(float f);
    /// Default 0 (no bounce), 0..1. Out of range or non-finite: refused with a warning.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    /// A collider that opts out is left out of the navigation mesh input (a door leaf).
    bool navigationOptOut() const { return navigationOptOut_; }
    void setNavigationOptOut(bool on) { navigationOptOut_ = on; }

    /// The body on this object or, failing that, on the nearest ancestor (switched off or not); nullptr when none.
    /// A switched-off body is out of the world: its colliders then stand as static ones.
    RigidBody* attachedBody() const;
    /// Exact world-space bounds from the shape and the object's world transform, whatever the enabled state.
    virtual Bounds worldBounds() const = 0;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;
    void onObjectChanged() override;
    /// The shape changed: the world rebuilds the collider before the next query or step.
    void shapeChanged();
    /// Logs "<what> refused for <object>: <why>" once per bad call.
    void refuse(const char* what, const char* why) const;

private:
    friend class Physics;
    bool trigger_ = false;
    bool navigationOptOut_ = false;
    bool registered_ = false;
    uint32_t shapeRevision_ = 0;
    uint64_t actorKey_ = ~0ull;  // the world's collision object last built with this collider
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
};

/// A box of the given size (metres, before the object's scale) around a local centre.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(Vec3 center, Vec3 size) : center_(center), size_(size) {}
    const char* className() const override { return "BoxCollider"; }
    Vec3 center() const { return center_; }
    Vec3 size() const { return size_; }
    /// Non-finite: refused with a warning.
    void setCenter(Vec3 c);
    /// Non-finite or a negative component: refused with a warning.
    void setSize(Vec3 s);
    Bounds worldBounds() const override;

private:
    Vec3 center_;
    Vec3 size_ = Vec3::one();
};

/// A sphere; the radius is scaled by the largest |scale| component.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(Vec3 center, float radius) : center_(center), radius_(radius) {}
    const char* className() const override { return "SphereCollider"; }
    Vec3 center() const { return center_; }
    float radius() const { return radius_; }
    void setCenter(Vec3 c);
    /// Zero, negative or non-finite: refused with a warning.
    void setRadius(float r);
    Bounds worldBounds() const override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

/// A capsule along a local axis (0 = x, 1 = y, 2 = z); height is the full length including the caps.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(Vec3 center, float radius, float height, int direction = 1)
        : center_(center), radius_(radius), height_(height), direction_(direction) {}
    const char* className() const override { return "CapsuleCollider"; }
    Vec3 center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setCenter(Vec3 c);
    /// Zero, negative or non-finite: refused with a warning.
    void setRadius(float r);
    /// Negative or non-finite: refused; a height below 2 * radius makes a sphere.
    void setHeight(float h);
    /// 0, 1 or 2; anything else is refused with a warning.
    void setDirection(int axis);
    Bounds worldBounds() const override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// A static triangle mesh in the object's local space (scaled). Hit from the front faces only: a triangle
/// whose corners run clockwise seen from a side faces that side. Never part of a moving body.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    const char* className() const override { return "MeshCollider"; }
    /// Indices come in threes; an index out of range or a non-finite vertex refuses the whole mesh (warning).
    void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    Bounds worldBounds() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
