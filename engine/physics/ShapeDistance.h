#pragma once
// Inside the physics facility only: exact distances from our colliders' solids to points, segments and moving
// spheres or capsules. Bullet's convex casts stop a few centimetres past first touch; the query sweeps and the
// character controller take their distances from here instead.
#include <functional>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

/// A collider's solid, or one triangle of a mesh collider, posed in world space once for many distance tests.
struct WorldShape {
    ColliderGeometry::Type type = ColliderGeometry::Type::Box;
    Vec3 position;  // box centre, or the start of a sphere's or capsule's core segment
    Quat rotation;  // box only
    Quat inverse;
    Vec3 half;      // box half extents
    Vec3 coreEnd;   // the end of a sphere's (same as position) or capsule's core segment
    float radius = 0;
    Vec3 corners[3];  // mesh triangle

    /// Poses collider c (part = the mesh triangle's index, ignored otherwise). False without a usable solid:
    /// zero scale, an empty mesh, or a triangle index out of range.
    bool set(const Collider& c, int part);
    /// The point of the solid nearest to p; p itself when p lies inside a box, sphere or capsule.
    Vec3 closest(Vec3 p) const;
};

/// The nearest points of segment a-b (a point when a == b) and the solid; returns their distance (0 when the
/// segment enters the solid).
float segmentDistance(const WorldShape& s, Vec3 a, Vec3 b, Vec3& onSegment, Vec3& onShape);

/// Where a sphere or capsule (core segment a-b, radius) moving along unit dir first touches the solid.
struct SweepTouch {
    float distance = 0;  // along dir, to within 0.01 mm
    Vec3 point;          // on the solid
    Vec3 normal;         // the solid's outward normal there (zero when it starts inside)
};
/// False when the moving solid never comes within 1 mm of the shape over [0, length]. Never reports a
/// distance past first touch: it advances by the gap left, then bisects where the approach is grazing.
bool firstTouch(const WorldShape& s, Vec3 a, Vec3 b, float radius, Vec3 dir, float length, SweepTouch& out);

/// The objects whose broadphase boxes a box of half extents `extent` (zero: a ray) meets moving length along
/// unit dir from `from`, those whose actor `keep` accepts, in the broadphase's order.
std::vector<const btCollisionObject*> broadphaseSweep(btCollisionWorld& world, Vec3 from, Vec3 dir, float length, Vec3 extent,
                                                      const std::function<bool(const Actor&)>& keep);

/// A collider, or one of a mesh collider's triangles, met by a sweep.
struct SweptCollider {
    Collider* collider = nullptr;
    int part = -1;  // the mesh triangle, -1 otherwise
    SweepTouch touch;
};
/// Which colliders a sweep may meet: whole actors first (cheap), then each of an actor's colliders.
struct SweepFilter {
    std::function<bool(const Actor&)> actor;
    std::function<bool(const Collider&)> collider;
};
/// Every collider passing the filter that a sphere or capsule (core from - halfCore .. from + halfCore, radius;
/// cast = the same solid for Bullet) meets moving length along unit dir, at first touch, in no set order.
/// Boxes, spheres and capsules are swept exactly among the broadphase's candidates; Bullet's convex sweep
/// finds a mesh's triangles met from the front, each refined (one with no exact touch keeps Bullet's hit).
/// Colliders the solid starts in come at distance 0.
std::vector<SweptCollider> sweepColliders(btCollisionWorld& world, const btConvexShape& cast, Vec3 from, Vec3 halfCore,
                                          float radius, Vec3 dir, float length, const SweepFilter& filter);

/// A collider's mesh triangle in world space; false when it is not a mesh or the index is out of range.
bool meshTriangle(const Collider& c, int triangle, Vec3 (&out)[3]);

}  // namespace engine
