/*
 * Pushes tagged, non-kinematic bodies that the controller runs into, and overrides their damping
 * while the pushing lasts. A hit adds or refreshes an entry in pushed; the late update drops
 * entries not hit this frame and puts their saved damping back, as does switching off.
 */
#include "game/player/PlayerPush.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void PlayerPush::onControllerHit(const engine::ControllerHit& hit) {
    engine::Object* other = hit.object.get();
    if (!other) return;
    const bool tagged = std::any_of(kPushedTags.begin(), kPushedTags.end(), [&](const char* t) { return other->compareTag(t); });
    if (!tagged) return;
    engine::RigidBody* body = other->get<engine::RigidBody>();
    if (!body || body->isKinematic()) return;
    const engine::Ref<engine::RigidBody> ref(body);
    auto entry = std::find_if(pushed.begin(), pushed.end(), [&](const Pushed& p) { return p.body == ref; });
    if (entry == pushed.end()) {
        // Saved on the first hit only, before the overrides below: a linear damping of 0.2 is
        // stored as 0.2, whereas on a later hit the body would already read 1.
        pushed.push_back({ref, body->linearDamping(), body->angularDamping(), 0});
        entry = pushed.end() - 1;
    }
    entry->lastFrame = context().frameCount();
    body->addForce(transform().forward() * pushForce, engine::ForceMode::Force);
    body->setAngularDamping(kPushAngularDamping);
    body->setLinearDamping(kPushLinearDamping);
}

void PlayerPush::onLateUpdate() {
    // The controller moves in the frame's updates, so a body pushed this frame has its hit by now.
    const uint64_t frame = context().frameCount();
    std::erase_if(pushed, [&](const Pushed& p) {
        if (p.body && p.lastFrame == frame) return false;
        Restore(p);
        return true;
    });
}

void PlayerPush::onDisable() {
    for (const Pushed& p : pushed) Restore(p);
    pushed.clear();
}

// A body that has since gone is skipped; the callers drop its entry all the same.
void PlayerPush::Restore(const Pushed& entry) {
    engine::RigidBody* body = entry.body.get();
    if (!body) return;
    body->setLinearDamping(entry.linearDamping);
    body->setAngularDamping(entry.angularDamping);
}

}  // namespace game
