#include "game/player/PlayerOnlyCollider.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void PlayerOnlyCollider::onStart() {
    for (engine::Object* item : context().findAllWithTag(kPickableTag)) Ignore(item->get<engine::Collider>());
}

void PlayerOnlyCollider::onPhysicsStep() {
    // Items made or respawned after the start: one box overlap round the barrier per step finds them before
    // they reach it, where a search of the scene for the tag would walk every object.
    const engine::Collider* own = object().get<engine::Collider>();
    if (!own || !own->isLive()) return;
    const engine::Bounds bounds = own->worldBounds();
    const engine::Vec3 half = bounds.extents + engine::Vec3(kReach, kReach, kReach);
    auto& physics = context().system<engine::Physics>();
    for (const engine::Ref<engine::Collider>& near :
         physics.overlapBox(bounds.center, half, engine::Quat::identity(), engine::kAllLayers, engine::QueryTriggers::Ignore)) {
        engine::Collider* collider = near.get();
        if (!collider) continue;
        const engine::Object& other = collider->object();
        if (other.compareTag(kPickableTag) && other.get<engine::Collider>() == collider) Ignore(collider);
    }
}

void PlayerOnlyCollider::onContactBegin(const engine::ContactNotice& notice) {
    const engine::Object* other = notice.otherObject.get();
    if (other && other->compareTag(kPickableTag)) Ignore(other->get<engine::Collider>());
}

void PlayerOnlyCollider::Ignore(engine::Collider* item) {
    engine::Collider* own = object().get<engine::Collider>();
    if (!own || !item || own == item) return;
    auto& physics = context().system<engine::Physics>();
    if (!physics.isIgnoring(own, item)) physics.ignoreCollision(own, item, true);
}

}  // namespace game
