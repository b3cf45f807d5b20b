// How the player, the killer and loose things meet: the player walks through carried and loose items and
// pushes props and pushable boxes; the killer walks through items; a light crate to push about the living
// room; a volume that keeps items off the escape door's threshold.
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/player/IgnorePickableCollision.h"
#include "game/player/PickableRepeller.h"
#include "game/player/PlayerIgnoreCollisions.h"
#include "game/player/PlayerPush.h"
#include "game/player/PushRigidbodies.h"

namespace content {

using engine::Vec3;
using namespace level;

void buildPushers(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    game::PlayerIgnoreCollisions* ignore = nullptr;
    if (engine::Object* player = level.player) {
        ignore = player->add<game::PlayerIgnoreCollisions>();
        player->add<game::PlayerPush>();
        player->add<game::PushRigidbodies>();
    }
    level.wire([&ctx, ignore = ignore ? ignore->refAs<game::PlayerIgnoreCollisions>() : engine::Ref<game::PlayerIgnoreCollisions>()] {
        if (engine::Object* killer = ctx.findWithTag(kKillerTag)) killer->add<game::IgnorePickableCollision>();
        // The keys are tagged "KeyItem", not "Pickable": held in the hand, one would otherwise sit inside the
        // player's capsule whenever he looks down, and the controller would push him off it without end.
        if (ignore)
            for (engine::Object* key : ctx.findAllWithTag("KeyItem")) ignore->objectsToIgnore.push_back(key->ref());
    });

    // A light cardboard box: the player's push of a few newtons beats its friction.
    engine::Object* crate = greybox::box(ctx, kPushCrateName, kPushCrate + Vec3{0, kPushCrateSize.y / 2, 0}, kPushCrateSize,
                                         greybox::kFurniture, engine::kLayerDefault);
    crate->get<engine::Collider>()->setNavigationOptOut(true);
    crate->add<engine::RigidBody>()->setMass(kPushCrateMass);

    // On "Default": the zones' layer, "Ignore Raycast", is kept apart from the items' layer.
    engine::Object* repeller = ctx.create("EscapeDoorRepeller");
    repeller->transform().setPosition(kEscapeDoor + Vec3{-1.2f, 0.6f, 0});
    repeller->add<engine::BoxCollider>(Vec3::zero(), Vec3{2.2f, 1.2f, kEscapeDoorWidth + 0.6f})->setTrigger(true);
    repeller->add<game::PickableRepeller>();
}

}  // namespace content
