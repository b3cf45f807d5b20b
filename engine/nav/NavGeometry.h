#pragma once
// Triangles that the navigation mesh is baked from, and their gathering from a scene's colliders.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Context;

/// A triangle soup in world space (metres): three indices per triangle, counter-clockwise or not (Recast
/// classifies walkable triangles by their normal, so the winding of boxes is outward).
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    bool operator==(const NavGeometry&) const = default;
    bool empty() const { return indices.empty(); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Appends a box as 12 outward-facing triangles: centre and rotation in world space, size the full
    /// edge lengths. Non-finite input is skipped (false).
    bool addBox(Vec3 centre, Vec3 size, Quat rotation);
    /// Appends a box given in a local space (centre, full size) placed by a transform matrix.
    bool addBox(const Mat4& localToWorld, Vec3 localCentre, Vec3 localSize);
    /// Appends a capsule as a closed, outward-facing triangle shell: the segment of the given full height
    /// (caps included; a height below the diameter reads as a sphere) along local axis 0, 1 or 2 about
    /// localCentre, placed by a transform matrix. Non-finite input or a radius <= 0 is skipped (false).
    bool addCapsule(const Mat4& localToWorld, Vec3 localCentre, float radius, float height, int axis);
    /// Appends a sphere (centre and radius in world space) as a triangle shell.
    bool addSphere(Vec3 centre, float radius);
    /// Appends a triangle mesh placed by a transform matrix. Out-of-range indices and non-finite vertices
    /// make the whole mesh skipped (false).
    bool addMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const Mat4& localToWorld);
};

/// The bake input of the live scene: every collider that is enabled, on an active object, not a trigger,
/// not attached to a body, not a character controller and not opted out of navigation, in creation
/// order. Boxes give 12 triangles, spheres and capsules their own shells, triangle meshes their own
/// triangles.
NavGeometry gatherNavGeometry(Context& ctx);

}  // namespace engine
