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
    return addBox(Mat4::trs(centre, rotation.normalised(), Vec3::one()), Vec3::zero(), size);
}

bool NavGeometry::addBox(const Mat4& localToWorld, Vec3 localCentre, Vec3 localSize) {
    if (!finite(localToWorld) || !localCentre.isFinite() || !localSize.isFinite()) return false;
    const Vec3 h = localSize * 0.5f;
    const int base = static_cast<int>(vertices.size());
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
        if (flip) std::swap(q[1], q[3]);
        indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return true;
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
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            g.addBox(m, box->center(), box->size());
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            const Vec3 s = t.lossyScale();
            const float r = sphere->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            g.addBox(Mat4::trs(t.transformPoint(sphere->center()), t.rotation(), Vec3::one()), Vec3::zero(),
                     Vec3{2 * r, 2 * r, 2 * r});
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            const float d = 2 * capsule->radius();
            const float h = std::max(capsule->height(), d);
            const int axis = capsule->direction();
            const Vec3 size{axis == 0 ? h : d, axis == 1 ? h : d, axis == 2 ? h : d};
            g.addBox(m, capsule->center(), size);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            g.addMesh(mesh->vertices(), mesh->indices(), m);
        }
    }
    return g;
}

}  // namespace engine
