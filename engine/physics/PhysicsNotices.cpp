// Physics: trigger and contact pairs of a step and their notices.
#include <algorithm>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

// ---- this step's pairs ----

void Physics::gatherTriggerPairs(std::vector<FoundPair>& out) {
    // The candidate and touch lists in w are scratch buffers shared by every trigger actor in this
    // loop, so their content counts only until the next actor clears them.
    World& w = *world_;
    for (Actor* ap : triggerActors_) {
        Actor& a = *ap;
        Collider* t = a.colliders.front();
        // An actor whose first slot is empty is passed over before anything is cached, so its old
        // touches and stamp stay as they were.
        if (!t) continue;
        // A pair whose two sides kept their stamps since the last test keeps its result.
        const bool unmoved = a.touchStamp == a.stamp;
        w.candidates.clear();
        w.touches.clear();
        w.touchChildren.clear();
        touchCandidates(*w.world, *a.object, w.candidates);
        for (Actor* o : w.candidates) {
            // The entry marks a range in the shared child list: first is fixed before the children
            // are appended, count after. With 3 indices already stored and 2 added, it becomes
            // first 3, count 2.
            Actor::Touch entry{o->stamp, static_cast<uint32_t>(w.touchChildren.size()), 0};
            // The last touches are sorted by the other actor's stamp, so a binary search finds
            // them. Searching by stamp means a candidate whose stamp has changed finds no entry
            // and is tested afresh.
            auto old = std::lower_bound(a.touches.begin(), a.touches.end(), o->stamp,
                                        [](const Actor::Touch& x, uint64_t s) { return x.otherStamp < s; });
            // Both sides must be unchanged: unmoved answers for this actor, the equal stamp for
            // the other. A remembered miss is reused too, as a range of length zero, which spares
            // the shape test for close neighbours.
            if (unmoved && old != a.touches.end() && old->otherStamp == o->stamp)
                w.touchChildren.insert(w.touchChildren.end(), a.touchChildren.begin() + old->first,
                                       a.touchChildren.begin() + old->first + old->count);
            else
                touchingChildren(*w.world, *a.object, *o->object, w.touchChildren);
            entry.count = static_cast<uint32_t>(w.touchChildren.size()) - entry.first;
            w.touches.push_back(entry);
            // The cache holds child indices from before this filter, so colliderAt and keptApart
            // are asked again on each call, also for a reused result.
            for (uint32_t i = entry.first; i < entry.first + entry.count; ++i) {
                Collider* other = o->colliderAt(w.touchChildren[i]);
                if (!other || keptApart(t, a.attached, other, o->attached)) continue;
                out.push_back(FoundPair::of(t, &a, other, o));
            }
        }
        // The next call's lower_bound needs this order. Only the entries move; their first offsets
        // still point into the unsorted child list.
        std::sort(w.touches.begin(), w.touches.end(),
                  [](const Actor::Touch& x, const Actor::Touch& y) { return x.otherStamp < y.otherStamp; });
        // Swapping hands the new lists to the actor and leaves the old buffers as scratch, so
        // their memory is reused.
        a.touches.swap(w.touches);
        a.touchChildren.swap(w.touchChildren);
        // The stamp says which state of the actor the two lists belong to, so it must change
        // together with them.
        a.touchStamp = a.stamp;
    }
    // A trigger-trigger pair is found from both sides.
    std::sort(out.begin(), out.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
    // FoundPair::of gives both findings the same key, and the sort has put them side by side,
    // which is what unique needs.
    out.erase(std::unique(out.begin(), out.end(), [](const FoundPair& x, const FoundPair& y) { return x.key == y.key; }),
              out.end());
}

void Physics::gatherContactPairs(std::vector<FoundPair>& out) {
    btDispatcher* d = world_->world->getDispatcher();
    const int count = d->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two bodies are merely close, so one without points is no
        // contact.
        if (m->getNumContacts() == 0) continue;
        const Actor* a0 = actorOf(m->getBody0());
        const Actor* a1 = actorOf(m->getBody1());
        if (!a0 || !a1 || !(a0->dynamic() || a1->dynamic())) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = a0->colliderAt(pt.m_index0);
            Collider* c1 = a1->colliderAt(pt.m_index1);
            // The filter runs per point, not per manifold: a body may carry several colliders, and
            // two points of one manifold can belong to different pairs.
            if (!c0 || !c1 || c0->isTrigger() || c1->isTrigger() || keptApart(c0, a0->attached, c1, a1->attached)) continue;
            FoundPair f = FoundPair::of(c0, a0, c1, a1);
            const Vec3 n = fromBt(pt.m_normalWorldOnB);  // toward body 0
            // The point lies midway between the two surfaces, at x 1.1 for surfaces at 1.0 and
            // 1.2. The normal is turned to point toward the low collider, whichever body Bullet
            // put first.
            f.point = {(fromBt(pt.m_positionWorldOnA) + fromBt(pt.m_positionWorldOnB)) * 0.5f, f.low == c0 ? n : -n,
                       pt.getDistance()};
            out.push_back(f);
        }
    }
    // Points of one pair stay in the order Bullet keeps them.
    std::stable_sort(out.begin(), out.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
}

// ---- pair records ----

namespace {

template <class T>
void keep(Ref<T>& ref, T* target) {
    // Comparing first avoids building a new Ref for a pair that merely stays.
    if (ref.get() != target) ref = Ref<T>(target);
}

void keep(std::string& s, const std::string& value) {
    if (s != value) s = value;
}

/// What the side's collider looks like now, written over the last look without reallocating what is unchanged.
void refresh(PairSide& s, Collider& c, RigidBody* body) {
    Object& o = c.object();
    s.index = c.creationIndex();
    keep(s.collider, &c);
    keep(s.object, &o);
    keep(s.body, body);
    keep(s.snapshot.tag, o.tag());
    s.snapshot.layer = o.layer();
    keep(s.snapshot.objectName, o.name());
    keep(s.snapshot.rootTag, o.root()->tag());
    s.snapshot.isTrigger = c.isTrigger();
}

Vec3 startVelocity(const Actor& a, Collider& c) {
    if (a.kind == Actor::Kind::Body) return a.startVelocity;
    // The cast relies on an actor of kind Controller holding only CharacterController colliders.
    if (a.kind == Actor::Kind::Controller) return static_cast<CharacterController&>(c).velocity();
    return Vec3::zero();
}

}  // namespace

FoundPair FoundPair::of(Collider* x, const Actor* ax, Collider* y, const Actor* ay) {
    FoundPair f;
    // Ordering by creation index makes the key independent of the argument order: indices 7 and 4
    // give {4, 7} either way. The actors are swapped along with their colliders.
    const bool xLow = x->creationIndex() < y->creationIndex();
    f.low = xLow ? x : y;
    f.high = xLow ? y : x;
    f.lowActor = xLow ? ax : ay;
    f.highActor = xLow ? ay : ax;
    f.key = {f.low->creationIndex(), f.high->creationIndex()};
    return f;
}

namespace {
void refreshSnapshot(PairSide& s) {
    // Once the collider or its object is gone, the last snapshot stands, so an exit notice can
    // still describe it. The body comes from the record because no actor is at hand here.
    if (Collider* live = s.collider.get(); live && live->object().alive()) refresh(s, *live, s.body.get());
}
}  // namespace

namespace {
/// Matches this step's pairs (by key; a contact pair once per point) with the last step's.
void diffPairs(std::vector<PairRecord>& pairs, std::vector<FoundPair>& found, bool contacts, PairDiff& diff) {
    diff.next.clear();
    diff.ended.clear();
    diff.entered.clear();
    diff.stayed.clear();
    size_t i = 0, j = 0;
    // Both lists are sorted by key and merged in one pass. Old keys 1 and 3 against found keys 3
    // and 5 put 1 in ended, 3 in stayed and 5 in entered, and next comes out sorted for the
    // following step.
    while (i < pairs.size() || j < found.size()) {
        if (j == found.size() || (i < pairs.size() && pairs[i].key() < found[j].key)) {
            diff.ended.push_back(std::move(pairs[i++]));
            continue;
        }
        // The range j to end covers all points of one pair, so a contact with four points still
        // makes one record.
        size_t end = j + 1;
        while (end < found.size() && found[end].key == found[j].key) ++end;
        const FoundPair& f = found[j];
        const bool stays = i < pairs.size() && pairs[i].key() == f.key;
        if (stays)
            diff.next.push_back(std::move(pairs[i++]));
        else
            diff.next.emplace_back();
        PairRecord& r = diff.next.back();
        // Staying pairs are refreshed as well, so a changed tag, layer or name shows in their
        // later notices.
        refresh(r.a, *f.low, f.lowActor->attached);
        refresh(r.b, *f.high, f.highActor->attached);
        (stays ? diff.stayed : diff.entered).push_back(diff.next.size() - 1);
        // Points and velocity are taken only when the contact begins; a staying pair keeps those
        // of its first step.
        if (contacts && !stays) {
            r.contacts.clear();
            for (size_t k = j; k < end; ++k) r.contacts.push_back(found[k].point);
            r.relativeVelocity = startVelocity(*f.lowActor, *f.low) - startVelocity(*f.highActor, *f.high);
        }
        j = end;
    }
    // The indices in entered and stayed were counted in next, so they fit pairs only after this
    // swap.
    pairs.swap(diff.next);
    // Trigger and contact passes share this list, and the gathering functions only append to it.
    found.clear();
}

enum class NoticeKind { Exit, Enter, Stay, ContactEnd, ContactBegin };

void assign(ColliderSnapshot& to, const ColliderSnapshot& from) {
    keep(to.tag, from.tag);
    to.layer = from.layer;
    keep(to.objectName, from.objectName);
    keep(to.rootTag, from.rootTag);
    to.isTrigger = from.isTrigger;
}

/// The sides of a trigger or contact notice.
template <class Notice>
void address(Notice& notice, const PairSide& me, const PairSide& other) {
    notice.self = me.collider;
    notice.other = other.collider;
    notice.otherObject = other.object;
    notice.otherBody = other.body;
    assign(notice.otherInfo, other.snapshot);
}

void deliver(Physics::Notices& n, const PairRecord& r, NoticeKind kind) {
    for (int side = 0; side < 2; ++side) {
        const PairSide& me = side == 0 ? r.a : r.b;
        const PairSide& other = side == 0 ? r.b : r.a;
        Object* obj = me.object.get();
        // A side that is gone or inactive hears nothing, but the loop goes on so that the other
        // side still gets its notice.
        if (!obj || !obj->alive() || !obj->activeInHierarchy()) continue;
        // Receivers are fixed before the first call: a notice may add or remove components.
        std::vector<Ref<Component>>& receivers = n.receivers;
        receivers.clear();
        for (auto& c : obj->components())
            if (c->alive()) receivers.emplace_back(c.get());
        // The body's components are added only when it sits on another object; otherwise they
        // would be called twice.
        if (RigidBody* body = me.body.get(); body && &body->object() != obj && body->object().alive())
            for (auto& c : body->object().components())
                if (c->alive()) receivers.emplace_back(c.get());
        if (kind == NoticeKind::ContactEnd || kind == NoticeKind::ContactBegin) {
            ContactNotice& cn = n.contact;
            address(cn, me, other);
            // The notice object is reused between calls, so an end notice must drop the points and
            // velocity of an earlier begin.
            cn.contacts.clear();
            cn.relativeVelocity = Vec3::zero();
            if (kind == NoticeKind::ContactBegin) {
                cn.contacts.assign(r.contacts.begin(), r.contacts.end());
                cn.relativeVelocity = r.relativeVelocity;
                // The record is stored from the low side's view; the high side gets normal and
                // velocity reversed, so the normal points toward the receiver in both cases.
                if (side == 1) {
                    for (ContactPoint& p : cn.contacts) p.normal = -p.normal;
                    cn.relativeVelocity = -cn.relativeVelocity;
                }
            }
            for (size_t i = 0; i < receivers.size(); ++i)
                if (Component* c = receivers[i].get()) kind == NoticeKind::ContactBegin ? c->onContactBegin(cn) : c->onContactEnd(cn);
        } else {
            TriggerNotice& tn = n.trigger;
            address(tn, me, other);
            for (size_t i = 0; i < receivers.size(); ++i) {
                // The ref is read just before each call, because an earlier receiver may have
                // removed this one.
                Component* c = receivers[i].get();
                if (!c) continue;
                if (kind == NoticeKind::Enter)
                    c->onTriggerEnter(tn);
                else if (kind == NoticeKind::Stay)
                    c->onTriggerStay(tn);
                else
                    c->onTriggerExit(tn);
            }
        }
    }
}

}  // namespace

void Physics::deliverNotices() {
    Notices& n = *notices_;
    // Every record is made before the first notice: a notice may destroy colliders and change the world.
    gatherTriggerPairs(n.found);
    diffPairs(n.triggers, n.found, false, n.triggerDiff);
    gatherContactPairs(n.found);
    diffPairs(n.contacts, n.found, true, n.contactDiff);

    // Pairs ended by a collider that was switched off, deactivated or destroyed exit first of all; contact ends
    // of both kinds go out together, in pair order.
    auto byKey = [](const PairRecord& x, const PairRecord& y) { return x.key() < y.key(); };
    std::stable_sort(n.leftTriggers.begin(), n.leftTriggers.end(), byKey);
    // Ended contacts join those cut short by endPairsOf, so one sort puts both kinds in pair
    // order.
    for (PairRecord& r : n.contactDiff.ended) n.leftContacts.push_back(std::move(r));
    std::stable_sort(n.leftContacts.begin(), n.leftContacts.end(), byKey);

    // While notices run, the pair lists stay as they are: a collider that leaves ends its pairs afterwards.
    n.delivering = true;
    for (const PairRecord& r : n.leftTriggers) deliver(n, r, NoticeKind::Exit);
    for (const PairRecord& r : n.triggerDiff.ended) deliver(n, r, NoticeKind::Exit);
    // Entered and stayed are indices into the live pair lists, which hold only because endPairsOf
    // leaves those lists alone while delivering is set.
    for (size_t i : n.triggerDiff.entered) deliver(n, n.triggers[i], NoticeKind::Enter);
    for (size_t i : n.triggerDiff.stayed) deliver(n, n.triggers[i], NoticeKind::Stay);
    for (const PairRecord& r : n.leftContacts) deliver(n, r, NoticeKind::ContactEnd);
    for (size_t i : n.contactDiff.entered) deliver(n, n.contacts[i], NoticeKind::ContactBegin);
    n.delivering = false;

    n.leftTriggers.clear();
    n.leftContacts.clear();
    n.triggerDiff.ended.clear();
    n.contactDiff.ended.clear();
    n.receivers.clear();
    // This runs after delivering is reset, or endPairsOf would queue each index again without end.
    // It also runs after the left lists are cleared: the pairs it ends are put there and go out
    // with the next call.
    while (!n.leftWhileDelivering.empty()) {
        const uint64_t index = n.leftWhileDelivering.back();
        n.leftWhileDelivering.pop_back();
        endPairsOf(index);
    }
}

void Physics::endPairsOf(uint64_t index) {
    Notices& n = *notices_;
    if (n.delivering) {
        n.leftWhileDelivering.push_back(index);
        return;
    }
    // Kept records are moved forward over the gaps, which preserves their order; diffPairs depends
    // on the lists staying sorted by key.
    auto endPairs = [&](std::vector<PairRecord>& pairs, std::vector<PairRecord>& left) {
        auto kept = pairs.begin();
        for (auto it = pairs.begin(); it != pairs.end(); ++it) {
            if (it->a.index != index && it->b.index != index) {
                if (kept != it) *kept = std::move(*it);
                ++kept;
                continue;
            }
            // The last look is taken now, since the collider may no longer exist when the exit
            // notice goes out.
            refreshSnapshot(it->a);
            refreshSnapshot(it->b);
            left.push_back(std::move(*it));
        }
        pairs.erase(kept, pairs.end());
    };
    endPairs(n.triggers, n.leftTriggers);
    endPairs(n.contacts, n.leftContacts);
}

}  // namespace engine
