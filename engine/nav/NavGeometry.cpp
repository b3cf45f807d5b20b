/*
 * Turns boxes, capsules, spheres and triangle meshes into one world-space triangle soup, the input
 * of the navigation mesh bake. The add calls check their arguments before the first append, so a
 * refused shape returns false and leaves the soup as it was. An accepted shape appends its
 * vertices, then indices offset by the vertex count found on entry, which lets many shapes share
 * the two arrays. gatherNavGeometry runs the scene's colliders through the same calls.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {
bool finite(const Mat4& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}
}  // namespace

bool NavGeometry::addBox(Vec3 centre, Vec3 size, Quat rotation) {
    if (!centre.isFinite() || !size.isFinite() || !rotation.isFinite()) return false;
    // The rotation is normalised because a quaternion of another length could scale or skew the
    // box. The centre goes into the matrix, so the local centre is zero.
    return addBox(Mat4::trs(centre, rotation.normalised(), Vec3::one()), Vec3::zero(), size);
}

bool NavGeometry::addBox(const Mat4& localToWorld, Vec3 localCentre, Vec3 localSize) {
    if (!finite(localToWorld) || !localCentre.isFinite() || !localSize.isFinite()) return false;
    const Vec3 h = localSize * 0.5f;
    const int base = static_cast<int>(vertices.size());
    // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side: corner 5 (binary 101)
    // lies at +x, -y, +z. The face table below depends on this numbering; its second row, 1 3 7 5,
    // holds the corners with bit 0 set, the +x face.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{localCentre.x + ((i & 1) ? h.x : -h.x), localCentre.y + ((i & 2) ? h.y : -h.y),
                   localCentre.z + ((i & 4) ? h.z : -h.z)};
        vertices.push_back(localToWorld.transformPoint(local));
    }
    const Vec3 worldCentre = localToWorld.transformPoint(localCentre);
    // Each face as corner bits; the winding is fixed in world space so that Recast's normal
    // (cross(v1 - v0, v2 - v0)) points out of the box whatever the handedness of the transform.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        const Vec3& a = vertices[static_cast<size_t>(base + f[0])];
        const Vec3& b = vertices[static_cast<size_t>(base + f[1])];
        const Vec3& c = vertices[static_cast<size_t>(base + f[2])];
        const Vec3& d = vertices[static_cast<size_t>(base + f[3])];
        Vec3 outward = (a + b + c + d) * 0.25f - worldCentre;
        bool flip = Vec3::dot(Vec3::cross(b - a, c - a), outward) < 0;
        int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        // Swapping the second and fourth corner walks the face the other way round: 0 2 6 4
        // becomes 0 4 6 2. The diagonal stays the same, so both triangles turn over together.
        if (flip) std::swap(q[1], q[3]);
        indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return true;
}

bool NavGeometry::addCapsule(const Mat4& localToWorld, Vec3 localCentre, float radius, float height, int axis) {
    if (!finite(localToWorld) || !localCentre.isFinite() || !std::isfinite(radius) || !std::isfinite(height) ||
        radius <= 0 || axis < 0 || axis > 2)
        return false;
    // Rings of latitude from the top pole to the bottom one; a straight part adds a second equator.
    constexpr int kSegments = 12;
    constexpr int kCapRings = 3;
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below the
    // diameter is clamped to 0, which leaves a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    auto local = [&](float along, float u, float v) {
        // along the axis, then the two other axes in cyclic order
        Vec3 p = localCentre;
        // Pointers to the components let the axis number choose the target: with axis 1, along
        // goes to y, u to z and v to x.
        float* c[3] = {&p.x, &p.y, &p.z};
        *c[axis] += along;
        *c[(axis + 1) % 3] += u;
        *c[(axis + 2) % 3] += v;
        return p;
    };
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(localToWorld.transformPoint(local(half + radius, 0, 0)));
    // Latitudes of the rings: top cap from near the pole down to the equator, bottom cap back out.
    struct Ring {
        float along, r;
    };
    std::vector<Ring> rings;
    // Steps of 22.5 degrees from the pole: 22.5, 45, 67.5 and, at i = 4, the equator itself. The
    // bottom cap starts at 67.5 because its equator is already there.
    for (int i = 1; i <= kCapRings + 1; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(kCapRings + 1) * 0.5f * kPi;
        rings.push_back({half + radius * std::cos(a), radius * std::sin(a)});
    }
    // A sphere skips this ring: a second equator in the same place would add a belt of triangles
    // without area. That makes 7 rings for a sphere and 8 for a capsule with a straight part.
    if (half > 0) rings.push_back({-half, radius});
    for (int i = kCapRings; i >= 1; --i) {
        const float a = static_cast<float>(i) / static_cast<float>(kCapRings + 1) * 0.5f * kPi;
        rings.push_back({-half - radius * std::cos(a), radius * std::sin(a)});
    }
    for (const Ring& ring : rings)
        for (int s = 0; s < kSegments; ++s) {
            const float t = static_cast<float>(s) / kSegments * 2 * kPi;
            vertices.push_back(localToWorld.transformPoint(local(ring.along, ring.r * std::cos(t), ring.r * std::sin(t))));
        }
    const int bottom = static_cast<int>(vertices.size());
    vertices.push_back(localToWorld.transformPoint(local(-half - radius, 0, 0)));
    const Vec3 top = localToWorld.transformPoint(local(half, 0, 0));
    const Vec3 low = localToWorld.transformPoint(local(-half, 0, 0));
    // Wound so that Recast's normal points away from the capsule's axis segment.
    auto tri = [&](int a, int b, int c) {
        const Vec3& pa = vertices[static_cast<size_t>(a)];
        const Vec3& pb = vertices[static_cast<size_t>(b)];
        const Vec3& pc = vertices[static_cast<size_t>(c)];
        const Vec3 mid = (pa + pb + pc) * (1.0f / 3);
        const Vec3 seg = low - top;
        const float len2 = Vec3::dot(seg, seg);
        // Finds the point of the axis segment nearest to the triangle's middle. For a sphere the
        // segment has no length, so the zero test avoids a division by zero and the centre is
        // used.
        const float t = len2 > 0 ? std::clamp(Vec3::dot(mid - top, seg) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec3 outward = mid - (top + seg * t);
        if (Vec3::dot(Vec3::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    const int first = base + 1;
    const int ringCount = static_cast<int>(rings.size());
    for (int s = 0; s < kSegments; ++s) {
        // Wraps round, so segment 11 joins segment 0 and the shell closes without a duplicate seam
        // column.
        const int n = (s + 1) % kSegments;
        tri(base, first + s, first + n);
        for (int r = 0; r + 1 < ringCount; ++r) {
            const int a = first + r * kSegments, b = first + (r + 1) * kSegments;
            tri(a + s, b + s, b + n);
            tri(a + s, b + n, a + n);
        }
        const int last = first + (ringCount - 1) * kSegments;
        tri(bottom, last + n, last + s);
    }
    return true;
}

// Height 0 makes addCapsule build the sphere, with its poles on the y axis. The radius is checked
// there too.
bool NavGeometry::addSphere(Vec3 centre, float radius) {
    if (!centre.isFinite()) return false;
    return addCapsule(Mat4::trs(centre, Quat::identity(), Vec3::one()), Vec3::zero(), radius, 0, 1);
}

bool NavGeometry::addMesh(const std::vector<Vec3>& meshVertices, const std::vector<int>& meshIndices,
                          const Mat4& localToWorld) {
    if (!finite(localToWorld) || meshIndices.size() % 3 != 0) return false;
    for (const Vec3& v : meshVertices)
        if (!v.isFinite()) return false;
    for (int i : meshIndices)
        if (i < 0 || static_cast<size_t>(i) >= meshVertices.size()) return false;
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : meshVertices) vertices.push_back(localToWorld.transformPoint(v));
    // With 8 vertices already in the soup, mesh index 2 becomes 10. The triangles keep the winding
    // they came with, unlike those of boxes and capsules.
    for (int i : meshIndices) indices.push_back(base + i);
    return true;
}

NavGeometry gatherNavGeometry(Context& ctx) {
    NavGeometry g;
    for (Collider* c : ctx.findAll<Collider>()) {
        if (!c->isLive() || c->isTrigger() || c->navigationOptOut() || c->attachedBody() ||
            dynamic_cast<CharacterController*>(c))
            continue;
        const Transform& t = c->transform();
        const Mat4 m = t.localToWorld();
        // The results of the add calls are ignored on purpose of the loop: a refused shape adds
        // nothing and the next collider still gets its turn. A collider of none of these four
        // kinds adds nothing either.
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            g.addBox(m, box->center(), box->size());
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            const Vec3 s = t.lossyScale();
            // The largest absolute scale keeps the shape round: radius 0.5 under scale (1, -3, 2)
            // becomes 1.5. The other shapes take the whole matrix instead, so uneven scale
            // stretches them.
            const float r = sphere->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            g.addSphere(t.transformPoint(sphere->center()), r);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            g.addCapsule(m, capsule->center(), capsule->radius(), capsule->height(), capsule->direction());
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            g.addMesh(mesh->vertices(), mesh->indices(), m);
        }
    }
    return g;
}

}  // namespace engine
