#include "engine/physics/ShapeDistance.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = Vec3::dot(ab, ab);
    if (len2 <= 0) return a;
    return a + ab * std::clamp(Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

Vec3 closestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = Vec3::cross(b - a, c - a);
    const float n2 = Vec3::dot(n, n);
    if (n2 > 0) {
        const Vec3 q = p - n * (Vec3::dot(p - a, n) / n2);
        const bool inside = Vec3::dot(Vec3::cross(b - a, q - a), n) >= 0 && Vec3::dot(Vec3::cross(c - b, q - b), n) >= 0 &&
                            Vec3::dot(Vec3::cross(a - c, q - c), n) >= 0;
        if (inside) return q;
    }
    Vec3 best = closestOnSegment(p, a, b);
    for (Vec3 e : {closestOnSegment(p, b, c), closestOnSegment(p, c, a)})
        if (Vec3::distance(p, e) < Vec3::distance(p, best)) best = e;
    return best;
}

// Advancing stops this close to the surface: well inside the millimetre promised, and below the float noise of
// shared faces (floor tiles in one plane give the very same distance).
constexpr float kTouch = 1e-5f;
// A sweep that passes a shape closer than this counts as touching it where it passes closest.
constexpr float kGraze = 1e-3f;
constexpr int kAdvanceSteps = 32;
constexpr int kBisections = 40;
constexpr int kSegmentBisections = 24;
// The broadphase box of a sweep is this much larger than the swept solid, for the touches within a millimetre.
constexpr float kSweepBoxSlack = 0.01f;

/// The objects whose boxes a box moving along a line meets, through the broadphase alone, filtered by actor.
struct BroadphaseSweep : btBroadphaseRayCallback {
    const std::function<bool(const Actor&)>& keep;
    std::vector<const btCollisionObject*> found;
    BroadphaseSweep(Vec3 dir, float length, const std::function<bool(const Actor&)>& k) : keep(k) {
        for (int i = 0; i < 3; ++i) {
            const float d = i == 0 ? dir.x : i == 1 ? dir.y : dir.z;
            m_rayDirectionInverse[i] = d == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d;
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Actor* a = actorOf(o);
        if (a && keep(*a)) found.push_back(o);
        return true;
    }
};

/// The triangles of one mesh that Bullet's sweep meets from their front.
struct MeshSweep : btCollisionWorld::ConvexResultCallback {
    const Collider& mesh;
    Vec3 dir;
    float length;
    std::vector<SweptCollider> hits;
    MeshSweep(const Collider& m, Vec3 d, float l) : mesh(m), dir(d), length(l) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (meetsBackFace(mesh, part, dir)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        SweepTouch raw{r.m_hitFraction * length, fromBt(r.m_hitPointLocal), fromBt(n).normalised()};
        hits.push_back({const_cast<Collider*>(&mesh), part, raw});
        return m_closestHitFraction;  // keep every triangle: the nearest is chosen after refining
    }
};
}  // namespace

bool meshTriangle(const Collider& c, int triangle, Vec3 (&out)[3]) {
    auto* mesh = dynamic_cast<const MeshCollider*>(&c);
    if (!mesh || triangle < 0) return false;
    const auto& idx = mesh->indices();
    const size_t t = static_cast<size_t>(triangle) * 3;
    if (t + 2 >= idx.size()) return false;
    const Mat4 m = c.transform().localToWorld();
    for (int k = 0; k < 3; ++k) {
        const int v = idx[t + static_cast<size_t>(k)];
        if (v < 0 || static_cast<size_t>(v) >= mesh->vertices().size()) return false;
        out[k] = m.transformPoint(mesh->vertices()[static_cast<size_t>(v)]);
    }
    return true;
}

bool WorldShape::set(const Collider& c, int part) {
    ColliderGeometry g;
    if (!colliderGeometry(c, g)) return false;
    type = g.type;
    if (type == ColliderGeometry::Type::Mesh) return meshTriangle(c, part, corners);
    Vec3 pos;
    Quat rot;
    colliderWorldPose(c, g, pos, rot);
    if (type == ColliderGeometry::Type::Box) {
        position = pos;
        rotation = rot;
        inverse = rot.inverse();
        half = g.half;
        return true;
    }
    const float hh = type == ColliderGeometry::Type::Capsule ? g.halfHeight : 0.0f;
    const Vec3 axis = rot * (g.axis == 0 ? Vec3::right() : g.axis == 2 ? Vec3::forward() : Vec3::up());
    position = pos - axis * hh;
    coreEnd = pos + axis * hh;
    radius = g.radius;
    return true;
}

Vec3 WorldShape::closest(Vec3 p) const {
    switch (type) {
        case ColliderGeometry::Type::Box: {
            const Vec3 l = inverse * (p - position);
            return position + rotation * Vec3{std::clamp(l.x, -half.x, half.x), std::clamp(l.y, -half.y, half.y),
                                              std::clamp(l.z, -half.z, half.z)};
        }
        case ColliderGeometry::Type::Mesh:
            return closestOnTriangle(p, corners[0], corners[1], corners[2]);
        default: {
            const Vec3 core = closestOnSegment(p, position, coreEnd);
            const Vec3 away = p - core;
            const float d = away.length();
            return d <= radius ? p : core + away * (radius / d);
        }
    }
}

float segmentDistance(const WorldShape& s, Vec3 a, Vec3 b, Vec3& onSegment, Vec3& onShape) {
    const Vec3 ab = b - a;
    // The distance to a convex solid is convex along the segment: bisect on the sign of its slope, which is
    // the direction from the solid's nearest point projected on the segment.
    auto slope = [&](float u) {
        onSegment = a + ab * u;
        onShape = s.closest(onSegment);
        return Vec3::dot(onSegment - onShape, ab);
    };
    if (slope(0) >= 0 || Vec3::dot(ab, ab) < 1e-12f) return Vec3::distance(onSegment, onShape);
    if (slope(1) <= 0) return Vec3::distance(onSegment, onShape);
    float lo = 0, hi = 1;
    for (int i = 0; i < kSegmentBisections; ++i) {
        const float mid = (lo + hi) * 0.5f;
        const float g = slope(mid);
        if (g == 0) return Vec3::distance(onSegment, onShape);
        (g < 0 ? lo : hi) = mid;
    }
    slope((lo + hi) * 0.5f);
    return Vec3::distance(onSegment, onShape);
}

bool firstTouch(const WorldShape& s, Vec3 a, Vec3 b, float radius, Vec3 dir, float length, SweepTouch& out) {
    Vec3 onSegment, onShape;
    // The gap between two convex solids is convex in the distance moved; its slope is the approach speed.
    auto gapAt = [&](float t) { return segmentDistance(s, a + dir * t, b + dir * t, onSegment, onShape) - radius; };
    auto approaching = [&] { return Vec3::dot(onSegment - onShape, dir) < 0; };
    auto touchAt = [&](float t) {
        out.distance = t;
        out.point = onShape;
        out.normal = (onSegment - onShape).normalised();
        return true;
    };

    // Conservative advancement: moving by the gap left can never pass first touch.
    float t = 0;
    float gap = gapAt(t);
    for (int i = 0; i < kAdvanceSteps; ++i) {
        if (gap <= kTouch) return touchAt(t);
        t += gap;
        if (t > length) return false;
        gap = gapAt(t);
    }
    // A grazing approach closes the gap slowly: bisect, for the touch once a point past it is known, else for
    // the closest approach (the convex gap's minimum).
    float lo = t, hi = length;
    bool pastTouch = gapAt(hi) <= 0;
    for (int i = 0; i < kBisections && hi - lo > 1e-6f; ++i) {
        const float mid = (lo + hi) * 0.5f;
        const float g = gapAt(mid);
        if (g <= 0) {
            hi = mid;
            pastTouch = true;
        } else if (pastTouch || approaching()) {
            if (g <= kTouch) return touchAt(mid);
            lo = mid;
        } else {
            hi = mid;
        }
    }
    gap = gapAt(lo);
    if (!pastTouch && gap > kGraze) return false;
    return touchAt(lo);
}

std::vector<const btCollisionObject*> broadphaseSweep(btCollisionWorld& world, Vec3 from, Vec3 dir, float length, Vec3 extent,
                                                      const std::function<bool(const Actor&)>& keep) {
    BroadphaseSweep cb(dir, length, keep);
    world.getBroadphase()->rayTest(toBt(from), toBt(from + dir * length), cb, toBt(-extent), toBt(extent));
    return std::move(cb.found);
}

std::vector<SweptCollider> sweepColliders(btCollisionWorld& world, const btConvexShape& cast, Vec3 from, Vec3 halfCore,
                                          float radius, Vec3 dir, float length, const SweepFilter& filter) {
    const Vec3 to = from + dir * length;
    const Vec3 reach = Vec3(std::fabs(halfCore.x), std::fabs(halfCore.y), std::fabs(halfCore.z)) +
                       Vec3(radius, radius, radius) + Vec3(kSweepBoxSlack, kSweepBoxSlack, kSweepBoxSlack);
    std::vector<SweptCollider> out;
    for (const btCollisionObject* o : broadphaseSweep(world, from, dir, length, reach, filter.actor)) {
        const Actor* a = actorOf(o);
        for (Collider* c : a->colliders) {
            if (!c || !filter.collider(*c)) continue;
            WorldShape shape;
            SweepTouch touch;
            if (a->kind != Actor::Kind::Mesh) {
                if (shape.set(*c, -1) && firstTouch(shape, from - halfCore, from + halfCore, radius, dir, length, touch))
                    out.push_back({c, -1, touch});
                continue;
            }
            MeshSweep cb(*c, dir, length);
            btCollisionWorld::objectQuerySingle(&cast, btTransform(btQuaternion::getIdentity(), toBt(from)),
                                                btTransform(btQuaternion::getIdentity(), toBt(to)),
                                                const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                                o->getWorldTransform(), cb, 0);
            for (SweptCollider& h : cb.hits) {
                if (shape.set(*c, h.part) && firstTouch(shape, from - halfCore, from + halfCore, radius, dir, length, touch))
                    h.touch = touch;
                out.push_back(h);
            }
        }
    }
    return out;
}

}  // namespace engine
