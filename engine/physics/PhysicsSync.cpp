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
            c->attachedBody() != a->attached ||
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
    RigidBody* attached = nullptr;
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
        x.attached = c->attachedBody();
        pushIndex(x.signature, x.attached ? x.attached->creationIndex() : ~0ull);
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
        a.attached = x.attached;
        a.colliders = x.colliders;
        for (Collider* c : a.colliders) c->actorKey_ = key;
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
        w.moved(a);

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
    w.moved(a);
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

}  // namespace engine
