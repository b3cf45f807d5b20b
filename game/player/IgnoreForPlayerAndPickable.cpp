/*
 * Runs once at start and picks one of two ways to stop collisions: a switch in the layer matrix
 * for the whole layer, or pair by pair for this object's own colliders. Both layer names must
 * resolve before anything is changed, so a wrong name leaves the physics untouched.
 */
#include "game/player/IgnoreForPlayerAndPickable.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace game {

void IgnoreForPlayerAndPickable::onStart() {
    auto& physics = context().system<engine::Physics>();
    const int playerLayer = physics.layerIndex(playerLayerName);
    const int pickableLayer = physics.layerIndex(pickableLayerName);
    if (playerLayer < 0 || pickableLayer < 0) {
        context().log().error(kUnknownLayerError);
        return;
    }
    const int own = object().layer();
    const std::string ownName = physics.layerName(own);
    for (const char* structure : kStructureLayers) {
        if (ownName != structure) continue;
        context().log().warning(engine::format(
            "IgnoreForPlayerAndPickable on {0}: the layer \"{1}\" carries the level's structure and stays colliding "
            "with the player and the items; only this object's own colliders ignore them",
            object().name(), ownName));
        IgnoreOwnColliders(playerLayer, pickableLayer);
        return;
    }
    physics.setLayerCollision(own, playerLayer, false);
    physics.setLayerCollision(own, pickableLayer, false);
}

void IgnoreForPlayerAndPickable::IgnoreOwnColliders(int playerLayer, int pickableLayer) {
    auto& physics = context().system<engine::Physics>();
    const std::vector<engine::Collider*> own = object().getAllInChildren<engine::Collider>(true);
    // With 2 own colliders and 3 active ones on the two layers, this sets 6 pairs.
    for (engine::Collider* other : physics.allColliders()) {
        if (!other->alive() || !other->object().activeInHierarchy()) continue;
        const int layer = other->object().layer();
        if (layer != playerLayer && layer != pickableLayer) continue;
        // A child of this object may itself be on one of the two layers, so its collider can turn
        // up in both lists.
        for (engine::Collider* mine : own)
            if (mine != other) physics.ignoreCollision(mine, other, true);
    }
}

}  // namespace game
