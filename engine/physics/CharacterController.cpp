#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// ---- settings ----

bool CharacterController::setNonNegative(float& slot, float v, const char* what) {
    if (!std::isfinite(v) || v < 0) {
        refuse(what, "it must be a finite number >= 0");
        return false;
    }
    slot = v;
    shapeChanged();
    return true;
}

void CharacterController::setHeight(float h) { setNonNegative(height_, h, "Controller height"); }

void CharacterController::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) return refuse("Controller radius", "it must be a finite number above 0");
    radius_ = r;
    shapeChanged();
}

void CharacterController::setCenter(Vec3 c) {
    if (!c.isFinite()) return refuse("Controller centre", "it is not finite");
    center_ = c;
    shapeChanged();
}

void CharacterController::setSlopeLimit(float deg) {
    if (!std::isfinite(deg) || deg < 0 || deg > 180) return refuse("Slope limit", "it must be between 0 and 180 degrees");
    slopeLimit_ = deg;
}

void CharacterController::setStepOffset(float m) { setNonNegative(stepOffset_, m, "Step offset"); }
void CharacterController::setSkinWidth(float m) { setNonNegative(skinWidth_, m, "Skin width"); }
void CharacterController::setMinMoveDistance(float m) { setNonNegative(minMoveDistance_, m, "Minimum move distance"); }

Bounds CharacterController::worldBounds() const {
    ColliderGeometry g;
    colliderGeometry(*this, g);
    Vec3 pos;
    Quat rot;
    colliderWorldPose(*this, g, pos, rot);
    Bounds b;
    b.center = pos;
    b.extents = Vec3(g.radius, g.radius + g.halfHeight, g.radius);
    return b;
}

uint32_t CharacterController::move(Vec3 displacement) {
    if (!displacement.isFinite()) {
        context().log().warning(format("Controller move refused for {0}: the displacement is not finite", object().name()));
        return kCollidedNone;
    }
    if (!alive() || !isLive()) return kCollidedNone;
    if (displacement.length() < minMoveDistance_) return kCollidedNone;
    std::vector<ControllerHit> hits;
    Ref<CharacterController> self(this);
    const uint32_t flags = context().system<Physics>().moveController(*this, displacement, hits);
    // Hit notices go to every component of the object, switched-off ones too, after the pose is applied.
    std::vector<Ref<Component>> receivers;
    for (auto& c : object().components())
        if (c->alive()) receivers.emplace_back(c.get());
    for (const ControllerHit& h : hits)
        for (auto& r : receivers)
            if (Component* c = r.get()) c->onControllerHit(h);
    return self ? flags : kCollidedNone;
}

// ---- the mover ----

namespace {
struct SweepHit {
    Collider* collider = nullptr;
    float fraction = 1;
    Vec3 point;
    Vec3 normal;
};

/// Closest solid surface met while moving toward it; surfaces the capsule moves away from are passed.
struct ControllerSweep : btCollisionWorld::ConvexResultCallback {
    Physics& physics;
    const CharacterController& self;
    btVector3 dir;
    SweepHit best;
    ControllerSweep(Physics& p, const CharacterController& s, btVector3 d) : physics(p), self(s), dir(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Actor* a = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return a && !a->allTriggers && a->kind != Actor::Kind::Trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const Actor* a = actorOf(r.m_hitCollisionObject);
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = a ? a->colliderAt(part) : nullptr;
        if (!c || c == &self || c->isTrigger() || physics.suppressedPair(&self, c)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) >= 0 || meetsBackFace(*c, part, fromBt(dir))) return m_closestHitFraction;
        if (r.m_hitFraction < best.fraction || !best.collider) {
            best = {c, r.m_hitFraction, fromBt(r.m_hitPointLocal), fromBt(n).normalised()};
            m_closestHitFraction = r.m_hitFraction;
        }
        return r.m_hitFraction;
    }
};

/// Deepest penetration of the capsule into a solid collider.
struct PenetrationProbe : btCollisionWorld::ContactResultCallback {
    Physics& physics;
    const CharacterController& self;
    const btCollisionObject* probe;
    float deepest = 0;
    Vec3 push;
    Collider* collider = nullptr;
    Vec3 point;
    PenetrationProbe(Physics& p, const CharacterController& s, const btCollisionObject* o) : physics(p), self(s), probe(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Actor* a = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return a && a->kind != Actor::Kind::Trigger && static_cast<const btCollisionObject*>(proxy->m_clientObject) != probe;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        const bool probeFirst = w0->getCollisionObject() == probe;
        const Actor* a = actorOf(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject());
        Collider* c = a ? a->colliderAt(probeFirst ? i1 : i0) : nullptr;
        if (!c || c == &self || c->isTrigger() || physics.suppressedPair(&self, c)) return 0;
        const float d = cp.getDistance();
        // The normal on B points toward A.
        const Vec3 out = fromBt(probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        // A mesh only pushes out of its front side.
        if (meetsBackFace(*c, probeFirst ? i1 : i0, -out)) return 0;
        if (d < deepest) {
            deepest = d;
            push = out;
            collider = c;
            point = fromBt(probeFirst ? cp.m_positionWorldOnB : cp.m_positionWorldOnA);  // on the other collider
        }
        return 0;
    }
};

// StepDown: the drop after walking off an edge, where only a contact no steeper than the limit is ground
// (the capsule rolling off an edge rests on it at an ever steeper angle).
enum class Pass { Up, Side, Down, StepDown };
// A floor exactly one skin below would otherwise be missed by rounding at the end of the sweep.
constexpr float kGroundProbeSlack = 0.005f;
}  // namespace

uint32_t Physics::moveController(CharacterController& cc, Vec3 d, std::vector<ControllerHit>& hits) {
    sync();
    btDiscreteDynamicsWorld& world = *world_->world;
    Transform& t = cc.transform();
    const Quat rot = t.rotation();
    const Vec3 offset = rot * cc.center();
    const Vec3 start = t.position() + offset;
    const float radius = cc.radius();
    const float halfHeight = std::max(0.0f, cc.height() * 0.5f - radius);
    const float skin = cc.skinWidth();
    const float cosLimit = std::cos(cc.slopeLimit() * kDeg2Rad);
    std::unique_ptr<btConvexShape> shape;
    if (halfHeight > 0)
        shape = std::make_unique<btCapsuleShape>(radius, halfHeight * 2);
    else
        shape = std::make_unique<btSphereShape>(radius);

    const Vec3 moveDir = d.normalised();
    const float moveLength = d.length();
    auto touch = [&](Collider* c, Vec3 point, Vec3 normal) {
        for (const ControllerHit& h : hits)
            if (h.collider.get() == c) return;
        ControllerHit h;
        h.controller = Ref<CharacterController>(&cc);
        h.collider = Ref<Collider>(c);
        h.object = c->object().ref();
        h.body = Ref<RigidBody>(c->attachedBody());
        h.point = point;
        h.normal = normal;
        h.moveDirection = moveDir;
        h.moveLength = moveLength;
        hits.push_back(h);
    };

    // 1. Out of overlaps.
    Vec3 pos = start;
    {
        btCollisionObject probe;
        probe.setCollisionShape(shape.get());
        for (int i = 0; i < 4; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
            PenetrationProbe cb(*this, cc, &probe);
            world.contactTest(&probe, cb);
            if (!cb.collider || cb.deepest > -1e-4f) break;
            touch(cb.collider, cb.point, cb.push);
            pos += cb.push * (-cb.deepest + skin);  // out to the skin gap every move keeps
        }
    }
    const Vec3 afterPush = pos;
    const float stepCeiling = afterPush.y - halfHeight - radius - skin + cc.stepOffset() + 1e-3f;

    struct Attempt {
        Vec3 pos;
        uint32_t flags = kCollidedNone;
        bool grounded = false;
        bool landedSteep = false;
        bool landedWalkable = false;
        bool stepped = false;
        std::vector<ControllerHit> hits;
    };

    auto sweep = [&](Vec3 from, Vec3 to, SweepHit& out) {
        const btVector3 dir = toBt((to - from).normalised());
        ControllerSweep cb(*this, cc, dir);
        world.convexSweepTest(shape.get(), btTransform(btQuaternion::getIdentity(), toBt(from)),
                              btTransform(btQuaternion::getIdentity(), toBt(to)), cb, 0);
        if (!cb.best.collider) return false;
        out = cb.best;
        return true;
    };

    // A capsule resting on an edge sees a slanted contact normal; the face under the contact tells whether
    // it stands on a floor (a step's top) or on a slope.
    auto standingNormal = [&](const SweepHit& h, Vec3 capsuleCenter) {
        Vec3 toward = (h.point - capsuleCenter).horizontal().normalised();
        const Vec3 from = h.point + toward * 0.01f + Vec3(0, 0.05f, 0);
        const Vec3 to = from - Vec3(0, 0.1f, 0);
        btCollisionWorld::AllHitsRayResultCallback ray(toBt(from), toBt(to));
        world.rayTest(toBt(from), toBt(to), ray);
        float best = 2;
        Vec3 normal = h.normal;
        for (int i = 0; i < ray.m_hitFractions.size(); ++i) {
            const Actor* a = actorOf(ray.m_collisionObjects[i]);
            if (!a || ray.m_hitFractions[i] >= best) continue;
            bool same = false;
            for (Collider* c : a->colliders) same = same || c == h.collider;
            if (!same) continue;
            best = ray.m_hitFractions[i];
            normal = fromBt(ray.m_hitNormalWorld[i]).normalised();
        }
        return normal.y > h.normal.y ? normal : h.normal;
    };

    // reach: how much further than the motion the first sweep looks. The down pass looks a skin width
    // further, so a floor inside the skin gap still counts as touched: a downward pull smaller than the skin
    // would otherwise leave the controller hovering and flickering between grounded and not.
    auto runPass = [&](Attempt& at, Vec3 motion, Pass pass, float reach = 0) {
        const bool down = pass == Pass::Down || pass == Pass::StepDown;
        for (int i = 0; i < 4; ++i) {
            const float len = motion.length();
            if (len < 1e-6f) break;
            const Vec3 dir = motion / len;
            const float extra = i == 0 ? reach : 0.0f;
            SweepHit h;
            if (!sweep(at.pos, at.pos + dir * (len + extra), h)) {
                at.pos += motion;
                break;
            }
            const float travel = std::clamp(h.fraction * (len + extra) - skin, 0.0f, len);
            at.pos += dir * travel;
            touch(h.collider, h.point, h.normal);
            const Vec3 ground = pass == Pass::Down ? standingNormal(h, at.pos) : h.normal;
            const bool walkable = ground.y > 0 && ground.y >= cosLimit - 1e-4f;
            if (walkable) at.grounded = true;
            if (pass == Pass::Up)
                at.flags |= kCollidedAbove;
            else if (down || walkable)
                at.flags |= kCollidedBelow;
            else
                at.flags |= kCollidedSides;
            if (pass == Pass::Up) break;
            if (down) {
                // Higher than the step offset above the feet the move began with: not a step, whatever its face.
                const bool tooHigh = at.stepped && h.point.y > stepCeiling;
                if (walkable && !tooHigh) {
                    at.landedWalkable = true;
                    break;
                }
                at.landedSteep = true;
            }
            Vec3 n = h.normal;
            if (pass == Pass::Side && !walkable) {
                // A wall: slide along it without climbing.
                const Vec3 flat = n.horizontal().normalised();
                if (flat != Vec3::zero()) n = flat;
            }
            const Vec3 rest = dir * (len - travel);
            motion = rest - n * Vec3::dot(rest, n);
            if (pass == Pass::Side && !walkable) motion.y = std::min(motion.y, 0.0f);
        }
    };

    const Vec3 horizontal = d.horizontal();
    const bool moving = horizontal.length() > 1e-6f;
    auto attempt = [&](bool useStep) {
        Attempt at;
        const size_t hitsBefore = hits.size();
        at.pos = afterPush;
        const float lift = useStep && moving ? std::max(0.0f, cc.stepOffset() - skin) : 0.0f;
        at.stepped = lift > 0;
        const float up = std::max(0.0f, d.y) + lift;
        runPass(at, Vec3(0, up, 0), Pass::Up);
        const float climbed = std::min(lift, std::max(0.0f, at.pos.y - afterPush.y - std::max(0.0f, d.y)));
        runPass(at, horizontal, Pass::Side);
        runPass(at, Vec3(0, -(climbed + std::max(0.0f, -d.y)), 0), Pass::Down, skin + kGroundProbeSlack);
        at.hits.assign(hits.begin(), hits.end());
        hits.resize(hitsBefore);
        return at;
    };

    Attempt result = attempt(true);
    // A step-up that ends on a surface too steep to stand on is not a step: move again without it.
    if (moving && cc.stepOffset() > skin && result.landedSteep && !result.landedWalkable) result = attempt(false);
    hits = std::move(result.hits);
    // Walking off a drop no higher than the step offset: follow the ground down instead of floating off
    // the edge, so a stair taken downward stays grounded on every frame. A higher ledge is a fall.
    if (moving && !result.grounded && cc.grounded_ && d.y <= 0 && cc.stepOffset() > 0) {
        Attempt down = result;
        down.stepped = false;
        down.landedSteep = down.landedWalkable = false;
        const size_t hitsBefore = hits.size();
        runPass(down, Vec3(0, -cc.stepOffset(), 0), Pass::StepDown, skin + kGroundProbeSlack);
        if (down.landedWalkable) {
            result.pos = down.pos;
            result.grounded = true;
            result.flags |= kCollidedBelow;
        } else {
            hits.resize(hitsBefore);
        }
    }

    cc.flags_ = result.flags;
    cc.grounded_ = result.grounded;
    const float dt = context().deltaTime();
    cc.velocity_ = dt > 0 ? (result.pos - start) / dt : Vec3::zero();
    t.setPosition(result.pos - offset);
    return result.flags;
}

}  // namespace engine
