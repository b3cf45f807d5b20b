/*
 * Keeps a list of loose bodies inside the volume and drives them from the physics step. Entering
 * adds a body or raises its collider count, and leaving lowers the count. Every path that drops a
 * living body from the list goes through Release, so gravity comes back with it.
 */
#include "game/world/SafeCarryZone.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace game {

void SafeCarryZone::onTriggerEnter(const engine::TriggerNotice& notice) {
    engine::RigidBody* body = notice.otherBody.get();
    engine::Object* safe = safeTransform.get();
    // A body in the hand is kinematic: it is the player's, not the strongbox's.
    if (!body || !safe || body->isKinematic()) return;
    const engine::Ref<engine::RigidBody> ref(body);
    // One entry per body: a body with two colliders enters twice and counts 2, so the first exit
    // leaves 1 and it still rides, and the second releases it.
    auto same = std::find_if(carriedObjects.begin(), carriedObjects.end(), [&](const CarriedObject& c) { return c.rb == ref; });
    if (same != carriedObjects.end()) {
        ++same->colliders;
        return;
    }
    body->setUseGravity(false);
    carriedObjects.push_back({ref, safe->transform().inverseTransformPoint(body->transform().position()), 1});
}

void SafeCarryZone::onTriggerExit(const engine::TriggerNotice& notice) {
    const engine::Ref<engine::RigidBody> ref = notice.otherBody;
    if (!ref) return;
    auto last = std::find_if(carriedObjects.rbegin(), carriedObjects.rend(), [&](const CarriedObject& c) { return c.rb == ref; });
    if (last == carriedObjects.rend() || --last->colliders > 0) return;
    Release(*last);
    // A reverse iterator's base() points one element past it, so the next one's base() is the
    // forward iterator to this same entry. Release comes first because erase ends the reference.
    carriedObjects.erase(std::next(last).base());
}

void SafeCarryZone::onPhysicsStep() {
    engine::Object* safe = safeTransform.get();
    std::erase_if(carriedObjects, [&](CarriedObject& c) {
        engine::RigidBody* body = c.rb.get();
        // The body is gone, so there is no gravity to give back and the entry is just dropped.
        if (!body) return true;
        if (body->isKinematic()) {
            Release(c);
            return true;
        }
        if (safe) body->movePosition(safe->transform().transformPoint(c.localOffset));
        return false;
    });
}

void SafeCarryZone::onDisable() {
    for (CarriedObject& c : carriedObjects) Release(c);
    carriedObjects.clear();
}

void SafeCarryZone::Release(CarriedObject& carried) {
    if (engine::RigidBody* body = carried.rb.get()) body->setUseGravity(true);
}

}  // namespace game
