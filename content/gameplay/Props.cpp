// The level's working props that several areas use: shared doors and hide spots.
#include <memory>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/Parts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "game/killer/HideSpot.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/Door.h"
#include "game/world/DoorSound.h"

namespace content {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kLeafWidth = 1.3f;
constexpr float kLeafHeight = 2.15f;
constexpr float kLeafThickness = 0.05f;
constexpr float kSwingSeconds = 1.0f;
constexpr float kOpenAngle = 90;
using parts::kBodyClearance;

/// Keys of the leaf swinging about its hinge edge (local x = -width / 2) from one angle to another: the
/// leaf's own origin sits in the middle of the doorway, so each key turns it and moves it round the hinge.
std::vector<engine::PoseKey> swingKeys(float fromDeg, float toDeg) {
    constexpr int kKeys = 7;
    const Vec3 hinge{-kLeafWidth / 2, 0, 0};
    std::vector<engine::PoseKey> keys;
    for (int i = 0; i < kKeys; ++i) {
        const float t = static_cast<float>(i) / (kKeys - 1);
        const Quat turn = Quat::euler(0, fromDeg + (toDeg - fromDeg) * t, 0);
        keys.push_back({t * kSwingSeconds, hinge + turn * Vec3{kLeafWidth / 2, 0, 0}, turn});
    }
    return keys;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> makeDoorMachine() {
    auto machine = std::make_shared<engine::AnimatorController>("SharedDoor");
    auto state = [](const char* name, const char* clip, float from, float to) {
        engine::AnimState s;
        s.name = name;
        s.clip = clip;
        s.length = kSwingSeconds;
        s.tracks.push_back({"", swingKeys(from, to)});
        return s;
    };
    machine->addClip("DoorClose", kSwingSeconds).addClip("DoorOpen", kSwingSeconds);
    machine->addState(state(game::Door::kCloseState, "DoorClose", kOpenAngle, 0));
    machine->addState(state(game::Door::kOpenState, "DoorOpen", 0, kOpenAngle));
    machine->setDefaultState(game::Door::kCloseState);
    machine->addEvent("DoorOpen", 0, "PlayOpenSound").addEvent("DoorClose", 0, "PlayCloseSound");
    return machine;
}

engine::Object* buildDoor(GameplayBuild& level, std::string_view name, Vec3 centre, bool alongX) {
    engine::Context& ctx = level.ctx;
    engine::Object* frame = greybox::point(ctx, std::string(name) + "Frame", centre, alongX ? 0.0f : 90.0f);
    engine::Object* door = ctx.create(std::string(name), frame);
    door->setTag(game::InteractionRaycast::kDoorTag);
    door->setLayer(level::kInteractLayer);
    // The leaf moves, so it stays out of the navigation mesh; the obstacle below carves it while it moves.
    door->add<engine::BoxCollider>(Vec3{0, kLeafHeight / 2, 0}, Vec3{kLeafWidth, kLeafHeight, kLeafThickness})
        ->setNavigationOptOut(true);
    door->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{greybox::kDoorLeaf.material, greybox::kDoorLeaf.colour});
    door->add<engine::Animator>(level.doorMachine);
    auto* source = door->add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    auto* sound = door->add<game::DoorSound>();
    sound->openSound = engine::AudioClip::make("DoorOpen", 0.8f);
    sound->closeSound = engine::AudioClip::make("DoorClose", 0.6f);
    // The carve stands where the open leaf stands, so an open door blocks the killer's way beside the
    // doorway and never the doorway itself; it is fixed, so a swing never re-carves the mesh. A carve is not
    // eroded like the walls, so it reaches a body's clearance out from the leaf's faces and edges: paths
    // through the doorway and round the leaf keep the player's capsule off it.
    engine::Object* carve = ctx.create("DoorCarve", frame);
    const Vec3 openCentre = Vec3{-kLeafWidth / 2, 0, 0} + Quat::euler(0, kOpenAngle, 0) * Vec3{kLeafWidth / 2, 1, 0};
    carve->transform().setLocalPosition(openCentre);
    carve->transform().setLocalRotation(Quat::euler(0, kOpenAngle, 0));
    carve->add<engine::NavMeshObstacle>()->setSize({kLeafWidth + 2 * kBodyClearance, 2, kLeafThickness + 2 * kBodyClearance});
    auto* shared = door->add<game::Door>();
    shared->navObstacle = engine::Ref<engine::NavMeshObstacle>(carve->get<engine::NavMeshObstacle>());
    return door;
}

engine::Object* buildHideSpot(GameplayBuild& level, const std::string& name, const std::string& displayName, Vec3 centre,
                              Vec3 size, Vec3 hideAt, Vec3 exitAt, float exitYaw) {
    engine::Context& ctx = level.ctx;
    engine::Object* spot = greybox::box(ctx, name, centre, size, greybox::kFurniture, level::kInteractLayer, game::HideSpot::kTag);
    engine::Object* hide = greybox::point(ctx, "HidePosition", hideAt, exitYaw, spot);
    engine::Object* exit = greybox::point(ctx, "ExitPosition", exitAt, exitYaw, spot);
    auto* hs = spot->add<game::HideSpot>();
    hs->displayName = displayName;
    hs->hidePosition = hide->ref();
    hs->exitPosition = exit->ref();
    hs->hideButton = engine::Ref<engine::Button>(level.hideButton);
    return spot;
}

}  // namespace content
