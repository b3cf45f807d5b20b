// The key items and the SpawnManager that lays them out from one of the authored slots each game.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/physics/RigidBody.h"
#include "game/world/InteractableItem.h"
#include "game/world/KeyItem.h"
#include "game/world/SpawnManager.h"

namespace content {

using namespace level;

namespace {

/// A carryable item: a small loose box with a body, its records and its pick-up tag, resting where slot 0
/// puts it until the layout of the game is applied.
engine::Object* item(GameplayBuild& level, int index, engine::Object* parent) {
    const ItemDef& def = kItems[static_cast<size_t>(index)];
    const std::string name(def.name);
    engine::Object* o = greybox::box(level.ctx, name, itemPosition(0, index), def.size, greybox::kItem, kInteractLayer,
                                     def.isKey ? "KeyItem" : "Pickable", parent);
    o->transform().setEulerAngles(itemRotation(0, index));
    auto* body = o->add<engine::RigidBody>();
    body->setMass(0.5f);
    // Thin items thrown by a drop would pass through a floor between two steps.
    body->setContinuousCollision(true);
    o->add<game::InteractableItem>()->displayName = name;
    if (def.isKey) o->add<game::KeyItem>()->keyName = name;
    return o;
}

}  // namespace

void buildItems(GameplayBuild& level) {
    engine::Object* items = level.ctx.create("Items");
    auto* spawn = level.ctx.create("SpawnManager")->add<game::SpawnManager>();
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) spawn->items.push_back(item(level, i, items)->ref());
    spawn->slots.assign(kSlotCount, {});
    for (int s = 0; s < kSlotCount; ++s) {
        game::SlotData& slot = spawn->slots[static_cast<size_t>(s)];
        slot.slotName = "Layout " + std::to_string(s + 1);
        for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
            slot.positions.push_back(itemPosition(s, i));
            slot.rotations.push_back(itemRotation(s, i));
        }
    }
}

}  // namespace content
