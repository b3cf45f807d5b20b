// Physics: trigger and contact pairs of a step and their notices.
#include <algorithm>
#include <map>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

// ---- triggers and contacts ----

void Physics::gatherTriggerPairs(std::map<PairKey, PairRecord>& out) {
    World& w = *world_;
    for (Actor* ap : triggerActors_) {
        Actor& a = *ap;
        Collider* t = a.colliders.front();
        if (!t) continue;
        // A pair whose two sides kept their stamps since the last test keeps its result.
        const bool unmoved = a.touchStamp == a.stamp;
        w.candidates.clear();
        w.touches.clear();
        w.touchChildren.clear();
        touchCandidates(*w.world, *a.object, w.candidates);
        for (Actor* o : w.candidates) {
            Actor::Touch entry{o->stamp, static_cast<uint32_t>(w.touchChildren.size()), 0};
            auto old = std::lower_bound(a.touches.begin(), a.touches.end(), o->stamp,
                                        [](const Actor::Touch& x, uint64_t s) { return x.otherStamp < s; });
            if (unmoved && old != a.touches.end() && old->otherStamp == o->stamp)
                w.touchChildren.insert(w.touchChildren.end(), a.touchChildren.begin() + old->first,
                                       a.touchChildren.begin() + old->first + old->count);
            else
                touchingChildren(*w.world, *a.object, *o->object, w.touchChildren);
            entry.count = static_cast<uint32_t>(w.touchChildren.size()) - entry.first;
            w.touches.push_back(entry);
            for (uint32_t i = entry.first; i < entry.first + entry.count; ++i) {
                Collider* other = o->colliderAt(w.touchChildren[i]);
                if (!other || suppressedPair(t, other)) continue;
                const PairKey k = keyOf(t, other);
                if (out.count(k)) continue;
                out.emplace(k, recordOf(*t, *other));
            }
        }
        std::sort(w.touches.begin(), w.touches.end(),
                  [](const Actor::Touch& x, const Actor::Touch& y) { return x.otherStamp < y.otherStamp; });
        a.touches.swap(w.touches);
        a.touchChildren.swap(w.touchChildren);
        a.touchStamp = a.stamp;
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
