/*
 * Replaces a whole plank with its loose pieces and reports the break to the linked door. TryBreak
 * guards against a second break, Break does the swap, and PlayerBody finds the one collider the
 * pieces must ignore. The sound comes from the pieces' parent, since the plank's own object is
 * switched off in the same call.
 */
#include "game/world/BreakablePlank.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/world/DoorOpenTransform.h"
#include "game/world/ItemMatch.h"

namespace game {

namespace {

/// The player's body: the controller's capsule, else his first solid collider. His first collider of all
/// may be a trigger (a reach volume), which pieces would pass through anyway.
engine::Collider* PlayerBody(engine::Context& ctx) {
    engine::Object* player = ctx.findWithTag("Player");
    if (!player) return nullptr;
    if (auto* capsule = player->get<engine::CharacterController>()) return capsule;
    for (engine::Collider* collider : player->getAll<engine::Collider>())
        if (!collider->isTrigger()) return collider;
    return nullptr;
}

}  // namespace

void BreakablePlank::onStart() {
    if (engine::Object* pieces = fracturedPlankParent.get()) pieces->setActive(false);
}

void BreakablePlank::TryBreak(engine::Object* heldObject, const ShowMessage& showMessage) {
    if (isBroken) return;
    if (ItemMatch::ByObjectName(heldObject, requiredItemName)) {
        Break();
        return;
    }
    if (showMessage) showMessage(kNeedItemMessage);
}

void BreakablePlank::Break() {
    engine::Context& ctx = context();
    if (engine::Object* pieces = fracturedPlankParent.get()) {
        // Pieces kept under the plank would go with it.
        if (pieces->isSelfOrDescendantOf(&object())) pieces->setParent(nullptr, true);
        pieces->setActive(true);
        auto* source = pieces->get<engine::AudioSource>();
        if (!source) source = pieces->add<engine::AudioSource>();
        source->setPlayOnCreate(false);
        if (breakSound) source->playOneShot(breakSound);

        engine::Collider* player = PlayerBody(ctx);
        auto& physics = ctx.system<engine::Physics>();
        for (engine::RigidBody* body : pieces->getAllInChildren<engine::RigidBody>()) {
            // No push is given here: once released, the pieces move under gravity and contacts
            // alone.
            body->setKinematic(false);
            engine::Collider* piece = body->object().get<engine::Collider>();
            // The exemption holds for a pair of colliders, so it is set piece by piece. Without a
            // player body or a collider on the piece it is skipped, and the piece is still
            // released.
            if (player && piece) physics.ignoreCollision(piece, player, true);
        }
    }
    object().setActive(false);
    isBroken = true;
    // Told once per plank, as TryBreak returns early when isBroken is set. With totalPlanks at 3,
    // the third plank's call starts the door turning.
    if (DoorOpenTransform* door = linkedDoor.get()) door->NotifyPlankBroken();
}

}  // namespace game
