/*
 * Keeps a Bullet world in line with the engine's colliders and bodies and advances it in fixed
 * steps. Registration, release and setters mostly record what changed, and sync() brings the
 * Bullet side up to date before a step or before a Bullet pointer is handed out. A step lands
 * requested moves through the transforms, turns gathered forces into velocity changes, runs Bullet
 * once, writes the poses back, steps the 2D world and delivers notices last. Layers and ignored
 * pairs are asked about while Bullet handles its pairs, so those changes need no rebuild. Actors
 * hold raw pointers to colliders and bodies, which the release methods clear.
 */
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
    // Reached by a value outside the enum, which is reported like the global setting.
    return "UseGlobal";
}

namespace {
// Seconds per step, 50 steps to the second.
constexpr float kStep = 0.02f;
}  // namespace

namespace physics_detail {

// Works on the bit pattern, so values that compare equal as floats, such as 0 and -0, still come
// out different.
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
// Low word first, then high: 0x100000002 is stored as 2, 1.
void pushIndex(std::vector<uint32_t>& s, uint64_t i) {
    s.push_back(static_cast<uint32_t>(i));
    s.push_back(static_cast<uint32_t>(i >> 32));
}

// The result depends on the order of the calls, so callers must mix the same values in the same
// sequence to get equal hashes.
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

// An exact test without tolerance. w is left out because a unit quaternion with x, y and z at 0
// has w = 1 or -1, and both are the same rotation.
bool isIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin() == btVector3(0, 0, 0) && q.x() == 0 && q.y() == 0 && q.z() == 0;
}

/// Pose of a descendant's frame in an ancestor's frame, composed from the local transforms in between, so
/// that it does not drift with the ancestor's world pose. Positions include the ancestor's own scale.
void relativePose(const Object& descendant, const Object& ancestor, Vec3 point, Vec3& position, Quat& rotation) {
    Vec3 p = point;
    Quat r = Quat::identity();
    // Climbs from the descendant and stops below the ancestor, carrying the point into one parent
    // frame per turn. With a child at (1,0,0) of scale 2, the point (0,1,0) becomes (1,2,0); an
    // ancestor scale of 3 then makes it (3,6,0). If both objects are the same, the loop does not
    // run and the point is merely scaled.
    for (const Object* o = &descendant; o && o != &ancestor; o = o->parent()) {
        const Transform& t = o->transform();
        p = t.localPosition() + t.localRotation() * Vec3::scale(t.localScale(), p);
        // The parent's rotation goes on the left, as it applies after those already gathered.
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
            // Bullet puts the margin around the implicit dimensions, so it is taken off them below
            // to keep the outer size: half 1 becomes 0.99 plus 0.01. Capping it at the smallest
            // half size keeps a thin box's core from going negative.
            box->setMargin(std::min(0.01f, smallest));
            box->setImplicitShapeDimensions(toBt(g.half) - btVector3(box->getMargin(), box->getMargin(), box->getMargin()));
            return box;
        }
        case ColliderGeometry::Type::Sphere: return std::make_unique<btSphereShape>(g.radius);
        case ColliderGeometry::Type::Capsule:
            // Without a core segment the capsule is a plain sphere.
            if (g.halfHeight <= 0) return std::make_unique<btSphereShape>(g.radius);
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, g.halfHeight * 2);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, g.halfHeight * 2);
            // Bullet wants the distance between the cap centres here, not the full height.
            return std::make_unique<btCapsuleShape>(g.radius, g.halfHeight * 2);
        case ColliderGeometry::Type::Mesh: break;
    }
    // A mesh has no convex form, so callers must be ready for nullptr.
    return nullptr;
}

// The group alone keeps no pair apart: objects are added with AllFilter, and PairFilter takes the
// place of Bullet's own group and mask test.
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

// Call this while the object still has its shape and its old pose, since the search box is built
// from them.
void wakeAround(btDiscreteDynamicsWorld& world, const Actor& a) {
    if (!a.object || a.kind == Actor::Kind::Trigger || a.kind == Actor::Kind::Controller) return;
    btVector3 lo, hi;
    a.object->getCollisionShape()->getAabb(a.object->getWorldTransform(), lo, hi);
    // Bodies at rest may stand slightly off the surface, so the box is widened by 5 cm on each
    // side to reach them.
    const btVector3 reach(0.05f, 0.05f, 0.05f);
    WakeSleepers cb;
    world.getBroadphase()->aabbTest(lo - reach, hi + reach, cb);
}

// The smaller creation index goes first, so both argument orders give one key: 7 and 3 become {3,
// 7}.
PairKey keyOf(const Collider* x, const Collider* y) {
    const uint64_t a = x->creationIndex(), b = y->creationIndex();
    return a < b ? PairKey{a, b} : PairKey{b, a};
}
}  // namespace physics_detail
using namespace physics_detail;

// ---- the Bullet world ----

/// Applies the pair table and the layer matrix to every broadphase pair at every step, so a change made
/// while a pair overlaps ends its contact at the next step.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* config, Physics& physics) : btCollisionDispatcher(config), physics_(physics) {
        // Bullet takes a plain function pointer, hence the static callback, which gets this object
        // back by casting the dispatcher it is handed.
        setNearCallback(&FilteringDispatcher::nearCallback);
    }
    // One collider pair that may touch is enough to let the two actors through; a compound's other
    // pairs are sorted out point by point afterwards. Empty slots, left by released colliders, are
    // skipped.
    bool allowed(const Actor& a, const Actor& b) const {
        for (Collider* x : a.colliders)
            for (Collider* y : b.colliders)
                if (x && y && !physics_.keptApart(x, a.attached, y, b.attached)) return true;
        return false;
    }

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        auto& self = static_cast<FilteringDispatcher&>(dispatcher);
        const Actor* a = actorOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        const Actor* b = actorOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        if (!a || !b || !self.allowed(*a, *b)) {
            // Contacts found in earlier steps stay in the cached manifolds, and the solver would
            // go on using them unless they are emptied here.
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
            // Bullet fills a removed slot with the last point. Counting down means that the point
            // moved in has already been checked.
            for (int j = m->getNumContacts() - 1; j >= 0; --j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                Collider* c0 = a0->colliderAt(pt.m_index0);
                Collider* c1 = a1->colliderAt(pt.m_index1);
                // A point whose collider has been released is dropped as well.
                if (!c0 || !c1 || physics_.keptApart(c0, a0->attached, c1, a1->attached)) m->removeContactPoint(j);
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
        // Two objects that are both not dynamic, such as a kinematic body and a wall, get no
        // Bullet pair and so no contact points.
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
    // Bullet keeps the bare pointer, so the filter must live as long as the pair cache uses it.
    world->getPairCache()->setOverlapFilterCallback(overlapFilter.get());
    world->setGravity(toBt(p.gravity()));
    // Bullet then refreshes the boxes of active objects only; whatever moves a sleeping or static
    // one has to update its box separately.
    world->setForceUpdateAllAabbs(false);
}

Physics::World::~World() {
    // Objects leave while the world, broadphase and dispatcher still exist, because remove uses
    // all three. The world goes before the parts it was built on.
    for (auto& [key, a] : actors) remove(*a);
    actors.clear();
    world.reset();
}

void Physics::World::add(Actor& a) {
    if (btRigidBody* rb = a.rigid()) {
        world->addRigidBody(rb, groupOf(a), btBroadphaseProxy::AllFilter);
        return;
    }
    // Colliders without a body never move by themselves. They live in the broadphase only (for pairs and
    // queries), out of the world's object list, so that the per-object passes of a step (boxes, islands,
    // kinematic states) cost nothing for them; a move by code updates the box itself (pushPose).
    btCollisionObject& o = *a.object;
    // Bullet skips a pair when neither side is active, so a resting body on a static collider
    // costs no contact work.
    o.setActivationState(ISLAND_SLEEPING);
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // The object is stored as the proxy's client pointer, which the filters and callbacks above
    // cast back to find its actor.
    o.setBroadphaseHandle(broadphase.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, groupOf(a),
                                                 btBroadphaseProxy::AllFilter, dispatcher.get()));
}

void Physics::World::remove(Actor& a) {
    if (!a.object) return;
    // Must come before the removal, while the object's pose and shape can still tell which
    // sleepers are near.
    wakeAround(*world, a);
    if (btRigidBody* rb = a.rigid()) {
        world->removeRigidBody(rb);
        return;
    }
    if (btBroadphaseProxy* proxy = a.object->getBroadphaseHandle()) {
        // Cached pairs hold contact data that names this object, so they go before the proxy does.
        // With the handle cleared, a second call skips this block.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
        broadphase.destroyProxy(proxy, dispatcher.get());
        a.object->setBroadphaseHandle(nullptr);
    }
}

// ---- Physics ----

Physics::Physics(Context& ctx) : System(ctx), notices_(std::make_unique<Notices>()) {
    // Every layer starts out colliding with every layer.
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
    // The dispatcher refers back to this object and its filter tables, so the worlds are taken
    // down before the members are destroyed.
    world_.reset();
    destroyWorld2D();
}

// ---- layers ----

int Physics::layerIndex(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

std::string Physics::layerName(int index) const {
    if (index < 0 || index >= kLayerCount) return {};
    return layerNames_[index];
}

// A layer is named once: repeating the same name is silently accepted, while a different one is
// refused with a warning.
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

// Names that no layer has are skipped without a warning, so a list of unknown names gives 0.
// Layers 0 and 4 give 1 + 16 = 17.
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
    // Both rows are written to keep the matrix symmetric, which lets layersCollide read just one.
    // For layers 2 and 5 that is bit 5 of row 2 and bit 2 of row 5.
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

bool Physics::layersCollide(int a, int b) const {
    // An index out of range collides with nothing, so keptApart holds such a collider apart from
    // the others.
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
    // The list stays sorted and free of duplicates: the position found serves both as the place to
    // insert and as the entry to erase. isIgnoring relies on that order for its binary search.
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
    // Finds the bodies by walking up the parents. Code that already knows them calls keptApart
    // directly and saves the walk for each contact point.
    return keptApart(a, a->attachedBody(), b, b->attachedBody());
}

bool Physics::keptApart(const Collider* a, const RigidBody* bodyA, const Collider* b, const RigidBody* bodyB) const {
    if (a == b) return true;
    // Colliders of one body never meet each other. The null test matters: two colliders without a
    // body must not count as sharing one.
    if (bodyA && bodyA == bodyB) return true;
    if (!layersCollide(a->object().layer(), b->object().layer())) return true;
    return !ignoredPairs_.empty() && isIgnoring(a, b);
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
        // A sleeping body would not respond to the new gravity until something else woke it.
        rb->activate(true);
    }
}

// ---- registries ----

void Physics::registerCollider(Collider* c) {
    // The flag survives disabling, so enabling again does not add a second entry. Sorting by
    // creation index keeps the order independent of when colliders were enabled.
    if (!c->registered_) {
        c->registered_ = true;
        colliders_.insert(std::upper_bound(colliders_.begin(), colliders_.end(), c,
                                           [](const Collider* x, const Collider* y) {
                                               return x->creationIndex() < y->creationIndex();
                                           }),
                          c);
    }
    // Needed on a repeated enable too, as the collider has to come back into the world.
    colliderChanged(*c);
}

void Physics::colliderLeaving(Collider* c) {
    colliderChanged(*c);
    endPairsOf(c->creationIndex());
}

void Physics::releaseCollider(Collider* c) {
    // Numbers are recorded because the pointer is about to become invalid. The second key is the
    // actor last built with this collider, which may be a body's compound rather than its own
    // object.
    changedKeys_.push_back(c->creationIndex());
    changedKeys_.push_back(c->actorKey_);
    const uint64_t idx = c->creationIndex();
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), idx,
                               [](const Collider* x, uint64_t i) { return x->creationIndex() < i; });
    if (at != colliders_.end() && *at == c) colliders_.erase(at);
    // Ignored pairs last until they are lifted or one of the two colliders is released, not just
    // disabled.
    ignoredPairs_.erase(std::remove_if(ignoredPairs_.begin(), ignoredPairs_.end(),
                                       [&](const PairKey& k) { return k.first == idx || k.second == idx; }),
                        ignoredPairs_.end());
    // Only the collision object built with it can still name it.
    if (Actor* a = world_->find(c->actorKey_))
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
    // A new body may take over colliders on its object and below, so the grouping into actors has
    // to be worked out again.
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
    // The index goes first: it points at the actor, and erasing the map entry destroys it.
    unindexActor(*it->second);
    world_->remove(*it->second);
    world_->actors.erase(it);
}

void Physics::releaseBody(RigidBody* b) {
    structureDirty_ = true;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    // All actors are searched, because one can be attached to the body without being the body's
    // own. The actors stay for now with null pointers, which is why the step tests a.body before
    // using it.
    for (auto& [key, a] : world_->actors) {
        if (a->body == b) a->body = nullptr;
        if (a->attached == b) a->attached = nullptr;
    }
}

std::vector<Ref<Collider>> Physics::collidersIn(Object* object) const {
    std::vector<Ref<Collider>> out;
    if (!object || !object->alive()) {
        context().log().warning("Colliders asked of a destroyed object: none returned");
        return out;
    }
    // Pre-order: the object itself, then its active descendants in child order.
    std::function<void(const Object*, bool)> walk = [&](const Object* o, bool isRoot) {
        // The starting object is taken even when inactive, whereas an inactive descendant cuts off
        // its whole branch.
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
    // Goes through the context's components and not the registry, so colliders that were never
    // enabled are included.
    for (Component* c : context().components())
        if (c->alive())
            if (auto* col = dynamic_cast<Collider*>(c)) out.push_back(col);
    return out;
}

void* Physics::bulletBody(const RigidBody* b) {
    if (!b || !b->alive()) return nullptr;
    // Without this a body enabled just now would have no actor yet, and the caller would get
    // nullptr.
    sync();
    Actor* a = world_->find(b->creationIndex());
    if (!a || a->kind != Actor::Kind::Body) return nullptr;
    return a->rigid();
}

void* Physics::backendWorld() {
    sync();
    // Cast to the base before the type is lost: the receiver must cast the void pointer back to
    // btCollisionWorld and nothing else.
    return static_cast<btCollisionWorld*>(world_->world.get());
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
            // Whichever half was not requested is filled from the present transform, so a move
            // alone keeps the rotation and the other way round.
            const Vec3 p = pd.hasMove ? pd.movePosition : a.body->transform().position();
            const Quat q = pd.hasRotate ? pd.moveRotation : a.body->transform().rotation();
            pd.hasMove = pd.hasRotate = false;
            // The push below turns this into a kinematic body's velocity; a dynamic body keeps its own.
            a.body->transform().setPositionAndRotation(p, q);
        }
    }
    // The moves above changed transforms, and the Bullet bodies have to take them over before
    // forces and the simulation.
    sync();
    for (Actor* ap : bodyActors_) {
        Actor& a = *ap;
        if (!a.body) continue;
        btRigidBody* rb = a.rigid();
        RigidBody::Pending& pd = a.body->pending_;
        a.startVelocity = fromBt(rb->getLinearVelocity());
        if (a.dynamic()) {
            // Force is divided by mass, acceleration is not: force 10 on mass 2 plus acceleration
            // 1 gives (5 + 1) * 0.02 = 0.12 m/s.
            const Vec3 dv = (pd.force / a.body->mass_ + pd.acceleration) * kStep;
            // The world-space inertia depends on the current rotation, which may just have been
            // set, and the next line reads it.
            rb->updateInertiaTensor();
            const btVector3 dw = (rb->getInvInertiaTensorWorld() * toBt(pd.torque) + toBt(pd.angularAcceleration)) * kStep;
            // One overflowing part drops both the linear and the angular change, so that no
            // non-finite number enters the solver.
            if (!dv.isFinite() || !fromBt(dw).isFinite()) {
                context().log().warning(format("Forces on {0} dropped: they overflow to a non-finite velocity change",
                                               a.body->object().name()));
            } else if (dv != Vec3::zero() || !dw.isZero()) {
                // The factors scale the change per axis, so an axis with factor 0 gains no speed.
                rb->setLinearVelocity(rb->getLinearVelocity() + toBt(dv) * rb->getLinearFactor());
                rb->setAngularVelocity(rb->getAngularVelocity() + dw * rb->getAngularFactor());
                rb->activate(true);
            }
        }
        // Forces last for one step. Kinematic bodies have theirs dropped unused.
        pd.force = pd.acceleration = pd.torque = pd.angularAcceleration = Vec3::zero();
        // A body awake now may move in the step even if it falls asleep at its end (and is not written back).
        if (a.dynamic() && rb->isActive()) w.moved(a);
    }

    // With zero substeps Bullet takes exactly one step of the given length and neither saves up
    // time nor interpolates.
    w.world->stepSimulation(kStep, 0, kStep);

    for (Actor* ap : bodyActors_) {
        Actor& a = *ap;
        if (!a.body) continue;
        btRigidBody* rb = a.rigid();
        if (a.kinematic) {
            // Read again after the step for a kinematic body; a dynamic one keeps the value from
            // before forces and contacts.
            a.startVelocity = fromBt(rb->getLinearVelocity());
            continue;
        }
        if (!rb->isActive()) continue;
        // Dividing slows the body without ever turning it round, however large the damping: 5
        // divides by 1.1 and 100 by 3, where a factor of 1 - 100 * 0.02 would be -1.
        btVector3 v = rb->getLinearVelocity() / (1.0f + a.body->linearDamping_ * kStep);
        btVector3 wv = rb->getAngularVelocity() / (1.0f + a.body->angularDamping_ * kStep);
        const float speed = wv.length();
        // The whole vector is scaled, so the spin axis stays the same: speed 14 with a limit of 7
        // is halved.
        if (speed > a.body->maxAngularSpeed_) wv *= a.body->maxAngularSpeed_ / speed;
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(wv);
        // Bullet's pose sits at the centre of mass, so step back to the object's origin. With the
        // centre at (0,1,0) and no rotation, a Bullet position of y = 3 puts the object at y = 2.
        const btTransform pose = rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-a.body->centerOfMass_));
        if (!fromBt(pose.getOrigin()).isFinite() || !fromBt(pose.getRotation()).isFinite() || !fromBt(v).isFinite() ||
            !fromBt(wv).isFinite()) {
            // A speed beyond float range: the body stops where it last was rather than carry the overflow on.
            context().log().warning(format("{0} stopped: its motion left the range of finite numbers", a.body->object().name()));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->setWorldTransform(toBt(a.objectPosition, a.objectRotation) *
                                  btTransform(btQuaternion::getIdentity(), toBt(a.body->centerOfMass_)));
            // Bullet keeps this second pose apart from the first, and it could still hold the
            // overflow.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            w.moved(a);
            continue;
        }
        Transform& t = a.body->transform();
        t.setPositionAndRotation(fromBt(pose.getOrigin()), fromBt(pose.getRotation()));
        // Read back from the transform, so the stored pose is what the transform reports and not
        // Bullet's own numbers. The recovery above returns the body to it.
        a.objectPosition = t.position();
        a.objectRotation = t.rotation();
        w.moved(a);
    }
    // Writing the poses back also moved the objects below the bodies, and their colliders have to
    // follow.
    sync();
    // Bullet worked out the boxes before moving the bodies; queries made after the step need them
    // at the final poses.
    w.world->updateAabbs();
    step2D();
    // Comes last, so that receivers see the finished 3D and 2D step.
    deliverNotices();
}

void Physics::sceneUnloaded() {
    // Bodies kept across the load carry their velocities into the new world.
    for (auto& [key, a] : world_->actors)
        if (a->dynamic() && a->body) {
            // The velocities live in Bullet while the world runs and would be lost with it, so
            // they are copied out before it is replaced.
            a->body->velocity_ = fromBt(a->rigid()->getLinearVelocity());
            a->body->angularVelocity_ = fromBt(a->rigid()->getAngularVelocity());
        }
    world_ = std::make_unique<World>(*this);
    // The index still points at the old world's actors, which have just been destroyed.
    indexActors();
    destroyWorld2D();
    makeWorld2D();
    structureDirty_ = true;
}

void Physics::hashState(uint64_t& hash) const {
    mix(hash, stepCount_);
    for (const auto& [key, a] : world_->actors) {
        if (a->kind != Actor::Kind::Body) continue;
        // The key ties the velocities to their body, so two bodies that swap speeds change the
        // hash. Poses are not mixed in here.
        mix(hash, key);
        const btRigidBody* rb = a->rigid();
        mixVec(hash, rb->getLinearVelocity());
        mixVec(hash, rb->getAngularVelocity());
    }
    hash2D(hash);
}

}  // namespace engine
