// Rays, sweeps and overlaps over the Bullet world, with our ordering and start-inside rules.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeDistance.h"

namespace engine {

namespace {
// Rays longer than this are cut: Bullet's fractions lose precision on astronomic lengths.
constexpr float kMaxQueryDistance = 1e5f;

// One entry of a ray into a collider, kept as a plain value that is cheap to sort. Both sources
// fill it, the mesh callback and the exact box, sphere and capsule test, so nearestPerCollider can
// rank them together.
struct RawHit {
    Collider* collider;
    // Share of the cut ray length, from 0 at the origin to 1 at the end: an entry 4 units along a
    // ray of length 10 is 0.4, and toHit multiplies it back to 4.
    float fraction;
    btVector3 point;
    btVector3 normal;
    // Triangle index of a mesh hit; -1 when there is no shape info or the entry came from the
    // exact test.
    int part;
};

/// Layer mask and trigger rule on whole actors first (cheap), then per collider.
struct QueryFilter {
    uint32_t mask;
    bool triggers;
    // An actor's layers field is the union of its colliders' layers, so passing here means only
    // that some collider may match. A body with colliders on layers 0 and 3 passes a mask for
    // layer 3, and colliderPasses then drops the one on layer 0.
    bool actorPasses(const Actor* a) const { return a && (a->layers & mask) && (triggers || !a->allTriggers); }
    bool colliderPasses(const Collider* c) const {
        // The shift brings the collider's layer down to bit 0: a mask of 4 lets layer 2 through
        // and stops layers 0 and 1.
        return c && ((mask >> c->object().layer()) & 1u) && (triggers || !c->isTrigger());
    }
};

// One collector serves all mesh candidates of a ray, so hits pile up across objects and triangles
// and are cut to one per collider afterwards.
struct RayCollector : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<RawHit> hits;
    // With back faces filtered, a triangle turned away from the ray is not reported, so a ray that
    // starts behind a face passes out through it.
    explicit RayCollector(QueryFilter f) : filter(f) { m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.actorPasses(actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Actor* a = actorOf(r.m_collisionObject);
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = a ? a->colliderAt(part) : nullptr;
        // Handing back the unchanged fraction refuses this hit without shortening the ray, so
        // whatever lies behind a filtered collider is still reached.
        if (!filter.colliderPasses(c)) return m_closestHitFraction;
        // Bullet may give the normal in the object's own frame; the object's rotation turns it
        // into the world normal that toHit expects.
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({c, r.m_hitFraction, btVector3(), n, part});
        return m_closestHitFraction;  // keep every hit
    }
};

/// The nearest entry of each collider, nearest first, ties by creation index.
std::vector<RawHit> nearestPerCollider(std::vector<RawHit> hits) {
    // Grouping by collider with the smallest fraction first is what makes unique keep the nearest
    // entry: 0.7 and 0.3 on one collider become 0.3 and 0.7, and the 0.7 is erased.
    std::sort(hits.begin(), hits.end(), [](const RawHit& x, const RawHit& y) {
        if (x.collider != y.collider) return x.collider->creationIndex() < y.collider->creationIndex();
        return x.fraction < y.fraction;
    });
    hits.erase(std::unique(hits.begin(), hits.end(), [](const RawHit& x, const RawHit& y) { return x.collider == y.collider; }),
               hits.end());
    std::stable_sort(hits.begin(), hits.end(), [](const RawHit& x, const RawHit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return x.collider->creationIndex() < y.collider->creationIndex();
    });
    return hits;
}

// The length must be the cut one the fractions were made with, and dir a unit vector, or distance
// and point would disagree.
RaycastHit toHit(const RawHit& h, Vec3 origin, Vec3 dir, float length) {
    RaycastHit out;
    out.collider = Ref<Collider>(h.collider);
    out.object = h.collider->object().ref();
    out.body = Ref<RigidBody>(h.collider->attachedBody());
    out.distance = h.fraction * length;
    out.point = origin + dir * out.distance;
    out.normal = fromBt(h.normal).normalised();
    out.isTrigger = h.collider->isTrigger();
    return out;
}

/// The exact entry of a ray into a box, sphere or capsule collider (in double precision, so faces shared by
/// colliders give the very same distance): false for meshes, a miss, or a start inside.
bool rayEntry(const ColliderGeometry& g, Vec3 pos, Quat rot, Vec3 origin, Vec3 dir, float length, float& distance,
              Vec3& normal) {
    // Callers pass a unit dir, so the distances found are world units and compare directly with
    // length. On false, distance and normal are left unwritten.
    if (g.type == ColliderGeometry::Type::Mesh) return false;
    if (g.type == ColliderGeometry::Type::Box) {
        // Slabs in the box's own frame, so faces shared by boxes give the very same distance.
        const Quat inv = rot.inverse();
        const Vec3 lo = inv * (origin - pos), ld = inv * dir;
        const double o[3] = {lo.x, lo.y, lo.z}, d[3] = {ld.x, ld.y, ld.z}, e[3] = {g.half.x, g.half.y, g.half.z};
        // The ray is inside the box from the latest slab entry to the earliest slab exit. With
        // half extents of 1 at the world origin and a ray from x = -5 along +x, the x slab gives 4
        // and 6 while y and z are parallel and pass, so the distance is 4 and the normal -x.
        double enter = -1e300, exit = 1e300;
        int axis = -1;
        double sign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to a slab cannot cross its planes, and dividing by a component this
            // small would give useless times. It misses if it starts outside the slab; otherwise
            // this axis sets no limit.
            if (std::fabs(d[i]) < 1e-12) {
                if (o[i] < -e[i] || o[i] > e[i]) return false;
                continue;
            }
            double t1 = (-e[i] - o[i]) / d[i], t2 = (e[i] - o[i]) / d[i];
            // The low face, with normal -1, is entered first when t1 is the smaller. This must be
            // read before the swap, which loses that order.
            const double s = t1 < t2 ? -1.0 : 1.0;
            if (t1 > t2) std::swap(t1, t2);
            // The strict comparison lets the earlier axis keep the normal on a tie, as when the
            // ray meets an edge exactly.
            if (t1 > enter) {
                enter = t1;
                axis = i;
                sign = s;
            }
            exit = std::min(exit, t2);
        }
        // An entry later than the exit means the slabs are never all crossed at once, so the ray
        // misses. A negative entry means the ray starts inside or the box lies behind it.
        if (axis < 0 || enter > exit || enter < 0 || enter > length) return false;
        Vec3 n;
        (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = static_cast<float>(sign);
        distance = static_cast<float>(enter);
        normal = rot * n;
        return true;
    }
    // A sphere is handled as a capsule of zero half height: pa and pb coincide, and the test on
    // baba sends it to the plain sphere solution.
    const float hh = g.type == ColliderGeometry::Type::Capsule ? g.halfHeight : 0.0f;
    const Vec3 axis = rot * (g.axis == 0 ? Vec3::right() : g.axis == 2 ? Vec3::forward() : Vec3::up());
    struct D3 {
        double x, y, z;
    };
    auto d3 = [](Vec3 v) { return D3{v.x, v.y, v.z}; };
    auto sub = [](D3 a, D3 b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto dot = [](D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const D3 ro = d3(origin), rd = d3(dir), pa = d3(pos - axis * hh), pb = d3(pos + axis * hh);
    const double r = g.radius;
    // Takes the near root, relying on rd being a unit vector. From 5 units away, straight at a
    // sphere of radius 1, b is -5, cc is 24 and h is 1, so t is 4. A start inside gives a negative
    // t, refused further down.
    auto sphereHit = [&](D3 centre, double& t) {
        const D3 oc = sub(ro, centre);
        const double b = dot(rd, oc), cc = dot(oc, oc) - r * r, h = b * b - cc;
        if (h < 0) return false;
        t = -b - std::sqrt(h);
        return true;
    };
    double t = -1;
    const D3 ba = sub(pb, pa);
    const double baba = dot(ba, ba);
    if (baba <= 0) {
        if (!sphereHit(pa, t)) return false;
    } else {
        const D3 oa = sub(ro, pa);
        const double bard = dot(ba, rd), baoa = dot(ba, oa), rdoa = dot(rd, oa), oaoa = dot(oa, oa);
        // Terms of the endless cylinder around the segment pa to pb, scaled by baba to avoid a
        // division. For half height 1, radius 0.5 and a ray across the middle from 5 units away,
        // baba is 4, a is 4, b is -20, cc is 99 and h is 4, so t is 4.5.
        const double a = baba - bard * bard, b = baba * rdoa - baoa * bard, cc = baba * oaoa - baoa * baoa - r * r * baba;
        const double h = b * b - a * cc;
        bool found = false;
        if (a > 1e-12) {
            // The caps lie within the endless cylinder, so missing it rules them out too.
            if (h < 0) return false;
            t = (-b - std::sqrt(h)) / a;
            // The hit's place along the axis, scaled so that the side wall runs from 0 to baba.
            // Beyond either end, just the cap sphere there can be hit, and sphereHit then replaces
            // t.
            const double y = baoa + t * bard;
            found = (y > 0 && y < baba) || sphereHit(y <= 0 ? pa : pb, t);
        } else {
            found = sphereHit(bard > 0 ? pa : pb, t);  // along the axis: the near cap
        }
        if (!found) return false;
    }
    if (t < 0 || t > length) return false;
    const Vec3 p = origin + dir * static_cast<float>(t);
    // Clamping to the half height gives the nearest point of the capsule's core segment, from
    // which the normal points outward; for a sphere it is the centre.
    const float along = std::clamp(Vec3::dot(p - pos, axis), -hh, hh);
    const Vec3 n = (p - (pos + axis * along)).normalised();
    distance = static_cast<float>(t);
    // When the entry point falls on the core itself there is no outward direction, so the normal
    // faces back along the ray.
    normal = n != Vec3::zero() ? n : -dir;
    return true;
}

/// Bullet's convex ray cast stops within a few millimetres of the surface: take the exact entry instead.
bool rayEntry(const Collider& c, Vec3 origin, Vec3 dir, float length, float& distance, Vec3& normal) {
    ColliderGeometry g;
    if (!colliderGeometry(c, g)) return false;
    Vec3 pos;
    Quat rot;
    colliderWorldPose(c, g, pos, rot);
    return rayEntry(g, pos, rot, origin, dir, length, distance, normal);
}

// When rayEntry refuses, the hit stays as it is, which is how a mesh keeps Bullet's triangle
// result. For the other shapes this also removes the rounding from turning the distance into a
// fraction and back.
void refineHit(RaycastHit& hit, const Collider& c, Vec3 origin, Vec3 dir, float length) {
    float distance;
    Vec3 normal;
    if (!rayEntry(c, origin, dir, length, distance, normal)) return;
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = normal;
}

/// Hits nearest first; distances within float noise of each other (two faces in one plane) count as
/// equal and go in creation order.
void sortHits(std::vector<RaycastHit>& hits) {
    constexpr float kSame = 1e-5f;
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->creationIndex() < y.collider->creationIndex();
    });
    // Runs are chained from neighbour to neighbour, so 1.0, 1.000008 and 1.000016 form one run
    // although its ends are further apart than kSame. The tolerance is applied after a strict sort
    // because a tolerant comparison is not a valid ordering for std::stable_sort.
    for (size_t i = 0; i < hits.size();) {
        size_t j = i + 1;
        while (j < hits.size() && hits[j].distance - hits[j - 1].distance <= kSame) ++j;
        std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(i), hits.begin() + static_cast<std::ptrdiff_t>(j),
                         [](const RaycastHit& x, const RaycastHit& y) {
                             return x.collider->creationIndex() < y.collider->creationIndex();
                         });
        i = j;
    }
}
}  // namespace

// The winding of the corners gives the face normal, and a direction that runs along it meets the
// back. An edge-on direction gives 0 and counts as the back; a triangle that cannot be fetched
// gives false.
bool meetsBackFace(const Collider& c, int triangle, Vec3 dir) {
    Vec3 tri[3];
    if (!meshTriangle(c, triangle, tri)) return false;
    return Vec3::dot(Vec3::cross(tri[1] - tri[0], tri[2] - tri[0]), dir) >= 0;
}

bool Physics::hitsTriggers(QueryTriggers t) const {
    return t == QueryTriggers::UseGlobal ? queriesHitTriggers_ : t == QueryTriggers::Collide;
}

bool Physics::validQuery(Vec3 origin, Vec3 direction, float maxDistance, const char* what) {
    // An infinite distance is accepted here, since the callers cut it to kMaxQueryDistance; NaN
    // would slip through that cut, so it is refused.
    if (!origin.isFinite() || !direction.isFinite() || std::isnan(maxDistance)) {
        context().log().warning(format("{0} ignored: a non-finite origin, direction or distance", what));
        return false;
    }
    // A zero or negative distance, or a direction with no length, gives an empty result without a
    // warning.
    return maxDistance > 0 && direction.normalised() != Vec3::zero();
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) {
    if (!validQuery(origin, direction, maxDistance, "Raycast")) return {};
    // Scene changes must reach the world before it is searched, or the query would see old poses
    // and shapes. A refused query returns before paying for this.
    sync();
    const Vec3 dir = direction.normalised();
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const QueryFilter filter{layerMask, hitsTriggers(triggers)};
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    // Boxes, spheres and capsules take their exact entry straight away; only meshes go through Bullet.
    const std::vector<const btCollisionObject*> candidates =
        broadphaseSweep(*world_->world, origin, dir, length, Vec3(), [&filter](const Actor& a) { return filter.actorPasses(&a); });
    RayCollector cb(filter);
    const btTransform fromFrame(btQuaternion::getIdentity(), from), toFrame(btQuaternion::getIdentity(), to);
    for (const btCollisionObject* o : candidates) {
        const Actor* a = actorOf(o);
        if (a->kind == Actor::Kind::Mesh) {
            btCollisionWorld::rayTestSingle(fromFrame, toFrame, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), cb);
            continue;
        }
        // A collider standing alone sits at the pose last pushed for it: no walk up its transforms.
        const bool alone = a->kind != Actor::Kind::Body && a->colliders.size() == 1;
        for (Collider* c : a->colliders) {
            if (!filter.colliderPasses(c)) continue;
            float distance;
            Vec3 normal;
            ColliderGeometry g;
            // The stored pose can stand in for the collider's own because a lone actor that is not
            // a body is placed at its collider's world pose. For a body it is the body's pose, so
            // its colliders go through the slower overload.
            const bool hit = alone ? colliderGeometry(*c, g) && rayEntry(g, a->objectPosition, a->objectRotation, origin, dir,
                                                                         length, distance, normal)
                                   : rayEntry(*c, origin, dir, length, distance, normal);
            if (hit) cb.hits.push_back({c, distance / length, btVector3(), toBt(normal), -1});
        }
    }
    std::vector<RaycastHit> out;
    for (const RawHit& h : nearestPerCollider(std::move(cb.hits))) {
        // A collider that holds the origin is dropped whole, even if the ray would enter it again
        // further on.
        if (colliderContains(*h.collider, origin)) continue;
        out.push_back(toHit(h, origin, dir, length));
        refineHit(out.back(), *h.collider, origin, dir, length);
    }
    // Refining may have shifted distances, so the order by fraction no longer settles the result.
    sortHits(out);
    return out;
}

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                           QueryTriggers triggers) {
    // The full list is needed even for one hit, because the start-inside and near-tie rules are
    // applied while building it.
    auto hits = raycastAll(origin, direction, maxDistance, layerMask, triggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> Physics::sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               uint32_t layerMask, QueryTriggers triggers) {
    if (!validQuery(origin, direction, maxDistance, "Sphere cast")) return {};
    if (!std::isfinite(radius)) {
        context().log().warning("Sphere cast ignored: a non-finite radius");
        return {};
    }
    if (radius <= 0) return {};
    sync();
    const Vec3 dir = direction.normalised();
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const bool withTriggers = hitsTriggers(triggers);
    // This helper does not sync, so it must come after sync. It returns its colliders sorted by
    // creation index, which the binary search in startsInside depends on.
    const std::vector<Collider*> atStart =
        overlapping(origin, radius, Quat::identity(), Vec3(), false, layerMask, withTriggers, nullptr);

    btSphereShape shape(radius);
    const QueryFilter query{layerMask, withTriggers};
    // Both lambdas hold a reference to query, so it has to outlive the sweep.
    const SweepFilter filter{[&query](const Actor& a) { return query.actorPasses(&a); },
                             [&query](const Collider& c) { return query.colliderPasses(&c); }};
    auto startsInside = [&atStart](const Collider* c) {
        return std::binary_search(atStart.begin(), atStart.end(), c, [](const Collider* x, const Collider* y) {
            return x->creationIndex() < y->creationIndex();
        });
    };
    // Every entry of a collider (a mesh's triangles differ) before choosing its nearest one.
    std::vector<RaycastHit> refined;
    for (const SweptCollider& s : sweepColliders(*world_->world, shape, origin, Vec3(), radius, dir, length, filter)) {
        if (startsInside(s.collider)) continue;
        RaycastHit hit;
        hit.collider = Ref<Collider>(s.collider);
        hit.object = s.collider->object().ref();
        hit.body = Ref<RigidBody>(s.collider->attachedBody());
        hit.distance = s.touch.distance;
        hit.point = s.touch.point;
        // A touch without a usable normal gets one facing back along the sweep, so callers do not
        // receive a zero vector.
        hit.normal = s.touch.normal != Vec3::zero() ? s.touch.normal : -dir;
        hit.isTrigger = s.collider->isTrigger();
        refined.push_back(hit);
    }
    std::sort(refined.begin(), refined.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.collider.get() != y.collider.get()) return x.collider->creationIndex() < y.collider->creationIndex();
        return x.distance < y.distance;
    });
    refined.erase(std::unique(refined.begin(), refined.end(),
                              [](const RaycastHit& x, const RaycastHit& y) { return x.collider.get() == y.collider.get(); }),
                  refined.end());
    sortHits(refined);
    return refined;
}

std::optional<RaycastHit> Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                              uint32_t layerMask, QueryTriggers triggers) {
    auto hits = sphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Collider*> Physics::overlapping(Vec3 center, float radius, Quat rotation, Vec3 halfExtents, bool box,
                                            uint32_t layerMask, bool triggers, const Collider* exclude) {
    // The probe keeps a bare pointer to this shape. Declared first, the shape is destroyed last
    // and outlives the probe.
    std::unique_ptr<btConvexShape> shape;
    if (box) {
        auto b = std::make_unique<btBoxShape>(toBt(halfExtents));
        b->setMargin(0);
        // btBoxShape stores its extents less the margin; with the margin at zero the stored size
        // has to equal the half extents exactly.
        b->setImplicitShapeDimensions(toBt(halfExtents));
        shape = std::move(b);
    } else {
        shape = std::make_unique<btSphereShape>(radius);
    }
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    probe.setWorldTransform(toBt(center, rotation));
    const QueryFilter filter{layerMask, triggers};
    std::vector<Collider*> out;
    for (auto& [c, actor] : touching(*world_->world, probe))
        if (c != exclude && filter.colliderPasses(c)) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->creationIndex() < y->creationIndex(); });
    return out;
}

std::vector<Ref<Collider>> Physics::overlapSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    if (!center.isFinite() || !std::isfinite(radius)) {
        context().log().warning("Sphere overlap ignored: a non-finite centre or radius");
        return {};
    }
    // A sphere without a positive radius touches nothing, whereas overlapBox refuses just negative
    // extents and still tests a flat box.
    if (radius <= 0) return {};
    sync();
    std::vector<Ref<Collider>> out;
    for (Collider* c : overlapping(center, radius, Quat::identity(), Vec3(), false, layerMask, hitsTriggers(triggers), nullptr))
        out.emplace_back(c);
    return out;
}

std::vector<Ref<Collider>> Physics::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, uint32_t layerMask,
                                               QueryTriggers triggers) {
    if (!center.isFinite() || !halfExtents.isFinite() || !rotation.isFinite()) {
        context().log().warning("Box overlap ignored: a non-finite centre, size or rotation");
        return {};
    }
    if (halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) return {};
    sync();
    std::vector<Ref<Collider>> out;
    for (Collider* c : overlapping(center, 0, rotation.normalised(), halfExtents, true, layerMask, hitsTriggers(triggers), nullptr))
        out.emplace_back(c);
    return out;
}

std::vector<Ref<Collider>> Physics::overlapTrigger(const Collider& trigger) {
    if (!trigger.isTrigger()) return {};
    sync();
    // The look-up comes after sync because a rebuild can give the collider a new actorKey_.
    const Actor* a = world_->find(trigger.actorKey_);
    // The trigger has to stand as its own Trigger actor. A mesh marked as a trigger is filed under
    // the Mesh kind, so it yields an empty list here.
    if (!a || a->kind != Actor::Kind::Trigger || a->colliders.empty() || a->colliders.front() != &trigger) return {};
    std::vector<Actor*> candidates;
    std::vector<int> children;
    touchCandidates(*world_->world, *a->object, candidates);
    std::vector<Collider*> found;
    for (Actor* o : candidates) {
        children.clear();
        touchingChildren(*world_->world, *a->object, *o->object, children);
        for (int i : children) {
            Collider* other = o->colliderAt(i);
            if (other && other != &trigger && !keptApart(&trigger, a->attached, other, o->attached)) found.push_back(other);
        }
    }
    std::sort(found.begin(), found.end(), [](const Collider* x, const Collider* y) { return x->creationIndex() < y->creationIndex(); });
    // Several child indices may lead to one collider; the sort puts its copies side by side so
    // that unique can drop them.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Ref<Collider>> out;
    for (Collider* c : found) out.emplace_back(c);
    return out;
}

bool Physics::checkSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    return !overlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace engine
