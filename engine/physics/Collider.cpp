/*
 * Turns a collider's shape and its object's world transform into one scaled description, from
 * which the world pose, the point test and the bounds of boxes, spheres and capsules are worked
 * out. colliderGeometry fills that description and must succeed before colliderWorldPose reads it.
 * Setters check their input first: a bad value is logged and the old one stays, a good one is
 * stored and passed on through shapeChanged to the physics system. The component hooks report
 * enabling, disabling, object changes and release to the same system. Mesh bounds take another
 * path, straight from the transformed vertices.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
Vec3 axisVector(int axis) { return axis == 0 ? Vec3::right() : axis == 2 ? Vec3::forward() : Vec3::up(); }

// Projects p on the segment and clamps to its ends. A zero length, as for a capsule shrunk to a
// sphere, gives t = 0 and the distance to a, with no division by zero. For a = (0,-1,0), b =
// (0,1,0), p = (0,3,0): t = 8 / 4 = 2, clamped to 1, distance 2.
float distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = ab.sqrLength();
    float t = len2 > 0 ? Vec3::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).length();
}
}  // namespace

bool Bounds::contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// ---- geometry shared with the world ----

bool colliderGeometry(const Collider& c, ColliderGeometry& g) {
    // False means there is nothing to collide with: a radius scaled to 0, a mesh without triangles
    // or an unknown type. A box passes even when flat.
    const Vec3 s = c.transform().lossyScale();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        g.type = ColliderGeometry::Type::Box;
        // A mirrored scale must not give negative half sizes, while the centre keeps the sign and
        // moves to the other side: size 2 and centre 1 at scale -3 give half 3 and centre -3.
        g.half = absVec(Vec3::scale(box->size(), s)) * 0.5f;
        g.rawCenter = box->center();
        g.center = Vec3::scale(g.rawCenter, s);
        return true;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        g.type = ColliderGeometry::Type::Sphere;
        g.radius = sphere->radius() * std::max(std::fabs(s.x), maxAbs(s.y, s.z));
        g.rawCenter = sphere->center();
        g.center = Vec3::scale(g.rawCenter, s);
        return g.radius > 0;
    }
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const int axis = cap->direction();
        const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        const float across = axis == 0 ? maxAbs(s.y, s.z) : axis == 1 ? maxAbs(s.x, s.z) : maxAbs(s.x, s.y);
        g.type = ColliderGeometry::Type::Capsule;
        g.axis = axis;
        g.radius = cap->radius() * across;
        // Half the core segment between the cap centres. Height 2 and radius 0.5 give 0.5; height
        // 0.5 would give -0.25 and is held at 0, a sphere.
        g.halfHeight = std::max(0.0f, cap->height() * std::fabs(along) * 0.5f - g.radius);
        g.rawCenter = cap->center();
        g.center = Vec3::scale(g.rawCenter, s);
        return g.radius > 0;
    }
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
        g.type = ColliderGeometry::Type::Capsule;
        g.axis = 1;
        g.upright = true;
        // The object's scale is ignored here. The skin is added to the radius but not taken from
        // the half height, so it also lengthens the capsule: the defaults give radius 0.58, half
        // height 0.5 and 2.16 m overall.
        g.radius = cc->radius() + cc->skinWidth();
        g.halfHeight = std::max(0.0f, cc->height() * 0.5f - cc->radius());
        g.rawCenter = cc->center();
        g.center = cc->center();
        return g.radius > 0;
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        g.type = ColliderGeometry::Type::Mesh;
        return !mesh->indices().empty();
    }
    return false;
}

void colliderWorldPose(const Collider& c, const ColliderGeometry& g, Vec3& position, Quat& rotation) {
    const Transform& t = c.transform();
    const Quat r = t.rotation();
    // g.center is already scaled, so only rotation and translation are left. The offset turns with
    // the object even for an upright shape, whose own rotation is dropped.
    position = t.position() + r * g.center;
    rotation = g.upright ? Quat::identity() : r;
}

bool colliderContains(const Collider& c, Vec3 p) {
    ColliderGeometry g;
    if (!colliderGeometry(c, g) || g.type == ColliderGeometry::Type::Mesh) return false;
    Vec3 pos;
    Quat rot;
    colliderWorldPose(c, g, pos, rot);
    // In the shape's own frame the box test becomes three comparisons and the capsule's segment
    // lies on a local axis.
    const Vec3 local = rot.inverse() * (p - pos);
    constexpr float kSlack = 1e-5f;
    switch (g.type) {
        case ColliderGeometry::Type::Box:
            return std::fabs(local.x) <= g.half.x + kSlack && std::fabs(local.y) <= g.half.y + kSlack &&
                   std::fabs(local.z) <= g.half.z + kSlack;
        case ColliderGeometry::Type::Sphere:
            return local.length() <= g.radius + kSlack;
        case ColliderGeometry::Type::Capsule: {
            const Vec3 a = axisVector(g.axis) * g.halfHeight;
            return distanceToSegment(local, -a, a) <= g.radius + kSlack;
        }
        case ColliderGeometry::Type::Mesh:
            break;
    }
    return false;
}

namespace {
Bounds geometryBounds(const Collider& c) {
    ColliderGeometry g;
    if (!colliderGeometry(c, g)) {
        Bounds b;
        b.center = c.transform().position();
        return b;
    }
    Vec3 pos;
    Quat rot;
    colliderWorldPose(c, g, pos, rot);
    Bounds b;
    b.center = pos;
    switch (g.type) {
        case ColliderGeometry::Type::Box:
            // Each rotated half axis adds its absolute reach per world axis. A cube of half size 1
            // turned 45 degrees about y gets 0.707 + 0.707 = 1.414 in x and z, and 1 in y.
            b.extents = absVec(rot * Vec3(g.half.x, 0, 0)) + absVec(rot * Vec3(0, g.half.y, 0)) +
                        absVec(rot * Vec3(0, 0, g.half.z));
            break;
        case ColliderGeometry::Type::Sphere:
            b.extents = Vec3(g.radius, g.radius, g.radius);
            break;
        case ColliderGeometry::Type::Capsule:
            // The caps reach one radius in every direction whatever the rotation, so the segment
            // alone is rotated.
            b.extents = absVec(rot * (axisVector(g.axis) * g.halfHeight)) + Vec3(g.radius, g.radius, g.radius);
            break;
        case ColliderGeometry::Type::Mesh:
            break;
    }
    return b;
}
}  // namespace

// ---- Collider ----

Collider::~Collider() = default;

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::setFriction(float f) {
    if (!std::isfinite(f) || f < 0) return refuse("Friction", "it must be a finite number >= 0");
    friction_ = f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    if (!std::isfinite(b) || b < 0 || b > 1) return refuse("Bounciness", "it must be between 0 and 1");
    bounciness_ = b;
    shapeChanged();
}

RigidBody* Collider::attachedBody() const { return object().getInParent<RigidBody>(); }

void Collider::onEnable() { context().system<Physics>().registerCollider(this); }

// The collider stays in the registry while disabled; releaseCollider is what takes it out.
void Collider::onDisable() { context().system<Physics>().colliderLeaving(this); }

void Collider::onRelease() {
    if (Physics* p = context().findSystem<Physics>()) p->releaseCollider(this);
}

void Collider::onObjectChanged() {
    if (Physics* p = context().findSystem<Physics>()) p->colliderChanged(*this);
}

void Collider::shapeChanged() {
    // Counted before the notice, so that the physics system already finds the new revision.
    ++shapeRevision_;
    if (Physics* p = context().findSystem<Physics>()) p->colliderChanged(*this);
}

void Collider::refuse(const char* what, const char* why) const {
    context().log().warning(format("{0} refused for {1}: {2}", what, object().name(), why));
}

// ---- shapes ----

void BoxCollider::setCenter(Vec3 c) {
    if (!c.isFinite()) return refuse("Box centre", "it is not finite");
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    if (!s.isFinite() || s.x < 0 || s.y < 0 || s.z < 0) return refuse("Box size", "it must be finite and not negative");
    size_ = s;
    shapeChanged();
}

Bounds BoxCollider::worldBounds() const { return geometryBounds(*this); }

void SphereCollider::setCenter(Vec3 c) {
    if (!c.isFinite()) return refuse("Sphere centre", "it is not finite");
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) return refuse("Sphere radius", "it must be a finite number above 0");
    radius_ = r;
    shapeChanged();
}

Bounds SphereCollider::worldBounds() const { return geometryBounds(*this); }

void CapsuleCollider::setCenter(Vec3 c) {
    if (!c.isFinite()) return refuse("Capsule centre", "it is not finite");
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) return refuse("Capsule radius", "it must be a finite number above 0");
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h) || h < 0) return refuse("Capsule height", "it must be a finite number >= 0");
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) return refuse("Capsule direction", "it must be 0 (x), 1 (y) or 2 (z)");
    direction_ = axis;
    shapeChanged();
}

Bounds CapsuleCollider::worldBounds() const { return geometryBounds(*this); }

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    // All checks run before anything is stored, so a refused mesh leaves the previous one whole.
    // Empty lists pass and clear the collider.
    if (indices.size() % 3 != 0) return refuse("Mesh", "the index count is not a multiple of 3");
    for (const Vec3& v : vertices)
        if (!v.isFinite()) return refuse("Mesh", "a vertex is not finite");
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return refuse("Mesh", "an index is out of range");
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

Bounds MeshCollider::worldBounds() const {
    Bounds b;
    const Transform& t = transform();
    if (vertices_.empty()) {
        b.center = t.position();
        return b;
    }
    const Mat4 m = t.localToWorld();
    Vec3 lo = m.transformPoint(vertices_.front()), hi = lo;
    // Vertices that no triangle uses widen the bounds too.
    for (const Vec3& v : vertices_) {
        const Vec3 w = m.transformPoint(v);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
}

}  // namespace engine
