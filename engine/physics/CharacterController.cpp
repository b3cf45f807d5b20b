#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeDistance.h"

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
    float distance = 0;
    Vec3 point;
    Vec3 normal;
};

/// Deepest penetration of the capsule into a solid collider, and the push-out directions of every other one.
struct PenetrationProbe : btCollisionWorld::ContactResultCallback {
    Physics& physics;
    const CharacterController& self;
    const btCollisionObject* probe;
    float deepest = 0;
    Vec3 push;
    Collider* collider = nullptr;
    Vec3 point;
    struct Overlap {
        Collider* collider;
        Vec3 out;
    };
    std::vector<Overlap> others;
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
        if (d < -1e-4f) others.push_back({c, out});
        if (d < deepest) {
            deepest = d;
            push = out;
            collider = c;
            point = fromBt(probeFirst ? cp.m_positionWorldOnB : cp.m_positionWorldOnA);  // on the other collider
        }
        return 0;
    }
};

// StepDown: the drop after walking off an edge. Both downward passes judge an edge they meet by the face under
// the contact, so a capsule rolling over a stair's nosing stands on the tread it is leaving until the next one
// takes it.
enum class Pass { Up, Side, Down, StepDown };
bool downward(Pass p) { return p == Pass::Down || p == Pass::StepDown; }
// A floor exactly one skin below would otherwise be missed by rounding at the end of the sweep.
constexpr float kGroundProbeSlack = 0.005f;
// A touch whose normal is closer than this to square with the motion is a graze along the surface, not a hit.
constexpr float kMinApproach = 1e-3f;

/// One move of a controller: its capsule (upright, centred on the pose it sweeps), the world, and the
/// hits gathered, first touched first.
class ControllerMover {
public:
    struct Attempt {
        Vec3 pos;
        uint32_t flags = kCollidedNone;
        bool grounded = false;
        bool landedSteep = false;
        bool landedWalkable = false;
        bool stepped = false;
        std::vector<ControllerHit> hits;
    };

    ControllerMover(Physics& physics, btCollisionWorld& world, CharacterController& cc, Vec3 d,
                    std::vector<ControllerHit>& hits)
        : physics_(physics), world_(world), cc_(cc), d_(d), hits_(hits), radius_(cc.radius()),
          halfHeight_(std::max(0.0f, cc.height() * 0.5f - radius_)), skin_(cc.skinWidth()),
          cosLimit_(std::cos(cc.slopeLimit() * kDeg2Rad)), horizontal_(d.horizontal()),
          moving_(horizontal_.length() > 1e-6f) {
        if (halfHeight_ > 0)
            shape_ = std::make_unique<btCapsuleShape>(radius_, halfHeight_ * 2);
        else
            shape_ = std::make_unique<btSphereShape>(radius_);
    }

    /// The whole move from the capsule's centre at start; the hits are left in the list given.
    Attempt move(Vec3 start, bool wasGrounded) {
        afterPush_ = pushOut(start);
        stepCeiling_ = afterPush_.y - halfHeight_ - radius_ - skin_ + cc_.stepOffset() + 1e-3f;
        Attempt result = attempt(true);
        // A step-up that ends on a surface too steep to stand on is not a step: move again without it.
        if (moving_ && cc_.stepOffset() > skin_ && result.landedSteep && !result.landedWalkable) result = attempt(false);
        hits_ = std::move(result.hits);
        // Walking off a drop no higher than the step offset: follow the ground down instead of floating off
        // the edge, so a stair taken downward stays grounded on every frame. A higher ledge is a fall.
        if (moving_ && !result.grounded && wasGrounded && d_.y <= 0 && cc_.stepOffset() > 0) stepDown(result);
        return result;
    }

private:
    /// Out of overlaps with solid colliders, at most four pushes, each out to the skin gap. A push never carries
    /// the capsule through anything: it is swept and stops a skin short of what lies behind, and a capsule caught
    /// between two overlaps pushing it against each other stays where it is.
    Vec3 pushOut(Vec3 pos) {
        btCollisionObject probe;
        probe.setCollisionShape(shape_.get());
        for (int i = 0; i < 4; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
            PenetrationProbe cb(physics_, cc_, &probe);
            world_.contactTest(&probe, cb);
            if (!cb.collider || cb.deepest > -1e-4f) break;
            touch(cb.collider, cb.point, cb.push);
            bool pinned = false;
            for (const PenetrationProbe::Overlap& o : cb.others)
                pinned = pinned || (o.collider != cb.collider && Vec3::dot(o.out, cb.push) < -kMinApproach);
            if (pinned) break;
            const float want = -cb.deepest + skin_;
            float go = want;
            // Sweeps pass what they start in: the collider pushed out of is not what stops the push.
            if (SweepHit h; sweep(pos, cb.push, want + skin_, h)) go = std::clamp(h.distance - skin_, 0.0f, want);
            pos += cb.push * go;
            if (go < want) break;
        }
        return pos;
    }

    /// Up by the rise and the step lift, across, and down by what was climbed and the fall.
    Attempt attempt(bool useStep) {
        Attempt at;
        const size_t hitsBefore = hits_.size();
        at.pos = afterPush_;
        const float lift = useStep && moving_ ? std::max(0.0f, cc_.stepOffset() - skin_) : 0.0f;
        at.stepped = lift > 0;
        const float rise = std::max(0.0f, d_.y);
        runPass(at, Vec3(0, rise + lift, 0), Pass::Up, skin_);
        const float climbed = std::min(lift, std::max(0.0f, at.pos.y - afterPush_.y - rise));
        runPass(at, horizontal_, Pass::Side, skin_);
        runPass(at, Vec3(0, -(climbed + std::max(0.0f, -d_.y)), 0), Pass::Down, skin_ + kGroundProbeSlack);
        at.hits.assign(hits_.begin(), hits_.end());
        hits_.resize(hitsBefore);
        return at;
    }

    /// Down by the step offset onto walkable ground; nothing changes when none is there.
    void stepDown(Attempt& result) {
        Attempt down = result;
        down.stepped = false;
        down.landedSteep = down.landedWalkable = false;
        const size_t hitsBefore = hits_.size();
        runPass(down, Vec3(0, -cc_.stepOffset(), 0), Pass::StepDown, skin_ + kGroundProbeSlack);
        if (down.landedWalkable) {
            result.pos = down.pos;
            result.grounded = true;
            result.flags |= kCollidedBelow;
        } else {
            hits_.resize(hitsBefore);
        }
    }

    /// One collide-and-slide pass of at most four sweeps, stopping a skin short of each hit. Each sweep looks
    /// further than its motion (reach), so a surface inside the skin gap still counts as touched: a controller
    /// walking into a wall would otherwise creep into the gap, and a pull smaller than the skin would leave it
    /// hovering and flickering between grounded and not.
    void runPass(Attempt& at, Vec3 motion, Pass pass, float reach) {
        for (int i = 0; i < 4; ++i) {
            const float len = motion.length();
            if (len < 1e-6f) break;
            const Vec3 dir = motion / len;
            SweepHit h;
            if (!sweep(at.pos, dir, len + reach, h)) {
                at.pos += motion;
                break;
            }
            const float travel = std::clamp(h.distance - skin_, 0.0f, len);
            at.pos += dir * travel;
            touch(h.collider, h.point, h.normal);
            const bool walkable = classify(at, h, pass);
            if (pass == Pass::Up || (downward(pass) && landed(at, h, walkable))) break;
            motion = slide(dir * (len - travel), h.normal, pass == Pass::Side && !walkable);
        }
    }

    /// Flags and grounded for a hit; true when its surface can be stood on.
    bool classify(Attempt& at, const SweepHit& h, Pass pass) {
        Vec3 ground = downward(pass) ? standingNormal(h, at.pos) : h.normal;
        // Past a ledge higher than a step the edge left behind is no ground to roll down on: with no floor
        // within the step under the capsule, the step-down takes the contact as it is and the capsule falls.
        if (pass == Pass::StepDown && ground != h.normal && !floorWithinStep(at.pos)) ground = h.normal;
        const bool walkable = ground.y > 0 && ground.y >= cosLimit_ - 1e-4f;
        if (walkable) at.grounded = true;
        if (pass == Pass::Up)
            at.flags |= kCollidedAbove;
        else if (downward(pass) || walkable)
            at.flags |= kCollidedBelow;
        else
            at.flags |= kCollidedSides;
        return walkable;
    }

    /// A downward sweep ends on a walkable surface within the step; anything else it slides off.
    bool landed(Attempt& at, const SweepHit& h, bool walkable) const {
        // Higher than the step offset above the feet the move began with: not a step, whatever its face.
        const bool tooHigh = at.stepped && h.point.y > stepCeiling_;
        if (walkable && !tooHigh) {
            at.landedWalkable = true;
            return true;
        }
        at.landedSteep = true;
        return false;
    }

    /// What is left of the motion along the surface; a wall is slid along without climbing it.
    static Vec3 slide(Vec3 rest, Vec3 n, bool wall) {
        if (wall) {
            const Vec3 flat = n.horizontal().normalised();
            if (flat != Vec3::zero()) n = flat;
        }
        Vec3 motion = rest - n * Vec3::dot(rest, n);
        if (wall) motion.y = std::min(motion.y, 0.0f);
        return motion;
    }

    // ---- sweeps ----

    bool blocks(const Collider* c) const { return c && c != &cc_ && !c->isTrigger() && !physics_.suppressedPair(&cc_, c); }

    /// The nearest solid surface the capsule at from first touches moving length along unit dir; surfaces it
    /// starts in, moves away from or merely grazes (a pass within a millimetre that never closes in) are passed.
    bool sweep(Vec3 from, Vec3 dir, float length, SweepHit& best) {
        const SweepFilter filter{[](const Actor& a) { return !a.allTriggers && a.kind != Actor::Kind::Trigger; },
                                 [this](const Collider& c) { return blocks(&c); }};
        best = {};
        for (const SweptCollider& s :
             sweepColliders(world_, *shape_, from, Vec3(0, halfHeight_, 0), radius_, dir, length, filter)) {
            if (Vec3::dot(s.touch.normal, dir) > -kMinApproach) continue;
            if (!best.collider || s.touch.distance < best.distance ||
                (s.touch.distance == best.distance && s.collider->creationIndex() < best.collider->creationIndex()))
                best = {s.collider, s.touch.distance, s.touch.point, s.touch.normal};
        }
        return best.collider != nullptr;
    }

    /// A capsule resting on an edge sees a slanted contact normal; the face under the contact tells whether
    /// it stands on a floor (a step's top) or on a slope.
    Vec3 standingNormal(const SweepHit& h, Vec3 capsuleCenter) {
        Vec3 toward = (h.point - capsuleCenter).horizontal().normalised();
        const Vec3 from = h.point + toward * 0.01f + Vec3(0, 0.05f, 0);
        const Vec3 to = from - Vec3(0, 0.1f, 0);
        btCollisionWorld::AllHitsRayResultCallback ray(toBt(from), toBt(to));
        world_.rayTest(toBt(from), toBt(to), ray);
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
    }

    /// A walkable solid surface within the step offset straight under the capsule's lowest point.
    bool floorWithinStep(Vec3 capsuleCenter) {
        const Vec3 from = capsuleCenter - Vec3(0, halfHeight_ + radius_ - 0.01f, 0);
        const Vec3 to = from - Vec3(0, cc_.stepOffset() + skin_ + 0.01f, 0);
        btCollisionWorld::AllHitsRayResultCallback ray(toBt(from), toBt(to));
        world_.rayTest(toBt(from), toBt(to), ray);
        for (int i = 0; i < ray.m_hitFractions.size(); ++i) {
            const Actor* a = actorOf(ray.m_collisionObjects[i]);
            if (!a || a->kind == Actor::Kind::Trigger || a->allTriggers || a->kind == Actor::Kind::Controller) continue;
            bool solid = false;
            for (Collider* c : a->colliders) solid = solid || blocks(c);
            if (solid && fromBt(ray.m_hitNormalWorld[i]).normalised().y >= cosLimit_ - 1e-4f) return true;
        }
        return false;
    }

    // ---- hit gathering ----

    /// One notice per collider, at its first touch.
    void touch(Collider* c, Vec3 point, Vec3 normal) {
        for (const ControllerHit& h : hits_)
            if (h.collider.get() == c) return;
        ControllerHit h;
        h.controller = Ref<CharacterController>(&cc_);
        h.collider = Ref<Collider>(c);
        h.object = c->object().ref();
        h.body = Ref<RigidBody>(c->attachedBody());
        h.point = point;
        h.normal = normal;
        h.moveDirection = d_.normalised();
        h.moveLength = d_.length();
        hits_.push_back(h);
    }

    Physics& physics_;
    btCollisionWorld& world_;
    CharacterController& cc_;
    const Vec3 d_;
    std::vector<ControllerHit>& hits_;
    const float radius_, halfHeight_, skin_, cosLimit_;
    const Vec3 horizontal_;
    const bool moving_;
    std::unique_ptr<btConvexShape> shape_;
    Vec3 afterPush_;
    float stepCeiling_ = 0;
};
}  // namespace

uint32_t Physics::moveController(CharacterController& cc, Vec3 d, std::vector<ControllerHit>& hits) {
    sync();
    Transform& t = cc.transform();
    const Vec3 offset = t.rotation() * cc.center();
    const Vec3 start = t.position() + offset;
    const ControllerMover::Attempt result = ControllerMover(*this, *world_->world, cc, d, hits).move(start, cc.grounded_);
    cc.flags_ = result.flags;
    cc.grounded_ = result.grounded;
    const float dt = context().deltaTime();
    cc.velocity_ = dt > 0 ? (result.pos - start) / dt : Vec3::zero();
    t.setPosition(result.pos - offset);
    return result.flags;
}

}  // namespace engine
