// Physics: mirroring the scene into the Bullet world (actors built from colliders and bodies, poses pushed).
#include <algorithm>
#include <map>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

// ---- sync ----

void Physics::sync() {
    // Queries call this each time, so the common case of an unchanged scene must cost no more than
    // these three checks.
    if (!structureDirty_ && changedKeys_.empty() && context().transformEpoch() == seenEpoch_) return;
    seenEpoch_ = context().transformEpoch();
    // Only what moved is pushed and only what changed is rebuilt; a full pass runs after other structural
    // changes (bodies, a scene load), or when too much moved to list.
    movedScratch_.clear();
    if (!context().takeMovedObjects(movedScratch_)) structureDirty_ = true;
    // The queue still holds duplicates here, as colliderChanged adds two or three keys per change.
    // With 400 actors, more than 164 queued keys tip the balance to a full pass.
    if (changedKeys_.size() > 64 + world_->actors.size() / 4) structureDirty_ = true;
    // Rebuilding comes before poses are collected, so posesDue_ cannot hold an actor that this
    // step destroys.
    if (!structureDirty_ && !changedKeys_.empty()) rebuildChanged();
    posesDue_.clear();
    if (!structureDirty_)
        for (const Ref<Object>& r : movedScratch_)
            if (const Object* o = r.get()) collectMoved(*o, *o);
    // The flags are cleared before the full pass as well, while these actors still exist;
    // rebuildActors may destroy some of them.
    for (Actor* a : posesDue_) a->poseDue = false;
    if (!structureDirty_) {
        for (Actor* a : posesDue_) pushPose(*a);
        return;
    }
    rebuildActors();
    // The rebuild leaves actors with an unchanged signature where they were, so they still need
    // their new poses. Freshly built ones already have theirs and leave pushPose early.
    pushPoses();
    structureDirty_ = false;
    changedKeys_.clear();
}

// Here root is the object that moved and o the one being visited below it. The poseDue flag keeps
// an actor from being listed twice when several of its objects, or nested moved objects, lead to
// it.
void Physics::collectMoved(const Object& root, const Object& o) {
    World& w = *world_;
    auto due = [&](Actor* a) {
        if (a && !a->poseDue) {
            a->poseDue = true;
            posesDue_.push_back(a);
        }
    };
    // A live body or collider is always in its registry, which is sorted by creation index: a look-up there
    // tells the physics components of a moved object apart from the rest without a cast for each of the rest.
    auto registered = [](const auto& registry, const Component* comp) {
        auto it = std::lower_bound(registry.begin(), registry.end(), comp->creationIndex(),
                                   [](const auto* x, uint64_t index) { return x->creationIndex() < index; });
        // lower_bound stops at the next higher index when the component is absent, so the pointers
        // must be compared as well.
        return it != registry.end() && static_cast<const Component*>(*it) == comp;
    };
    for (const auto& comp : o.components()) {
        if (comp->isBehaviour() || !comp->isLive()) continue;
        if (registered(bodies_, comp.get())) {
            due(w.find(comp->creationIndex()));
            continue;
        }
        if (!registered(colliders_, comp.get())) continue;
        auto* c = static_cast<Collider*>(comp.get());
        // A collider with its own collision object is keyed by its own index; failing that, it
        // should be part of its attached body's actor.
        Actor* a = w.find(c->creationIndex());
        if (!a)
            if (RigidBody* body = c->attachedBody()) a = w.find(body->creationIndex());
        size_t slot = 0;
        // If the collider is not in the actor, slot equals the list's size, which the next test
        // treats as a reason to rebuild.
        if (a) slot = static_cast<size_t>(std::find(a->colliders.begin(), a->colliders.end(), c) - a->colliders.begin());
        // Not in the world (an unusable shape a new scale may mend), scaled, or moved within its body: rebuild.
        if (!a || slot >= a->colliders.size() || a->scales[slot] != c->transform().lossyScale() ||
            c->attachedBody() != a->attached ||
            (a->kind == Actor::Kind::Body && a->body && &a->body->object() != &o &&
             !a->body->object().isSelfOrDescendantOf(&root))) {
            // A collider that moved without its body has a new local pose, which is fixed when the
            // shape is built. Moving a door below a car body starts at the door, and the car is
            // not under it, so a rebuild follows; moving the car carries both, and a new pose is
            // enough.
            structureDirty_ = true;
            return;
        }
        due(a);
    }
    for (const Object* child : o.children()) {
        // Once a full pass is due it covers the whole world, so walking further would gain
        // nothing.
        if (structureDirty_) return;
        collectMoved(root, *child);
    }
}

/// What one collision object should be built from: gathered from the registries, compared with the built one
/// by its signature.
struct WantedActor {
    Actor::Kind kind = Actor::Kind::Static;
    // Set for the Body kind and for a trigger with a live attached body; null for the other kinds.
    RigidBody* body = nullptr;
    // The first collider's attached body even if that body is not live, so that a change of
    // attachment shows in the signature.
    RigidBody* attached = nullptr;
    // The colliders, geometries and locals run in step: entry i of each describes the same
    // collider, and becomes child i of a compound.
    std::vector<Collider*> colliders;
    std::vector<ColliderGeometry> geometries;
    std::vector<btTransform> locals;
    std::vector<uint32_t> signature;
};

/// Where a live collider goes: its own collision object or its attached body's.
struct ColliderPlace {
    Collider* collider = nullptr;
    ColliderGeometry geometry;
    Actor::Kind kind = Actor::Kind::Static;
    // Creation index of the collider, or of its body when the collider is merged into the body's
    // shape.
    uint64_t key = 0;
    RigidBody* body = nullptr;  // its live attached body
};

namespace {

/// False when the collider has no usable shape.
bool classify(Collider& c, ColliderPlace& p) {
    p.collider = &c;
    if (!colliderGeometry(c, p.geometry)) return false;
    p.body = c.attachedBody();
    // Below a body that is not live, an ordinary collider is treated as static geometry.
    if (p.body && !p.body->isLive()) p.body = nullptr;
    p.key = c.creationIndex();
    // The order of these tests matters. Controllers, meshes and triggers get their own collision
    // object even below a live body; only what is left is merged into the body.
    if (dynamic_cast<CharacterController*>(&c))
        p.kind = Actor::Kind::Controller;
    else if (p.geometry.type == ColliderGeometry::Type::Mesh)
        p.kind = Actor::Kind::Mesh;
    else if (c.isTrigger())
        p.kind = Actor::Kind::Trigger;
    else if (p.body) {
        p.kind = Actor::Kind::Body;
        p.key = p.body->creationIndex();
    } else
        p.kind = Actor::Kind::Static;
    return true;
}

}  // namespace

void Physics::wantBody(WantedActor& x, RigidBody& b) const {
    x.kind = Actor::Kind::Body;
    x.body = &b;
    // The body's part must come first in the signature, before any collider is added, or equal
    // states would compare as different. Velocities are left out, so a body in motion is not
    // rebuilt for moving.
    x.signature.push_back(b.revision_);
    x.signature.push_back(b.kinematic_ ? 1 : 0);
    x.signature.push_back(bits(b.mass_));
    pushVec(x.signature, b.centerOfMass_);
}

void Physics::wantCollider(WantedActor& x, const ColliderPlace& place) const {
    Collider& c = *place.collider;
    const ColliderGeometry& g = place.geometry;
    const Actor::Kind kind = place.kind;
    RigidBody* body = place.body;
    btTransform local = btTransform::getIdentity();
    if (kind == Actor::Kind::Body) {
        Vec3 p;
        Quat r;
        relativePose(c.object(), body->object(), g.rawCenter, p, r);
        // Bullet puts a body's origin at its centre of mass, so child shapes are shifted by it: a
        // collider 1 unit above the body, with the centre of mass at 0.25, sits at 0.75.
        local = toBt(p - body->centerOfMass_, r);
    } else {
        x.kind = kind;
        x.body = kind == Actor::Kind::Trigger ? body : nullptr;
    }
    x.attached = c.attachedBody();
    // The value ~0ull stands for no attached body.
    pushIndex(x.signature, x.attached ? x.attached->creationIndex() : ~0ull);
    x.colliders.push_back(&c);
    x.geometries.push_back(g);
    x.locals.push_back(local);
    pushIndex(x.signature, c.creationIndex());
    x.signature.push_back(c.shapeRevision_);
    x.signature.push_back(static_cast<uint32_t>(c.object().layer()));
    // Scale is part of the signature because it is built into the shape; a pose push cannot apply
    // it.
    pushVec(x.signature, c.transform().lossyScale());
    pushVec(x.signature, fromBt(local.getOrigin()));
    pushQuat(x.signature, fromBt(local.getRotation()));
    x.signature.push_back(static_cast<uint32_t>(kind));
}

// Works out for one key what rebuildActors works out for the whole scene. Both must append in the
// same order, or an unchanged actor would look changed and be rebuilt.
bool Physics::wantedFor(uint64_t key, WantedActor& x) const {
    auto byIndex = [](const auto* item, uint64_t i) { return item->creationIndex() < i; };
    auto b = std::lower_bound(bodies_.begin(), bodies_.end(), key, byIndex);
    if (b != bodies_.end() && (*b)->creationIndex() == key) {
        RigidBody& body = **b;
        if (!body.isLive()) return false;
        wantBody(x, body);
        // Its colliders are the live ones below it whose nearest body it is, in creation order.
        std::vector<Collider*> found = body.object().getAllInChildren<Collider>(true);
        // Creation order matches the order of the colliders_ registry, which the full pass
        // follows.
        std::sort(found.begin(), found.end(), [](const Collider* p, const Collider* q) { return p->creationIndex() < q->creationIndex(); });
        for (Collider* c : found) {
            ColliderPlace place;
            if (c->registered_ && c->isLive() && classify(*c, place) && place.key == key) wantCollider(x, place);
        }
        // A live body without colliders still gets an actor.
        return true;
    }
    auto c = std::lower_bound(colliders_.begin(), colliders_.end(), key, byIndex);
    if (c == colliders_.end() || (*c)->creationIndex() != key || !(*c)->isLive()) return false;
    ColliderPlace place;
    // A collider merged into a body has the body's key, so its own key wants nothing. If collider
    // 12 joins body 7, key 12 drops its old static actor and key 7 rebuilds the body.
    if (!classify(**c, place) || place.key != key) return false;
    wantCollider(x, place);
    return true;
}

// True means the actor stands as it is. On false it has left the world and the index lists, and
// the caller must still erase its map entry, which owns it.
bool Physics::keepActor(Actor& a, const WantedActor* wanted) {
    if (wanted && wanted->signature == a.signature && wanted->kind == a.kind) return true;
    // Dropped or built anew: bodies keep their velocities.
    if (a.kind == Actor::Kind::Body && a.body) {
        btRigidBody* rb = a.rigid();
        const bool stays = wanted && wanted->kind == Actor::Kind::Body;
        // Velocity is carried over only if the body was dynamic and stays so; placeActor gives it
        // to the new rigid body. A dropped body, or one that is or becomes kinematic, is reset to
        // rest.
        if (stays && a.kinematic == a.body->kinematic_ && !a.kinematic) {
            a.body->velocity_ = fromBt(rb->getLinearVelocity());
            a.body->angularVelocity_ = fromBt(rb->getAngularVelocity());
        } else {
            a.body->velocity_ = Vec3::zero();
            a.body->angularVelocity_ = Vec3::zero();
        }
    }
    // The index lists hold bare pointers, so the actor has to leave them before it is destroyed.
    unindexActor(a);
    world_->remove(a);
    return false;
}

void Physics::rebuildActors() {
    World& w = *world_;
    // Bodies are entered before colliders, so that each body's signature starts with its own
    // fields.
    std::map<uint64_t, WantedActor> wanted;
    for (RigidBody* b : bodies_)
        if (b->isLive()) wantBody(wanted[b->creationIndex()], *b);
    for (Collider* c : colliders_) {
        ColliderPlace place;
        if (c->isLive() && classify(*c, place)) wantCollider(wanted[place.key], place);
    }
    for (auto it = w.actors.begin(); it != w.actors.end();) {
        auto wi = wanted.find(it->first);
        if (keepActor(*it->second, wi == wanted.end() ? nullptr : &wi->second))
            ++it;
        else
            it = w.actors.erase(it);
    }
    for (auto& [key, x] : wanted)
        if (!w.find(key)) buildActor(key, x);
    indexActors();
}

// Just queues keys; the work waits for the next sync, so many edits in between cost one rebuild.
void Physics::colliderChanged(Collider& c) {
    // Its own collision object, the one it was last built into, and its body's.
    changedKeys_.push_back(c.creationIndex());
    changedKeys_.push_back(c.actorKey_);
    if (RigidBody* b = c.attachedBody()) changedKeys_.push_back(b->creationIndex());
}

void Physics::rebuildChanged() {
    World& w = *world_;
    std::sort(changedKeys_.begin(), changedKeys_.end());
    // A standalone collider queues the same key twice, so duplicates are removed to handle each
    // key once.
    changedKeys_.erase(std::unique(changedKeys_.begin(), changedKeys_.end()), changedKeys_.end());
    for (uint64_t key : changedKeys_) {
        if (key == ~0ull) continue;
        WantedActor x;
        const bool want = wantedFor(key, x);
        auto it = w.actors.find(key);
        if (it != w.actors.end()) {
            // An edit that ends in the same signature, such as a change made and undone, costs no
            // rebuild.
            if (keepActor(*it->second, want ? &x : nullptr)) continue;
            // The old entry must go first, because emplace in buildActor does not replace an
            // existing key.
            w.actors.erase(it);
        }
        if (want) buildActor(key, x);
    }
    changedKeys_.clear();
}

namespace {
btCollisionShape* buildShape(Actor& a, const WantedActor& x) {
    if (a.kind == Actor::Kind::Mesh) {
        auto* mesh = static_cast<MeshCollider*>(a.colliders.front());
        const Vec3 s = mesh->transform().lossyScale();
        for (const Vec3& v : mesh->vertices()) {
            // Scale goes straight into the vertices, so the mesh object's own transform carries
            // just position and rotation. Vertex (1, 2, 3) at scale 2 is stored as (2, 4, 6).
            const Vec3 sv = Vec3::scale(v, s);
            a.meshVertices.push_back(sv.x);
            a.meshVertices.push_back(sv.y);
            a.meshVertices.push_back(sv.z);
        }
        a.meshIndices = mesh->indices();
        // Bullet reads these arrays in place and makes no copy, so they live in the actor and must
        // not be resized while the shape exists. Twelve indices give a count of 4 triangles.
        a.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(a.meshIndices.size() / 3), a.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(a.meshVertices.size() / 3), a.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
        a.shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(a.meshArray.get(), true));
        return a.shapes.back().get();
    }
    for (const ColliderGeometry& g : x.geometries) a.shapes.push_back(makeConvex(g));
    // A single shape at the origin needs no compound around it. This reads the actor's locals, so
    // they must be filled in before the call.
    if (a.shapes.size() == 1 && isIdentity(a.locals.front())) return a.shapes.front().get();
    // With no colliders this becomes an empty compound, which gives a bare body a shape to hold.
    a.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(a.shapes.size()));
    for (size_t i = 0; i < a.shapes.size(); ++i) a.compound->addChildShape(a.locals[i], a.shapes[i].get());
    return a.compound.get();
}
}  // namespace

// Takes the signature out of x, so x cannot be used to build a second actor.
void Physics::buildActor(uint64_t key, WantedActor& x) {
    World& w = *world_;
    auto actor = std::make_unique<Actor>();
    Actor& a = *actor;
    a.kind = x.kind;
    a.key = key;
    a.body = x.body;
    a.attached = x.attached;
    a.colliders = x.colliders;
    for (Collider* c : a.colliders) c->actorKey_ = key;
    for (Collider* c : a.colliders) a.scales.push_back(c->transform().lossyScale());
    a.locals = x.locals;
    a.signature = std::move(x.signature);
    // Stays false for a controller, although Bullet is told that it is kinematic, so pushPose
    // moves controllers by teleport.
    a.kinematic = x.kind == Actor::Kind::Body && x.body->kinematic_;
    // An actor without colliders does not count as all triggers.
    a.allTriggers = !a.colliders.empty();
    for (Collider* c : a.colliders) {
        // One bit per layer in use: colliders on layers 0 and 3 give 9.
        a.layers |= 1u << c->object().layer();
        if (!c->isTrigger()) a.allTriggers = false;
    }
    btCollisionShape* shape = buildShape(a, x);
    // Bullet holds one friction and one restitution per object, so the first collider decides for
    // the whole body.
    const Collider* first = a.colliders.empty() ? nullptr : a.colliders.front();
    const float friction = first ? first->friction() : 0.6f;
    const float bounce = first ? first->bounciness() : 0.0f;

    if (a.kind == Actor::Kind::Body || a.kind == Actor::Kind::Controller) {
        const bool kinematic = a.kind == Actor::Kind::Controller || a.kinematic;
        const float mass = kinematic ? 0.0f : x.body->mass_;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            // An empty compound has no extent to derive inertia from, so a stand-alone value is
            // used: a mass of 5 gives 0.5 about each axis.
            if (a.shapes.empty())
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        // No motion state is given, so poses are written to the object directly by placeActor and
        // pushPose.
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
    // The actor is held by unique_ptr, so this address stays valid when ownership passes to the
    // map below.
    a.object->setUserPointer(&a);
    w.moved(a);
    // The pose is set before the object joins the world, so that it does not enter at the origin.
    placeActor(a, x);
    w.add(a);
    // Adding a rigid body to a Bullet dynamics world can overwrite its gravity, so its settings
    // are applied again afterwards.
    if (btRigidBody* rb = a.rigid(); rb && a.kind == Actor::Kind::Body) configureBody(*rb, *x.body, gravity_);
    wakeAround(*w.world, a);
    indexActor(a);
    w.actors.emplace(key, std::move(actor));
}

void Physics::placeActor(Actor& a, const WantedActor& x) {
    // The first pose is a teleport.
    btTransform frame;
    if (a.kind == Actor::Kind::Body) {
        const Transform& t = x.body->transform();
        // What is stored is the scene object's pose, without the centre of mass, so pushPose can
        // compare it directly with the transform. A body at height 2 with its centre of mass at
        // 0.5 stores 2, while Bullet's frame is at 2.5.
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
            // An axis whose factor is 0 starts at rest, whatever velocity was stored.
            rb->setLinearVelocity(toBt(x.body->velocity_) * rb->getLinearFactor());
            rb->setAngularVelocity(toBt(x.body->angularVelocity_) * rb->getAngularFactor());
        }
    }
}

void Physics::indexActor(Actor& a) {
    std::vector<Actor*>* list = a.kind == Actor::Kind::Body ? &bodyActors_ : a.kind == Actor::Kind::Trigger ? &triggerActors_ : nullptr;
    if (!list) return;
    // Inserting at the upper bound keeps the list sorted by key, which the binary search in
    // unindexActor needs.
    list->insert(std::upper_bound(list->begin(), list->end(), a.key, [](uint64_t k, const Actor* x) { return k < x->key; }), &a);
}

void Physics::unindexActor(Actor& a) {
    for (std::vector<Actor*>* list : {&bodyActors_, &triggerActors_}) {
        auto it = std::lower_bound(list->begin(), list->end(), a.key, [](const Actor* x, uint64_t k) { return x->key < k; });
        // The search can stop at another actor, so the pointer is checked before erasing.
        if (it != list->end() && *it == &a) list->erase(it);
    }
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
        // Kinds other than Body are keyed by their collider's own index, so they hold exactly one
        // collider and front is valid.
        Collider* c = a.colliders.front();
        ColliderGeometry g;
        if (!c || !colliderGeometry(*c, g)) return;
        colliderWorldPose(*c, g, pos, rot);
    }
    // An unchanged pose ends here, so sleeping bodies are not woken for nothing.
    if (pos == a.objectPosition && rot == a.objectRotation) return;
    a.objectPosition = pos;
    a.objectRotation = rot;
    w.moved(a);
    btTransform frame = toBt(pos, rot);
    if (a.kind == Actor::Kind::Body) frame = frame * btTransform(btQuaternion::getIdentity(), toBt(a.body->centerOfMass_));
    const bool fixed = a.kind == Actor::Kind::Static || a.kind == Actor::Kind::Mesh;
    // Fixed geometry wakes its surroundings twice: here at the old place, so a body asleep on a
    // floor falls when the floor leaves, and again after the move for bodies at the new place.
    if (fixed) wakeAround(*w.world, a);
    a.object->setWorldTransform(frame);
    // A kinematic body keeps its previous pose as the interpolation pose: Bullet turns the displacement
    // into the velocity that pushes dynamic bodies. Everything else teleports.
    if (!a.kinematic) a.object->setInterpolationWorldTransform(frame);
    // A sleeping dynamic body would otherwise stay asleep at its new place, even in mid-air.
    if (a.dynamic()) a.rigid()->activate(true);
    // The bounds have to follow the new transform before the second wake, and before later queries
    // search the broadphase.
    w.world->updateSingleAabb(a.object.get());
    if (fixed) wakeAround(*w.world, a);
}

}  // namespace engine
