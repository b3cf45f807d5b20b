/*
 * Looks up the killer's collider once at start and runs each tagged item through
 * IgnoreNewPickable, the same path later items take; a call before onStart finds no collider
 * stored and does nothing.
 */
#include "game/player/IgnorePickableCollision.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void IgnorePickableCollision::onStart() {
    killerCollider = engine::Ref<engine::Collider>(object().get<engine::Collider>());
    if (!killerCollider) {
        context().log().warning(kNoColliderWarning);
        return;
    }
    for (engine::Object* item : context().findAllWithTag(kPickableTag)) IgnoreNewPickable(item);
}

void IgnorePickableCollision::IgnoreNewPickable(engine::Object* pickable) {
    engine::Collider* own = killerCollider.get();
    engine::Collider* item = pickable ? pickable->get<engine::Collider>() : nullptr;
    // The last test keeps a collider from being paired with itself.
    if (own && item && own != item) context().system<engine::Physics>().ignoreCollision(own, item, true);
}

}  // namespace game
