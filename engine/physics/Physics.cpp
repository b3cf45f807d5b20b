#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

const char* enumName(QueryTriggers q) {
    switch (q) {
        case QueryTriggers::UseGlobal: return "UseGlobal";
        case QueryTriggers::Collide: return "Collide";
        case QueryTriggers::Ignore: return "Ignore";
    }
    return "UseGlobal";
}

namespace {
constexpr float kStep = 0.02f;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
void pushVec(std::vector<uint32_t>& s, Vec3 v) {
    s.push_back(bits(v.x));
    s.push_back(bits(v.y));
    s.push_back(bits(v.z));
}
void pushQuat(std::vector<uint32_t>& s, Quat q) {
    s.push_back(bits(q.x));
    s.push_back(bits(q.y));
    s.push_back(bits(q.z));
    s.push_back(bits(q.w));
}
void pushIndex(std::vector<uint32_t>& s, uint64_t i) {
    s.push_back(static_cast<uint32_t>(i));
    s.push_back(static_cast<uint32_t>(i >> 32));
}

void mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
void mixVec(uint64_t& h, const btVector3& v) {
    mix(h, bits(v.x()));
    mix(h, bits(v.y()));
    mix(h, bits(v.z()));
}

// Friction and bounciness combine by averaging. Bullet keeps its combiner as a process-wide function
// pointer; ours is stateless and the same for every context, so every world may install it.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

bool isIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin() == btVector3(0, 0, 0) && q.x() == 0 && q.y() == 0 && q.z() == 0;
}

/// Pose of a descendant's frame in an ancestor's frame, composed from the local transforms in between, so
/// that it does not drift with the ancestor's world pose. Positions include the ancestor's own scale.
void relativePose(const Object& descendant, const Object& ancestor, Vec3 point, Vec3& position, Quat& rotation) {
    Vec3 p = point;
    Quat r = Quat::identity();
    for (const Object* o = &descendant; o && o != &ancestor; o = o->parent()) {
        const Transform& t = o->transform();
        p = t.localPosition() + t.localRotation() * Vec3::scale(t.localScale(), p);
        r = t.localRotation() * r;
    }
    position = Vec3::scale(ancestor.transform().lossyScale(), p);
    rotation = r;
}

std::unique_ptr<btCollisionShape> makeConvex(const ColliderGeometry& g) {
    switch (g.type) {
        case ColliderGeometry::Type::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(g.half));
            const float smallest = std::min(g.half.x, std::min(g.half.y, g.half.z));
            box->setMargin(std::min(0.01f, smallest));
            box->setImplicitShapeDimensions(toBt(g.half) - btVector3(box->getMargin(), box->getMargin(), box->getMargin()));
            return box;
        }
        case ColliderGeometry::Type::Sphere: return std::make_unique<btSphereShape>(g.radius);
        case ColliderGeometry::Type::Capsule:
            if (g.halfHeight <= 0) return std::make_unique<btSphereShape>(g.radius);
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, g.halfHeight * 2);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, g.halfHeight * 2);
            return std::make_unique<btCapsuleShape>(g.radius, g.halfHeight * 2);
        case ColliderGeometry::Type::Mesh: break;
    }
    return nullptr;
}

int groupOf(const Actor& a) {
    switch (a.kind) {
        case Actor::Kind::Static:
        case Actor::Kind::Mesh: return btBroadphaseProxy::StaticFilter;
        case Actor::Kind::Trigger: return btBroadphaseProxy::SensorTrigger;
        case Actor::Kind::Controller: return btBroadphaseProxy::CharacterFilter;
        case Actor::Kind::Body: return a.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    }
    return btBroadphaseProxy::DefaultFilter;
}

ColliderSnapshot snapshotOf(Collider& c) {
    Object& o = c.object();
    return {o.tag(), o.layer(), o.name(), o.root()->tag(), c.isTrigger()};
}

PairSide sideOf(Collider& c) {
    PairSide s;
    s.index = c.creationIndex();
    s.collider = Ref<Collider>(&c);
    s.object = c.object().ref();
    s.body = Ref<RigidBody>(c.attachedBody());
    s.snapshot = snapshotOf(c);
    return s;
}

PairRecord recordOf(Collider& x, Collider& y) {
    PairRecord r;
    if (x.creationIndex() < y.creationIndex()) {
        r.a = sideOf(x);
        r.b = sideOf(y);
    } else {
        r.a = sideOf(y);
        r.b = sideOf(x);
    }
    return r;
}

/// Bullet never wakes a sleeping body when what it rests on moves or goes: wake every dynamic body whose box
/// meets this object's, so a crate on a removed plank falls instead of hanging in the air.
struct WakeSleepers : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Actor* a = actorOf(o);
        if (a && a->dynamic() && !o->isActive()) o->activate(true);
        return true;
    }
};

void wakeAround(btDiscreteDynamicsWorld& world, const Actor& a) {
    if (!a.object || a.kind == Actor::Kind::Trigger || a.kind == Actor::Kind::Controller) return;
    btVector3 lo, hi;
    a.object->getCollisionShape()->getAabb(a.object->getWorldTransform(), lo, hi);
    const btVector3 reach(0.05f, 0.05f, 0.05f);
    WakeSleepers cb;
    world.getBroadphase()->aabbTest(lo - reach, hi + reach, cb);
}

PairKey keyOf(const Collider* x, const Collider* y) {
    const uint64_t a = x->creationIndex(), b = y->creationIndex();
    return a < b ? PairKey{a, b} : PairKey{b, a};
}
}  // namespace

// ---- the Bullet world ----

/// Applies the pair table and the layer matrix to every broadphase pair at every step, so a change made
/// while a pair overlaps ends its contact at the next step.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* config, Physics& physics) : btCollisionDispatcher(config), physics_(physics) {
        setNearCallback(&FilteringDispatcher::nearCallback);
    }
    bool allowed(const Actor& a, const Actor& b) const {
        for (Collider* x : a.colliders)
            for (Collider* y : b.colliders)
                if (x && y && !physics_.suppressedPair(x, y)) return true;
        return false;
    }

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        auto& self = static_cast<FilteringDispatcher&>(dispatcher);
        const Actor* a = actorOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        const Actor* b = actorOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        if (!a || !b || !self.allowed(*a, *b)) {
            if (pair.m_algorithm) {
                btManifoldArray manifolds;
                pair.m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        // A compound may be kept apart from the other side for some of its colliders only: their points must
        // not reach the solver either.
        if (pair.m_algorithm && (a->colliders.size() > 1 || b->colliders.size() > 1)) self.dropSuppressedPoints(*pair.m_algorithm);
    }
    void dropSuppressedPoints(btCollisionAlgorithm& algorithm) const {
        btManifoldArray manifolds;
        algorithm.getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) {
            btPersistentManifold* m = manifolds[i];
            const Actor* a0 = actorOf(m->getBody0());
            const Actor* a1 = actorOf(m->getBody1());
            if (!a0 || !a1) continue;
            for (int j = m->getNumContacts() - 1; j >= 0; --j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                Collider* c0 = a0->colliderAt(pt.m_index0);
                Collider* c1 = a1->colliderAt(pt.m_index1);
                if (!c0 || !c1 || physics_.suppressedPair(c0, c1)) m->removeContactPoint(j);
            }
        }
    }
    Physics& physics_;
};

namespace {
/// Bullet pairs only what needs a contact: a dynamic body with anything solid. Triggers are found by our
/// own overlap tests.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Actor* a = actorOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Actor* b = actorOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->kind == Actor::Kind::Trigger || b->kind == Actor::Kind::Trigger) return false;
        return a->dynamic() || b->dynamic();
    }
};
}  // namespace

Physics::World::World(Physics& p) : physics(p) {
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    dispatcher = std::make_unique<FilteringDispatcher>(&configuration, p);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
    overlapFilter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(overlapFilter.get());
    world->setGravity(toBt(p.gravity()));
    world->setForceUpdateAllAabbs(false);
}

Physics::World::~World() {
    for (auto& [key, a] : actors) remove(*a);
    actors.clear();
    world.reset();
}

void Physics::World::add(Actor& a) {
    if (btRigidBody* rb = a.rigid())
        world->addRigidBody(rb, groupOf(a), btBroadphaseProxy::AllFilter);
    else {
        world->addCollisionObject(a.object.get(), groupOf(a), btBroadphaseProxy::AllFilter);
        // Colliders without a body never move by themselves: Bullet skips their boxes at every step, and a
        // move by code updates the box itself (pushPose).
        a.object->setActivationState(ISLAND_SLEEPING);
    }
}

void Physics::World::remove(Actor& a) {
    if (!a.object) return;
    wakeAround(*world, a);
    if (btRigidBody* rb = a.rigid())
        world->removeRigidBody(rb);
    else
        world->removeCollisionObject(a.object.get());
}

// ---- Physics ----

Physics::Physics(Context& ctx) : System(ctx), notices_(std::make_unique<Notices>()) {
    for (auto& row : layerMatrix_) row = kAllLayers;
    layerNames_[kLayerDefault] = "Default";
    layerNames_[kLayerTransparentFX] = "TransparentFX";
    layerNames_[kLayerIgnoreRaycast] = "Ignore Raycast";
    layerNames_[kLayerWater] = "Water";
    layerNames_[kLayerUI] = "UI";
    world_ = std::make_unique<World>(*this);
    makeWorld2D();
}

Physics::~Physics() {
    world_.reset();
    destroyWorld2D();
}

// ---- layers ----

int Physics::layerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

std::string Physics::layerName(int index) const {
    if (index < 0 || index >= kLayerCount) return {};
    return layerNames_[index];
}

void Physics::setLayerName(int index, std::string name) {
    if (index < 0 || index >= kLayerCount || name.empty()) {
        context().log().warning(format("Layer name \"{0}\" refused for index {1}", name, index));
        return;
    }
    if (layerNames_[index] == name) return;
    if (!layerNames_[index].empty()) {
        context().log().warning(
            format("Layer {0} is already named \"{1}\"; \"{2}\" is ignored", index, layerNames_[index], name));
        return;
    }
    layerNames_[index] = std::move(name);
}

uint32_t Physics::mask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (std::string_view n : names) {
        const int i = layerIndex(n);
        if (i >= 0) m |= 1u << i;
    }
    return m;
}

uint32_t Physics::mask(const std::vector<std::string>& names) const {
    uint32_t m = 0;
    for (const std::string& n : names) {
        const int i = layerIndex(n);
        if (i >= 0) m |= 1u << i;
    }
    return m;
}

// ---- filtering ----

void Physics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        context().log().warning(format("Layer collision refused for layers {0} and {1}: layers are 0 to 31", a, b));
        return;
    }
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

bool Physics::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMatrix_[a] >> b) & 1u;
}

void Physics::ignoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || !a->alive() || !b->alive()) {
        context().log().warning("Ignore collision refused: a collider is missing or destroyed");
        return;
    }
    if (a == b) return;
    const PairKey key = keyOf(a, b);
    auto it = std::lower_bound(ignoredPairs_.begin(), ignoredPairs_.end(), key);
    const bool present = it != ignoredPairs_.end() && *it == key;
    if (ignore && !present) ignoredPairs_.insert(it, key);
    if (!ignore && present) ignoredPairs_.erase(it);
}

bool Physics::isIgnoring(const Collider* a, const Collider* b) const {
    if (!a || !b || a == b) return false;
    return std::binary_search(ignoredPairs_.begin(), ignoredPairs_.end(), keyOf(a, b));
}

bool Physics::suppressedPair(const Collider* a, const Collider* b) const {
    if (a == b) return true;
    const RigidBody* ba = a->attachedBody();
    if (ba && ba == b->attachedBody()) return true;
    if (!layersCollide(a->object().layer(), b->object().layer())) return true;
    return isIgnoring(a, b);
}

// ---- gravity ----

void Physics::setGravity(Vec3 g) {
    if (!g.isFinite()) {
        context().log().warning("Gravity refused: it is not finite");
        return;
    }
    gravity_ = g;
    world_->world->setGravity(toBt(g));
    // Bullet's own setGravity skips sleeping bodies; every body takes it here.
    for (auto& [key, a] : world_->actors) {
        if (!a->dynamic() || !a->body) continue;
        btRigidBody* rb = a->rigid();
        configureBody(*rb, *a->body, g);
        rb->activate(true);
    }
}

// ---- registries ----

void Physics::registerCollider(Collider* c) {
    if (!c->registered_) {
        c->registered_ = true;
        colliders_.insert(std::upper_bound(colliders_.begin(), colliders_.end(), c,
                                           [](const Collider* x, const Collider* y) {
                                               return x->creationIndex() < y->creationIndex();
                                           }),
                          c);
    }
    structureDirty_ = true;
}

void Physics::colliderLeaving(Collider* c) {
    structureDirty_ = true;
    const uint64_t idx = c->creationIndex();
    auto endPairs = [&](std::map<PairKey, PairRecord>& pairs, std::vector<PairRecord>& left) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.first != idx && it->first.second != idx) {
                ++it;
                continue;
            }
            PairRecord r = std::move(it->second);
            for (PairSide* s : {&r.a, &r.b})
                if (Collider* live = s->collider.get(); live && live->object().alive()) s->snapshot = snapshotOf(*live);
            left.push_back(std::move(r));
            it = pairs.erase(it);
        }
    };
    endPairs(notices_->triggers, notices_->leftTriggers);
    endPairs(notices_->contacts, notices_->leftContacts);
}

void Physics::releaseCollider(Collider* c) {
    structureDirty_ = true;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    const uint64_t idx = c->creationIndex();
    ignoredPairs_.erase(std::remove_if(ignoredPairs_.begin(), ignoredPairs_.end(),
                                       [&](const PairKey& k) { return k.first == idx || k.second == idx; }),
                        ignoredPairs_.end());
    for (auto& [key, a] : world_->actors)
        for (Collider*& slot : a->colliders)
            if (slot == c) slot = nullptr;
}

void Physics::registerBody(RigidBody* b) {
    if (!b->registered_) {
        b->registered_ = true;
        bodies_.insert(std::upper_bound(bodies_.begin(), bodies_.end(), b,
                                        [](const RigidBody* x, const RigidBody* y) {
                                            return x->creationIndex() < y->creationIndex();
                                        }),
                       b);
    }
    structureDirty_ = true;
}

void Physics::bodyLeaving(RigidBody* b) {
    structureDirty_ = true;
    b->velocity_ = Vec3::zero();
    b->angularVelocity_ = Vec3::zero();
    // Pushes and moves asked for while it was in the world do not follow it back.
    b->pending_ = RigidBody::Pending{};
    auto it = world_->actors.find(b->creationIndex());
    if (it == world_->actors.end() || it->second->kind != Actor::Kind::Body) return;
    world_->remove(*it->second);
    world_->actors.erase(it);
    indexActors();
}

void Physics::releaseBody(RigidBody* b) {
    structureDirty_ = true;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    for (auto& [key, a] : world_->actors)
        if (a->body == b) a->body = nullptr;
}

std::vector<Ref<Collider>> Physics::collidersIn(Object* object) const {
    std::vector<Ref<Collider>> out;
    if (!object || !object->alive()) {
        context().log().warning("Colliders asked of a destroyed object: none returned");
        return out;
    }
    // Pre-order: the object itself, then its active descendants in child order.
    std::function<void(const Object*, bool)> walk = [&](const Object* o, bool isRoot) {
        if (!o->alive() || (!isRoot && !o->activeInHierarchy())) return;
        for (auto& c : o->components())
            if (c->alive())
                if (auto* col = dynamic_cast<Collider*>(c.get())) out.emplace_back(col);
        for (const Object* ch : o->children()) walk(ch, false);
    };
    walk(object, true);
    return out;
}

std::vector<Collider*> Physics::allColliders() const {
    std::vector<Collider*> out;
    for (Component* c : context().components())
        if (c->alive())
            if (auto* col = dynamic_cast<Collider*>(c)) out.push_back(col);
    return out;
}

void* Physics::bulletBody(const RigidBody* b) {
    if (!b || !b->alive()) return nullptr;
    sync();
    Actor* a = world_->find(b->creationIndex());
    if (!a || a->kind != Actor::Kind::Body) return nullptr;
    return a->rigid();
}

void* Physics::backendWorld() {
    sync();
    return static_cast<btCollisionWorld*>(world_->world.get());
}

// ---- sync ----

void Physics::sync() {
    if (!structureDirty_ && context().transformEpoch() == seenEpoch_) return;
    seenEpoch_ = context().transformEpoch();
    // Only what moved is pushed; a full pass runs after structural changes, or when too much moved to list.
    movedScratch_.clear();
    if (!context().takeMovedObjects(movedScratch_)) structureDirty_ = true;
    posesDue_.clear();
    if (!structureDirty_)
        for (const Ref<Object>& r : movedScratch_)
            if (const Object* o = r.get()) collectMoved(*o, *o);
    for (Actor* a : posesDue_) a->poseDue = false;
    if (!structureDirty_) {
        for (Actor* a : posesDue_) pushPose(*a);
        return;
    }
    rebuildActors();
    pushPoses();
    structureDirty_ = false;
}

void Physics::collectMoved(const Object& root, const Object& o) {
    World& w = *world_;
    auto due = [&](Actor* a) {
        if (a && !a->poseDue) {
            a->poseDue = true;
            posesDue_.push_back(a);
        }
    };
    for (const auto& comp : o.components()) {
        if (!comp->isLive()) continue;
        if (auto* body = dynamic_cast<RigidBody*>(comp.get())) {
            due(w.find(body->creationIndex()));
            continue;
        }
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        Actor* a = w.find(c->creationIndex());
        if (!a)
            if (RigidBody* body = c->attachedBody()) a = w.find(body->creationIndex());
        size_t slot = 0;
        if (a) slot = static_cast<size_t>(std::find(a->colliders.begin(), a->colliders.end(), c) - a->colliders.begin());
        // Not in the world (an unusable shape a new scale may mend), scaled, or moved within its body: rebuild.
        if (!a || slot >= a->colliders.size() || a->scales[slot] != c->transform().lossyScale() ||
            (a->kind == Actor::Kind::Body && a->body && &a->body->object() != &o &&
             !a->body->object().isSelfOrDescendantOf(&root))) {
            structureDirty_ = true;
            return;
        }
        due(a);
    }
    for (const Object* child : o.children()) {
        if (structureDirty_) return;
        collectMoved(root, *child);
    }
}

namespace {
struct WantedActor {
    Actor::Kind kind = Actor::Kind::Static;
    RigidBody* body = nullptr;
    std::vector<Collider*> colliders;
    std::vector<ColliderGeometry> geometries;
    std::vector<btTransform> locals;
    std::vector<uint32_t> signature;
};
}  // namespace

void Physics::rebuildActors() {
    World& w = *world_;
    std::map<uint64_t, WantedActor> wanted;
    for (RigidBody* b : bodies_) {
        if (!b->isLive()) continue;
        WantedActor& x = wanted[b->creationIndex()];
        x.kind = Actor::Kind::Body;
        x.body = b;
        x.signature.push_back(b->revision_);
        x.signature.push_back(b->kinematic_ ? 1 : 0);
        x.signature.push_back(bits(b->mass_));
        pushVec(x.signature, b->centerOfMass_);
    }
    for (Collider* c : colliders_) {
        if (!c->isLive()) continue;
        ColliderGeometry g;
        if (!colliderGeometry(*c, g)) continue;
        RigidBody* body = c->attachedBody();
        if (body && !body->isLive()) body = nullptr;
        Actor::Kind kind;
        uint64_t key = c->creationIndex();
        if (dynamic_cast<CharacterController*>(c))
            kind = Actor::Kind::Controller;
        else if (g.type == ColliderGeometry::Type::Mesh)
            kind = Actor::Kind::Mesh;
        else if (c->isTrigger())
            kind = Actor::Kind::Trigger;
        else if (body) {
            kind = Actor::Kind::Body;
            key = body->creationIndex();
        } else
            kind = Actor::Kind::Static;
        WantedActor& x = wanted[key];
        btTransform local = btTransform::getIdentity();
        if (kind == Actor::Kind::Body) {
            Vec3 p;
            Quat r;
            relativePose(c->object(), body->object(), g.rawCenter, p, r);
            local = toBt(p - body->centerOfMass_, r);
        } else {
            x.kind = kind;
            x.body = kind == Actor::Kind::Trigger ? body : nullptr;
        }
        x.colliders.push_back(c);
        x.geometries.push_back(g);
        x.locals.push_back(local);
        pushIndex(x.signature, c->creationIndex());
        x.signature.push_back(c->shapeRevision_);
        x.signature.push_back(static_cast<uint32_t>(c->object().layer()));
        pushVec(x.signature, c->transform().lossyScale());
        pushVec(x.signature, fromBt(local.getOrigin()));
        pushQuat(x.signature, fromBt(local.getRotation()));
        x.signature.push_back(static_cast<uint32_t>(kind));
    }

    // Drop what is no longer wanted or was built from other parameters; bodies keep their velocities.
    for (auto it = w.actors.begin(); it != w.actors.end();) {
        Actor& a = *it->second;
        auto wi = wanted.find(it->first);
        const bool keep = wi != wanted.end() && wi->second.signature == a.signature && wi->second.kind == a.kind;
        if (keep) {
            ++it;
            continue;
        }
        if (a.kind == Actor::Kind::Body && a.body) {
            btRigidBody* rb = a.rigid();
            const bool stays = wi != wanted.end() && wi->second.kind == Actor::Kind::Body;
            if (stays && a.kinematic == a.body->kinematic_ && !a.kinematic) {
                a.body->velocity_ = fromBt(rb->getLinearVelocity());
                a.body->angularVelocity_ = fromBt(rb->getAngularVelocity());
            } else {
                a.body->velocity_ = Vec3::zero();
                a.body->angularVelocity_ = Vec3::zero();
            }
        }
        w.remove(a);
        it = w.actors.erase(it);
    }

    for (auto& [key, x] : wanted) {
        if (w.find(key)) continue;
        auto actor = std::make_unique<Actor>();
        Actor& a = *actor;
        a.kind = x.kind;
        a.key = key;
        a.body = x.body;
        a.colliders = x.colliders;
        for (Collider* c : a.colliders) a.scales.push_back(c->transform().lossyScale());
        a.locals = x.locals;
        a.signature = std::move(x.signature);
        a.kinematic = x.kind == Actor::Kind::Body && x.body->kinematic_;
        a.allTriggers = !a.colliders.empty();
        for (Collider* c : a.colliders) {
            a.layers |= 1u << c->object().layer();
            if (!c->isTrigger()) a.allTriggers = false;
        }

        btCollisionShape* shape = nullptr;
        if (a.kind == Actor::Kind::Mesh) {
            auto* mesh = static_cast<MeshCollider*>(a.colliders.front());
            const Vec3 s = mesh->transform().lossyScale();
            for (const Vec3& v : mesh->vertices()) {
                const Vec3 sv = Vec3::scale(v, s);
                a.meshVertices.push_back(sv.x);
                a.meshVertices.push_back(sv.y);
                a.meshVertices.push_back(sv.z);
            }
            a.meshIndices = mesh->indices();
            a.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(a.meshIndices.size() / 3), a.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(a.meshVertices.size() / 3), a.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
            a.shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(a.meshArray.get(), true));
            shape = a.shapes.back().get();
        } else {
            for (const ColliderGeometry& g : x.geometries) a.shapes.push_back(makeConvex(g));
            if (a.shapes.size() == 1 && isIdentity(a.locals.front())) {
                shape = a.shapes.front().get();
            } else {
                a.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(a.shapes.size()));
                for (size_t i = 0; i < a.shapes.size(); ++i) a.compound->addChildShape(a.locals[i], a.shapes[i].get());
                shape = a.compound.get();
            }
        }
        const Collider* first = a.colliders.empty() ? nullptr : a.colliders.front();
        const float friction = first ? first->friction() : 0.6f;
        const float bounce = first ? first->bounciness() : 0.0f;

        if (a.kind == Actor::Kind::Body || a.kind == Actor::Kind::Controller) {
            const bool kinematic = a.kind == Actor::Kind::Controller || a.kinematic;
            const float mass = kinematic ? 0.0f : x.body->mass_;
            btVector3 inertia(0, 0, 0);
            if (!kinematic) {
                if (a.shapes.empty())
                    inertia = btVector3(1, 1, 1) * (0.1f * mass);
                else
                    shape->calculateLocalInertia(mass, inertia);
            }
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_friction = friction;
            info.m_restitution = bounce;
            auto rb = std::make_unique<btRigidBody>(info);
            if (kinematic) {
                rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                rb->setActivationState(DISABLE_DEACTIVATION);
            }
            // The controller touches dynamic bodies (contacts are reported) but never pushes them: its skin
            // keeps it in resting contact, which the solver would otherwise turn into a creeping push.
            if (a.kind == Actor::Kind::Controller)
                rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            a.object = std::move(rb);
        } else {
            a.object = std::make_unique<btCollisionObject>();
            a.object->setCollisionShape(shape);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (a.kind == Actor::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            a.object->setCollisionFlags(flags);
            a.object->setFriction(friction);
            a.object->setRestitution(bounce);
        }
        a.object->setUserPointer(&a);

        // Initial pose, as a teleport.
        btTransform frame;
        if (a.kind == Actor::Kind::Body) {
            const Transform& t = x.body->transform();
            a.objectPosition = t.position();
            a.objectRotation = t.rotation();
            frame = toBt(a.objectPosition, a.objectRotation) * btTransform(btQuaternion::getIdentity(), toBt(x.body->centerOfMass_));
        } else if (a.kind == Actor::Kind::Mesh) {
            const Transform& t = a.colliders.front()->transform();
            a.objectPosition = t.position();
            a.objectRotation = t.rotation();
            frame = toBt(a.objectPosition, a.objectRotation);
        } else {
            colliderWorldPose(*a.colliders.front(), x.geometries.front(), a.objectPosition, a.objectRotation);
            frame = toBt(a.objectPosition, a.objectRotation);
        }
        a.object->setWorldTransform(frame);
        a.object->setInterpolationWorldTransform(frame);
        if (btRigidBody* rb = a.rigid(); rb && a.kind == Actor::Kind::Body) {
            configureBody(*rb, *x.body, gravity_);
            if (!a.kinematic) {
                rb->setLinearVelocity(toBt(x.body->velocity_) * rb->getLinearFactor());
                rb->setAngularVelocity(toBt(x.body->angularVelocity_) * rb->getAngularFactor());
            }
        }
        w.add(a);
        if (btRigidBody* rb = a.rigid(); rb && a.kind == Actor::Kind::Body) configureBody(*rb, *x.body, gravity_);
        wakeAround(*w.world, a);
        w.actors.emplace(key, std::move(actor));
    }
    indexActors();
}

void Physics::indexActors() {
    bodyActors_.clear();
    triggerActors_.clear();
    for (auto& [key, ap] : world_->actors) {
        if (ap->kind == Actor::Kind::Body) bodyActors_.push_back(ap.get());
        if (ap->kind == Actor::Kind::Trigger) triggerActors_.push_back(ap.get());
    }
}

void Physics::pushPoses() {
    for (auto& [key, ap] : world_->actors) pushPose(*ap);
}

void Physics::pushPose(Actor& a) {
    World& w = *world_;
    Vec3 pos;
    Quat rot;
    if (a.kind == Actor::Kind::Body) {
        if (!a.body) return;
        const Transform& t = a.body->transform();
        pos = t.position();
        rot = t.rotation();
    } else if (a.kind == Actor::Kind::Mesh) {
        if (!a.colliders.front()) return;
        const Transform& t = a.colliders.front()->transform();
        pos = t.position();
        rot = t.rotation();
    } else {
        Collider* c = a.colliders.front();
        ColliderGeometry g;
        if (!c || !colliderGeometry(*c, g)) return;
        colliderWorldPose(*c, g, pos, rot);
    }
    if (pos == a.objectPosition && rot == a.objectRotation) return;
    a.objectPosition = pos;
    a.objectRotation = rot;
    btTransform frame = toBt(pos, rot);
    if (a.kind == Actor::Kind::Body) frame = frame * btTransform(btQuaternion::getIdentity(), toBt(a.body->centerOfMass_));
    const bool fixed = a.kind == Actor::Kind::Static || a.kind == Actor::Kind::Mesh;
    if (fixed) wakeAround(*w.world, a);
    a.object->setWorldTransform(frame);
    // A kinematic body keeps its previous pose as the interpolation pose: Bullet turns the displacement
    // into the velocity that pushes dynamic bodies. Everything else teleports.
    if (!a.kinematic) a.object->setInterpolationWorldTransform(frame);
    if (a.dynamic()) a.rigid()->activate(true);
    w.world->updateSingleAabb(a.object.get());
    if (fixed) wakeAround(*w.world, a);
}

// ---- the step ----

void Physics::physicsStep() {
    ++stepCount_;
    World& w = *world_;
    sync();
    // Moves requested by move-position land now, through the transforms.
    for (Actor* ap : bodyActors_) {
        Actor& a = *ap;
        if (!a.body) continue;
        RigidBody::Pending& pd = a.body->pending_;
        if (pd.hasMove || pd.hasRotate) {
            const Vec3 p = pd.hasMove ? pd.movePosition : a.body->transform().position();
            const Quat q = pd.hasRotate ? pd.moveRotation : a.body->transform().rotation();
            pd.hasMove = pd.hasRotate = false;
            // The push below turns this into a kinematic body's velocity; a dynamic body keeps its own.
            a.body->transform().setPositionAndRotation(p, q);
        }
    }
    sync();
    for (Actor* ap : bodyActors_) {
        Actor& a = *ap;
        if (!a.body) continue;
        btRigidBody* rb = a.rigid();
        RigidBody::Pending& pd = a.body->pending_;
        a.startVelocity = fromBt(rb->getLinearVelocity());
        if (a.dynamic()) {
            const Vec3 dv = (pd.force / a.body->mass_ + pd.acceleration) * kStep;
            rb->updateInertiaTensor();
            const btVector3 dw = (rb->getInvInertiaTensorWorld() * toBt(pd.torque) + toBt(pd.angularAcceleration)) * kStep;
            if (!dv.isFinite() || !fromBt(dw).isFinite()) {
                context().log().warning(format("Forces on {0} dropped: they overflow to a non-finite velocity change",
                                               a.body->object().name()));
            } else if (dv != Vec3::zero() || !dw.isZero()) {
                rb->setLinearVelocity(rb->getLinearVelocity() + toBt(dv) * rb->getLinearFactor());
                rb->setAngularVelocity(rb->getAngularVelocity() + dw * rb->getAngularFactor());
                rb->activate(true);
            }
        }
        pd.force = pd.acceleration = pd.torque = pd.angularAcceleration = Vec3::zero();
    }

    w.world->stepSimulation(kStep, 0, kStep);

    for (Actor* ap : bodyActors_) {
        Actor& a = *ap;
        if (!a.body) continue;
        btRigidBody* rb = a.rigid();
        if (a.kinematic) {
            a.startVelocity = fromBt(rb->getLinearVelocity());
            continue;
        }
        if (!rb->isActive()) continue;
        btVector3 v = rb->getLinearVelocity() / (1.0f + a.body->linearDamping_ * kStep);
        btVector3 wv = rb->getAngularVelocity() / (1.0f + a.body->angularDamping_ * kStep);
        const float speed = wv.length();
        if (speed > a.body->maxAngularSpeed_) wv *= a.body->maxAngularSpeed_ / speed;
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(wv);
        const btTransform pose = rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-a.body->centerOfMass_));
        if (!fromBt(pose.getOrigin()).isFinite() || !fromBt(pose.getRotation()).isFinite() || !fromBt(v).isFinite() ||
            !fromBt(wv).isFinite()) {
            // A speed beyond float range: the body stops where it last was rather than carry the overflow on.
            context().log().warning(format("{0} stopped: its motion left the range of finite numbers", a.body->object().name()));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->setWorldTransform(toBt(a.objectPosition, a.objectRotation) *
                                  btTransform(btQuaternion::getIdentity(), toBt(a.body->centerOfMass_)));
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            continue;
        }
        Transform& t = a.body->transform();
        t.setPositionAndRotation(fromBt(pose.getOrigin()), fromBt(pose.getRotation()));
        a.objectPosition = t.position();
        a.objectRotation = t.rotation();
    }
    sync();
    w.world->updateAabbs();
    step2D();
    deliverNotices();
}

void Physics::sceneUnloaded() {
    // Bodies kept across the load carry their velocities into the new world.
    for (auto& [key, a] : world_->actors)
        if (a->dynamic() && a->body) {
            a->body->velocity_ = fromBt(a->rigid()->getLinearVelocity());
            a->body->angularVelocity_ = fromBt(a->rigid()->getAngularVelocity());
        }
    world_ = std::make_unique<World>(*this);
    indexActors();
    destroyWorld2D();
    makeWorld2D();
    structureDirty_ = true;
}

void Physics::hashState(uint64_t& hash) const {
    mix(hash, stepCount_);
    for (const auto& [key, a] : world_->actors) {
        if (a->kind != Actor::Kind::Body) continue;
        mix(hash, key);
        const btRigidBody* rb = a->rigid();
        mixVec(hash, rb->getLinearVelocity());
        mixVec(hash, rb->getAngularVelocity());
    }
    hash2D(hash);
}

// ---- triggers and contacts ----

namespace {
/// Colliders touching one collision object (closest distance <= 0), from Bullet's pair tests.
struct TouchCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<std::pair<Collider*, const Actor*>> found;
    explicit TouchCollector(const btCollisionObject* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && actorOf(o) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const Actor* a = actorOf(other);
        if (!a) return 0;
        Collider* c = a->colliderAt(selfFirst ? index1 : index0);
        if (!c) return 0;
        for (auto& f : found)
            if (f.first == c) return 0;
        found.emplace_back(c, a);
        return 0;
    }
};
}  // namespace

std::vector<std::pair<Collider*, const Actor*>> touching(btCollisionWorld& world, btCollisionObject& object) {
    TouchCollector cb(&object);
    world.contactTest(&object, cb);
    return std::move(cb.found);
}

void Physics::gatherTriggerPairs(std::map<PairKey, PairRecord>& out) {
    for (Actor* ap : triggerActors_) {
        Actor& a = *ap;
        if (!a.colliders.front()) continue;
        Collider* t = a.colliders.front();
        for (auto& [other, otherActor] : touching(*world_->world, *a.object)) {
            if (suppressedPair(t, other)) continue;
            const PairKey k = keyOf(t, other);
            if (out.count(k)) continue;
            out.emplace(k, recordOf(*t, *other));
        }
    }
}

void Physics::gatherContactPairs(std::map<PairKey, PairRecord>& out) {
    btDispatcher* d = world_->world->getDispatcher();
    const int count = d->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const Actor* a0 = actorOf(m->getBody0());
        const Actor* a1 = actorOf(m->getBody1());
        if (!a0 || !a1 || !(a0->dynamic() || a1->dynamic())) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = a0->colliderAt(pt.m_index0);
            Collider* c1 = a1->colliderAt(pt.m_index1);
            if (!c0 || !c1 || c0->isTrigger() || c1->isTrigger() || suppressedPair(c0, c1)) continue;
            const bool zeroIsLow = c0->creationIndex() < c1->creationIndex();
            const PairKey k = keyOf(c0, c1);
            auto [it, inserted] = out.try_emplace(k);
            if (inserted) {
                it->second = recordOf(*c0, *c1);
                auto velocityOf = [&](const Actor* a, Collider* c) {
                    if (a->kind == Actor::Kind::Body) return a->startVelocity;
                    if (auto* cc = dynamic_cast<CharacterController*>(c)) return cc->velocity();
                    return Vec3::zero();
                };
                const Vec3 v0 = velocityOf(a0, c0), v1 = velocityOf(a1, c1);
                it->second.relativeVelocity = zeroIsLow ? v0 - v1 : v1 - v0;
            }
            const Vec3 n = fromBt(pt.m_normalWorldOnB);  // toward body 0
            it->second.contacts.push_back(
                {(fromBt(pt.m_positionWorldOnA) + fromBt(pt.m_positionWorldOnB)) * 0.5f, zeroIsLow ? n : -n, pt.getDistance()});
        }
    }
}

namespace {
enum class NoticeKind { Exit, Enter, Stay, ContactEnd, ContactBegin };

void deliver(const PairRecord& r, NoticeKind kind) {
    for (int side = 0; side < 2; ++side) {
        const PairSide& me = side == 0 ? r.a : r.b;
        const PairSide& other = side == 0 ? r.b : r.a;
        Object* obj = me.object.get();
        if (!obj || !obj->alive() || !obj->activeInHierarchy()) continue;
        std::vector<Ref<Component>> receivers;
        for (auto& c : obj->components())
            if (c->alive()) receivers.emplace_back(c.get());
        if (RigidBody* body = me.body.get(); body && &body->object() != obj && body->object().alive())
            for (auto& c : body->object().components())
                if (c->alive()) receivers.emplace_back(c.get());
        if (kind == NoticeKind::ContactEnd || kind == NoticeKind::ContactBegin) {
            ContactNotice n{me.collider, other.collider, other.object, other.body, other.snapshot, {}, {}};
            if (kind == NoticeKind::ContactBegin) {
                n.contacts = r.contacts;
                n.relativeVelocity = r.relativeVelocity;
                if (side == 1) {
                    for (ContactPoint& p : n.contacts) p.normal = -p.normal;
                    n.relativeVelocity = -n.relativeVelocity;
                }
            }
            for (auto& rc : receivers)
                if (Component* c = rc.get()) kind == NoticeKind::ContactBegin ? c->onContactBegin(n) : c->onContactEnd(n);
        } else {
            TriggerNotice n{me.collider, other.collider, other.object, other.body, other.snapshot};
            for (auto& rc : receivers) {
                Component* c = rc.get();
                if (!c) continue;
                if (kind == NoticeKind::Enter)
                    c->onTriggerEnter(n);
                else if (kind == NoticeKind::Stay)
                    c->onTriggerStay(n);
                else
                    c->onTriggerExit(n);
            }
        }
    }
}

bool byKey(const PairRecord& x, const PairRecord& y) {
    return std::pair(x.a.index, x.b.index) < std::pair(y.a.index, y.b.index);
}
}  // namespace

void Physics::deliverNotices() {
    Notices& n = *notices_;
    std::map<PairKey, PairRecord> triggers, contacts;
    gatherTriggerPairs(triggers);
    gatherContactPairs(contacts);

    // Pairs ended by a collider that was switched off, deactivated or destroyed exit first of all.
    std::vector<PairRecord> leftExits = std::move(n.leftTriggers), exits, enters, stays;
    std::vector<PairRecord> ends = std::move(n.leftContacts), begins;
    n.leftTriggers.clear();
    n.leftContacts.clear();
    for (auto& [k, r] : n.triggers)
        if (!triggers.count(k)) exits.push_back(r);
    for (auto& [k, r] : triggers) (n.triggers.count(k) ? stays : enters).push_back(r);
    for (auto& [k, r] : n.contacts)
        if (!contacts.count(k)) ends.push_back(r);
    for (auto& [k, r] : contacts)
        if (!n.contacts.count(k)) begins.push_back(r);
    std::stable_sort(leftExits.begin(), leftExits.end(), byKey);
    std::stable_sort(exits.begin(), exits.end(), byKey);
    std::stable_sort(ends.begin(), ends.end(), byKey);
    n.triggers = std::move(triggers);
    n.contacts = std::move(contacts);

    for (auto& r : leftExits) deliver(r, NoticeKind::Exit);
    for (auto& r : exits) deliver(r, NoticeKind::Exit);
    for (auto& r : enters) deliver(r, NoticeKind::Enter);
    for (auto& r : stays) deliver(r, NoticeKind::Stay);
    for (auto& r : ends) deliver(r, NoticeKind::ContactEnd);
    for (auto& r : begins) deliver(r, NoticeKind::ContactBegin);
}

}  // namespace engine
