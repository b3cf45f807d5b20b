// What makes the noises the killer hears besides the puzzles: the house's creaking floor boards and the
// impact noise of every carryable item.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/killer/FloorCreakTrigger.h"
#include "game/killer/ImpactSound.h"

namespace content {

using engine::Vec3;

namespace {

/// A board's volume reaches this high above its floor: the player's capsule stepping on it enters it.
constexpr float kBoardVolumeHeight = 0.4f;
constexpr float kCreakVolume = 0.8f;

void creakingBoards(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* boards = ctx.create("CreakingBoards");
    const engine::AudioClipRef creak = engine::AudioClip::make("FloorCreak", 0.7f);
    for (const level::CreakBoard& b : level::kCreakBoards) {
        engine::Object* board = ctx.create(std::string(b.name), boards);
        board->setLayer(engine::kLayerIgnoreRaycast);
        board->transform().setPosition(b.centre + Vec3{0, kBoardVolumeHeight / 2, 0});
        board->add<engine::BoxCollider>(Vec3::zero(), Vec3{b.sizeX, kBoardVolumeHeight, b.sizeZ})->setTrigger(true);
        auto* source = board->add<engine::AudioSource>();
        source->setPlayOnCreate(false);
        source->setSpatialBlend(1);
        auto* trigger = board->add<game::FloorCreakTrigger>();
        trigger->creakSound = creak;
        trigger->volume = kCreakVolume;
    }
}

/// Every loose item of the level makes a noise where it lands after a throw or a drop.
void impactNoises(GameplayBuild& level) {
    engine::Object* items = level.ctx.find("Items");
    if (!items) return;
    const engine::AudioClipRef thud = engine::AudioClip::make("ItemImpact", 0.35f);
    for (engine::Object* item : items->children()) {
        if (!item->get<engine::RigidBody>()) continue;
        auto* source = item->add<engine::AudioSource>();
        source->setPlayOnCreate(false);
        source->setSpatialBlend(1);
        item->add<game::ImpactSound>()->impactClip = thud;
    }
}

}  // namespace

void buildNoises(GameplayBuild& level) {
    creakingBoards(level);
    // Fitted to the items, once every area is built.
    level.wire([&level] { impactNoises(level); });
}

}  // namespace content
