/*
 * Exempts chosen objects from the player's controller in two passes: a sweep at start, then object
 * by object as the controller runs into them. Both end in the same hierarchy walk, which needs the
 * controller found in onStart.
 */
#include "game/player/PlayerIgnoreCollisions.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void PlayerIgnoreCollisions::onStart() {
    cc = engine::Ref<engine::CharacterController>(object().get<engine::CharacterController>());
    if (!cc) {
        context().log().error(kNoControllerError);
        return;
    }
    for (const engine::Ref<engine::Object>& entry : objectsToIgnore)
        if (engine::Object* o = entry.get()) IgnoreHierarchy(*o);
    for (engine::Object* item : context().findAllWithTag(kPickableTag)) IgnoreHierarchy(*item);
}

// Covers items that appear or get their tag after the sweep in onStart.
void PlayerIgnoreCollisions::onControllerHit(const engine::ControllerHit& hit) {
    engine::Object* other = hit.object.get();
    if (!cc || !other) return;
    if (other->compareTag(kPickableTag) || IsListed(*other)) IgnoreHierarchy(*other);
}

void PlayerIgnoreCollisions::IgnoreHierarchy(engine::Object& object) {
    engine::CharacterController* controller = cc.get();
    if (!controller) return;
    auto& physics = context().system<engine::Physics>();
    // The controller is itself a collider and may lie inside the walked hierarchy, so it is never
    // paired with itself.
    for (engine::Collider* collider : object.getAllInChildren<engine::Collider>(true))
        if (collider != controller) physics.ignoreCollision(controller, collider, true);
}

bool PlayerIgnoreCollisions::IsListed(const engine::Object& object) const {
    for (const engine::Ref<engine::Object>& entry : objectsToIgnore)
        if (entry.get() == &object) return true;
    return false;
}

}  // namespace game
