// The keyed containers and gates of the level: the barn doors that shut the barn, the drawbridge over the
// ravine with its lever, the tool shed's key door with the shovel box inside, the kitchen's key locker with
// the macheta, the treasure chest in the upper hall and the wooden crate in the storage room, whose lids keep
// what the layouts put inside out of reach.
#include <memory>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/Parts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/world/BarnDoors.h"
#include "game/world/BridgeSystem.h"
#include "game/world/InteractableItem.h"
#include "game/world/KeyDoor.h"
#include "game/world/Locker.h"
#include "game/world/ShovelBox.h"
#include "game/world/Treasure.h"
#include "game/world/WoodenCrate.h"

namespace content {

using engine::Quat;
using engine::Vec3;
using namespace level;
using namespace parts;

namespace {

// ---- the barn doors ----

constexpr float kBarnOpenSeconds = 2.0f;
constexpr float kBarnLeafThickness = 0.1f;

/// Two leaves hinged at the doorway's sides swing out to the west; the volume the look ray meets while they
/// are shut rises out of the doorway as they open. Each leaf carves the killer's mesh where it stands.
void barnDoors(GameplayBuild& level, engine::Object* root) {
    engine::Context& ctx = level.ctx;
    const float half = kBarnDoorwayWidth / 2;
    engine::Object* frame = greybox::point(ctx, "BarnDoorsFrame", kBarnDoorway, 0, root);
    auto machine = std::make_shared<engine::AnimatorController>("BarnDoors");
    const Vec3 southHinge{0, 0, -half}, northHinge{0, 0, half};
    const Vec3 volumeShut{0, 0, 0}, volumeOpen{0, 6, 0};
    machine->addClip("barn_doors_shut", 1).addClip(game::BarnDoors::kOpenState, kBarnOpenSeconds);
    machine->addState(poseState("barn_doors_shut", 1,
                                {move("LeafSouth", southHinge, Quat::identity(), southHinge, Quat::identity(), 1),
                                 move("LeafNorth", northHinge, Quat::identity(), northHinge, Quat::identity(), 1),
                                 move("BarnDoors", volumeShut, Quat::identity(), volumeShut, Quat::identity(), 1)}));
    machine->addState(poseState(game::BarnDoors::kOpenState, kBarnOpenSeconds,
                                {move("LeafSouth", southHinge, Quat::identity(), southHinge, Quat::euler(0, -90, 0), kBarnOpenSeconds),
                                 move("LeafNorth", northHinge, Quat::identity(), northHinge, Quat::euler(0, 90, 0), kBarnOpenSeconds),
                                 move("BarnDoors", volumeShut, Quat::identity(), volumeOpen, Quat::identity(), 0.1f)}));
    machine->setDefaultState("barn_doors_shut");
    auto* animator = frame->add<engine::Animator>(machine);

    for (auto [name, hinge, side] : {std::tuple{"LeafSouth", southHinge, 1.0f}, std::tuple{"LeafNorth", northHinge, -1.0f}}) {
        engine::Object* leaf = part(ctx, name, frame, kBarnDoorway + hinge, Quat::identity(), {-0.1f, kBarnDoorHeight / 2, side * half / 2},
                                    {kBarnLeafThickness, kBarnDoorHeight, half}, greybox::kBarnWood, kObstacleLayer);
        // The leaf moves, so it stays out of the bake; its carve moves with it.
        leaf->get<engine::Collider>()->setNavigationOptOut(true);
        auto* carve = leaf->add<engine::NavMeshObstacle>();
        carve->setCenter({-0.1f, 1, side * half / 2});
        carve->setSize({kBarnLeafThickness + 2 * kBodyClearance, 2, half + 2 * kBodyClearance});
    }
    // What the look ray meets: a volume over both leaves, a little deeper than they are.
    engine::Object* doors = ctx.create("BarnDoors", frame);
    doors->transform().setLocalPosition(volumeShut);
    doors->setTag(game::BarnDoors::kTag);
    doors->setLayer(kInteractLayer);
    doors->add<engine::BoxCollider>(Vec3{-0.1f, kBarnDoorHeight / 2, 0}, Vec3{0.6f, kBarnDoorHeight, kBarnDoorwayWidth})->setTrigger(true);
    auto* barn = doors->add<game::BarnDoors>();
    barn->animator = engine::Ref<engine::Animator>(animator);
    engine::AudioSource* loop = sound(*doors, "BarnDoorsCreak", 4);
    loop->setLoop(true);
    barn->loopAudioSource = engine::Ref<engine::AudioSource>(loop);
    barn->openAudioSource = engine::Ref<engine::AudioSource>(sound(*greybox::point(ctx, "BarnDoorsOpenSound", kBarnDoorway + Vec3{0, 1.5f, 0}, 0, frame), "BarnDoorsOpen", kBarnOpenSeconds));
}

// ---- the drawbridge ----

constexpr float kBridgeLowerSeconds = 3.0f;
constexpr float kDeckThickness = 0.3f;

/// The deck and its rails turn about the hinge at the house end: raised, they stand across the gap in the
/// fence. The mesh is baked from a walkway in the lowered deck's place on "Ignore Raycast", which loose items
/// pass through and no ray meets; a carve keeps the killer's paths off it while the bridge is up, and comes
/// down with the bridge to lie under the ravine's floor.
void bridge(GameplayBuild& level, engine::Object* root) {
    engine::Context& ctx = level.ctx;
    const Quat raised = Quat::euler(0, 0, 90);
    const float width = kBridgeZ1 - kBridgeZ0;
    engine::Object* hinge = ctx.create("Bridge", root);
    hinge->transform().setPositionAndRotation(kBridgeHinge, raised);
    auto machine = std::make_shared<engine::AnimatorController>("Bridge");
    machine->addClip("BridgeRaised", 1).addClip("BridgeAnim", kBridgeLowerSeconds);
    machine->addState(poseState("BridgeRaised", 1, {move("", kBridgeHinge, raised, kBridgeHinge, raised, 1)}));
    machine->addState(poseState("BridgeAnim", kBridgeLowerSeconds, {move("", kBridgeHinge, raised, kBridgeHinge, Quat::identity(), kBridgeLowerSeconds)}));
    machine->setDefaultState("BridgeRaised");
    auto* animator = hinge->add<engine::Animator>(machine);

    // Built lowered, then raised by the machine's first pose.
    engine::Object* deck = part(ctx, "BridgeDeck", hinge, kBridgeHinge, Quat::identity(), {kBridgeLength / 2, -kDeckThickness / 2, 0},
                                {kBridgeLength, kDeckThickness, width}, greybox::floorLook(kWood), kObstacleLayer, kWood);
    deck->get<engine::Collider>()->setNavigationOptOut(true);
    for (float z : {-width / 2 + 0.05f, width / 2 - 0.05f}) {
        engine::Object* rail = part(ctx, z < 0 ? "BridgeRailSouth" : "BridgeRailNorth", hinge, kBridgeHinge, Quat::identity(),
                                    {kBridgeLength / 2, 0.5f, z}, {kBridgeLength - 1, 1, 0.1f}, greybox::kFence, kObstacleLayer);
        rail->get<engine::Collider>()->setNavigationOptOut(true);
    }
    // The carve lies at local (0, -L/2): over the span while raised, under the ravine's west rim once down.
    engine::Object* carveAt = ctx.create("BridgeSpanCarve", hinge);
    carveAt->transform().setLocalPosition({0, -kBridgeLength / 2, 0});
    carveAt->add<engine::NavMeshObstacle>()->setSize({kBridgeLength + 1, 1, width + 0.4f});

    engine::Object* walkway = ctx.create("BridgeWalkway", root);
    walkway->transform().setPosition(kBridgeHinge + Vec3{kBridgeLength / 2, -kDeckThickness / 2, 0});
    walkway->setLayer(engine::kLayerIgnoreRaycast);
    walkway->add<engine::BoxCollider>(Vec3::zero(), Vec3{kBridgeLength, kDeckThickness, width});

    engine::Object* lever = greybox::box(ctx, "BridgeLever", kBridgeLever + Vec3{0, 0.6f, 0}, {0.3f, 1.2f, 0.3f}, greybox::kMetal,
                                         kInteractLayer, game::BridgeSystem::kTag, root);
    auto* mechanism = lever->add<game::BridgeSystem>();
    mechanism->animator = engine::Ref<engine::Animator>(animator);
    auto* source = lever->add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    mechanism->audioSource = engine::Ref<engine::AudioSource>(source);
    mechanism->bridgeSound = engine::AudioClip::make("BridgeLowers", kBridgeLowerSeconds);
}

// ---- the tool shed and its shovel box ----

constexpr float kShedHeight = 2.9f;
constexpr float kShedDoorWidth = 1.6f;
constexpr float kShedDoorHeight = 2.2f;

void toolShed(GameplayBuild& level, engine::Object* root) {
    engine::Context& ctx = level.ctx;
    constexpr float t = 0.15f;
    const auto* look = &greybox::kFence;
    greybox::wall(ctx, {"ShedSouth", true, kShedZ0, kShedX0 - t / 2, kShedX1 + t / 2, 0, kShedHeight, t, look}, {kShedDoorway.x},
                  kShedDoorWidth + 0.1f, kShedDoorHeight + 0.2f, root);
    greybox::wall(ctx, {"ShedNorth", true, kShedZ1, kShedX0 - t / 2, kShedX1 + t / 2, 0, kShedHeight, t, look}, {}, 0, 0, root);
    greybox::wall(ctx, {"ShedWest", false, kShedX0, kShedZ0 + t / 2, kShedZ1 - t / 2, 0, kShedHeight, t, look}, {}, 0, 0, root);
    greybox::wall(ctx, {"ShedEast", false, kShedX1, kShedZ0 + t / 2, kShedZ1 - t / 2, 0, kShedHeight, t, look}, {}, 0, 0, root);
    greybox::solid(ctx, "ShedRoof", {(kShedX0 + kShedX1) / 2, kShedHeight + 0.1f, (kShedZ0 + kShedZ1) / 2},
                   {kShedX1 - kShedX0 + t, 0.2f, kShedZ1 - kShedZ0 + t}, greybox::kRoof, root)
        ->get<engine::Collider>()
        ->setNavigationOptOut(true);
    greybox::lamp(ctx, "Lamp_ToolShed", {(kShedX0 + kShedX1) / 2, kShedHeight - 0.3f, (kShedZ0 + kShedZ1) / 2}, 5, 0.5f,
                  {1.0f, 0.85f, 0.6f}, root);

    // The key door: the leaf hangs from a hinge at the doorway's west side and swings in.
    engine::Object* hinge = greybox::point(ctx, "ToolShedDoorHinge", kShedDoorway + Vec3{-kShedDoorWidth / 2, 0, 0}, 0, root);
    engine::Object* leaf = part(ctx, "ToolShedDoor", hinge, hinge->transform().position(), Quat::identity(),
                                {kShedDoorWidth / 2, kShedDoorHeight / 2, 0}, {kShedDoorWidth, kShedDoorHeight, 0.06f}, greybox::kDoorLeaf,
                                kInteractLayer, game::KeyDoor::kTag);
    leaf->get<engine::Collider>()->setNavigationOptOut(true);
    auto* carve = leaf->add<engine::NavMeshObstacle>();
    carve->setCenter({kShedDoorWidth / 2, 1, 0});
    carve->setSize({kShedDoorWidth + 2 * kBodyClearance, 2, 0.06f + 2 * kBodyClearance});
    sound(*leaf, "ToolShedDoorCreak", 0.8f);
    auto* door = leaf->add<game::KeyDoor>();
    door->pivot = hinge->ref();
    door->openAngle = -90;

    // The shovel box: a chest of four walls whose lid, hinged at its back, lifts; the shovel lies inside.
    constexpr float w = 1.4f, d = 0.5f, h = 0.45f, wall = 0.05f;
    const Vec3 c = kShovelBox;
    engine::Object* box = ctx.create("ShovelBoxBody", root);
    for (auto [name, at, size] : {std::tuple{"Front", Vec3{0, h / 2, -d / 2}, Vec3{w, h, wall}}, std::tuple{"Back", Vec3{0, h / 2, d / 2}, Vec3{w, h, wall}},
                                  std::tuple{"Left", Vec3{-w / 2, h / 2, 0}, Vec3{wall, h, d}}, std::tuple{"Right", Vec3{w / 2, h / 2, 0}, Vec3{wall, h, d}}})
        greybox::solid(ctx, std::string("ShovelBox") + name, c + at, size, greybox::kFurniture, box);
    engine::Object* lid = part(ctx, "ShovelBox", box, c + Vec3{0, h, d / 2}, Quat::identity(), {0, 0.025f, -d / 2}, {w + 0.04f, 0.05f, d + 0.04f},
                               greybox::kFurniture, kInteractLayer, game::ShovelBox::kTag);
    lid->get<engine::Collider>()->setNavigationOptOut(true);
    auto* shovelBox = lid->add<game::ShovelBox>();
    shovelBox->lidTransform = lid->ref();
    shovelBox->openSound = engine::AudioClip::make("ShovelBoxOpen", 1);

    engine::Object* shovel = greybox::box(ctx, "Shovel", c + Vec3{0, 0.04f, 0}, {1.1f, 0.06f, 0.2f}, greybox::kItem, kInteractLayer,
                                          "Pickable", root);
    // Among the level's loose items, which make their noises where they land.
    level.wire([&ctx, shovel = shovel->ref()] {
        engine::Object* items = ctx.find("Items");
        if (items && shovel) shovel->setParent(items, true);
    });
    shovel->add<engine::RigidBody>()->setMass(1.5f);
    shovel->get<engine::RigidBody>()->setContinuousCollision(true);
    shovel->add<game::InteractableItem>()->displayName = "Shovel";
}

// ---- the key locker, the treasure chest and the wooden crate ----

void locker(GameplayBuild& level, engine::Object* root) {
    engine::Context& ctx = level.ctx;
    engine::Object* cabinet = greybox::box(ctx, "KeyLocker", kLocker + Vec3{0, 1, 0}, {1, 2, 0.7f}, greybox::kMetal, kInteractLayer,
                                           game::Locker::kTag, root);
    // It goes when it opens, so it carves the killer's mesh instead of standing in the bake.
    cabinet->get<engine::Collider>()->setNavigationOptOut(true);
    cabinet->add<engine::NavMeshObstacle>()->setSize({1 + 2 * kBodyClearance, 2, 0.7f + 2 * kBodyClearance});
    auto* keyLocker = cabinet->add<game::Locker>();
    // The item every layout shuts in it, shown when it opens.
    level.wire([&ctx, keyLocker = keyLocker->refAs<game::Locker>()] {
        for (const auto& [name, place] : kFixedItemPlaces) {
            engine::Object* item = place.inside == game::Locker::kTag ? ctx.find(name) : nullptr;
            if (!item || !keyLocker) continue;
            item->setActive(false);
            keyLocker->itemInside = item->ref();
        }
    });
}

/// A lidded box round a layout's place: four walls and a lid hinged at the back, which the state machine's
/// bool "Open" lifts; the lid carries the tag and the component C.
template <class C>
void lidded(GameplayBuild& level, engine::Object* root, std::string_view name, const char* tag, Vec3 floor, float yaw, Vec3 size,
            const greybox::Look& look) {
    engine::Context& ctx = level.ctx;
    const float w = size.x, h = size.y, d = size.z, wall = 0.05f;
    engine::Object* body = greybox::point(ctx, std::string(name), floor, yaw, root);
    const Quat turn = Quat::euler(0, yaw, 0);
    for (auto [side, at, extent] : {std::tuple{"Front", Vec3{0, h / 2, -d / 2}, Vec3{w, h, wall}}, std::tuple{"Back", Vec3{0, h / 2, d / 2}, Vec3{w, h, wall}},
                                    std::tuple{"Left", Vec3{-w / 2, h / 2, 0}, Vec3{wall, h, d}}, std::tuple{"Right", Vec3{w / 2, h / 2, 0}, Vec3{wall, h, d}}})
        part(ctx, std::string(name) + side, body, floor + turn * at, turn, Vec3::zero(), extent, look, kObstacleLayer);
    const Vec3 hingeAt{0, h, d / 2};
    engine::Object* lid = part(ctx, std::string(name) + "Lid", body, floor + turn * hingeAt, turn, {0, 0.025f, -d / 2},
                               {w + 0.04f, 0.05f, d + 0.04f}, look, kInteractLayer, tag);
    lid->get<engine::Collider>()->setNavigationOptOut(true);
    auto machine = std::make_shared<engine::AnimatorController>(std::string(name));
    machine->addBool(game::KeyedChest::kOpenParameter);
    machine->addClip("Shut", 1).addClip("Opening", 1);
    machine->addState(poseState("Shut", 1, {move("", hingeAt, Quat::identity(), hingeAt, Quat::identity(), 1)}));
    machine->addState(poseState("Opening", 1, {move("", hingeAt, Quat::identity(), hingeAt, Quat::euler(105, 0, 0), 1)}));
    machine->setDefaultState("Shut");
    engine::Transition open;
    open.from = "Shut";
    open.to = "Opening";
    open.conditions.push_back(engine::Condition::isTrue(game::KeyedChest::kOpenParameter));
    machine->addTransition(open);
    lid->add<engine::Animator>(machine);
    sound(*lid, "LidCreak", 1);
    lid->add<C>();
}

}  // namespace

void buildContainers(GameplayBuild& level) {
    engine::Object* root = level.ctx.create("Containers");
    barnDoors(level, root);
    bridge(level, root);
    toolShed(level, root);
    locker(level, root);
    for (const ItemSpot& spot : kItemSpots) {
        if (spot.inside == "TreasureChest")
            lidded<game::Treasure>(level, root, spot.inside, game::Treasure::kTag, spot.floor, 0, {0.8f, 0.45f, 0.5f}, greybox::kFurniture);
        if (spot.inside == "WoodenCrate")
            lidded<game::WoodenCrate>(level, root, spot.inside, game::WoodenCrate::kTag, spot.floor, 0, {0.7f, 0.5f, 0.7f}, greybox::kFence);
    }
}

}  // namespace content
