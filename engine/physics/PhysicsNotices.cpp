// Physics: trigger and contact pairs of a step and their notices.
#include <algorithm>
#include <map>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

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
