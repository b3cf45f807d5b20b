// The "Gameplay" level and the scenes: it loads cleanly, carries the names, tags and layers the game's
// components read, and every room and every item place is reachable on the navigation mesh, those behind the
// barn doors, the bridge and the tool shed's key door once they are open.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/Scenes.h"
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/killer/HideSpot.h"
#include "game/world/BarnDoors.h"
#include "game/world/BridgeSystem.h"
#include "game/world/KeyDoor.h"
#include "game/player/CameraLookMobile.h"
#include "game/world/Door.h"
#include "game/world/InteractableItem.h"
#include "game/world/KeyItem.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;

// Joins the text of every log line above Info level, each ended by a newline, in the order the log
// holds them. Comparing the result with "" therefore asserts a quiet log, and on failure gtest
// prints the offending messages themselves instead of a mere count.
std::string problems(testing_support::Fixture& f) {
    std::string out;
    for (const auto& line : f.ctx().log().lines())
        if (line.level != engine::LogLevel::Info) out += line.text + "\n";
    return out;
}

}  // namespace

// Walks the opening by the clock, without any input: the logo must hold until just before its clip
// ends, hand over just after, and the menu must then stay put.
TEST(Scenes, TheFirstSceneIsTheLogoWhoseClipHandsOverToTheMenuWhichWaitsAtItsPrompt) {
    testing_support::Fixture f;
    auto& scenes = f.ctx().system<engine::Scenes>();
    content::registerScenes(scenes);
    scenes.load(content::kFirstScene);
    // The load is carried out at the end of a frame, so the active scene can't be checked until
    // one has run.
    f.step(kFrame);
    ASSERT_EQ(scenes.activeScene(), content::kLogoScene);
    engine::Object* logo = f.ctx().find(content::kLogoVideoName);
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->get<engine::VideoPlayer>()->isPlaying());
    // Brackets the end of the clip: this stops 0.2 s short of its length, and the 0.3 s that
    // follow end about 0.1 s past it. The margins leave room for the frames already spent and for
    // rounding to whole frames.
    f.runFor(content::kLogoClipLength - 0.2, kFrame);
    EXPECT_EQ(scenes.activeScene(), content::kLogoScene);
    f.runFor(0.3, kFrame);
    EXPECT_EQ(scenes.activeScene(), content::kMainMenuScene);
    // Long enough to show that no timer moves the menu on by itself.
    f.runFor(20, kFrame);
    EXPECT_EQ(scenes.activeScene(), content::kMainMenuScene) << "the menu stays until the player chooses";
    EXPECT_EQ(problems(f), "");
}

// No target is stored by the test, so this also pins what the loading screen goes to when nobody
// has chosen: the gameplay scene.
TEST(Scenes, TheLoadingScreenLoadsTheStoredTarget) {
    testing_support::Fixture f;
    auto& scenes = f.ctx().system<engine::Scenes>();
    content::registerScenes(scenes);
    scenes.load(content::kLoadingScene);
    f.step(kFrame);
    EXPECT_EQ(scenes.activeScene(), content::kLoadingScene);
    // The stages named in the message add up to 5.97 s, so at 5.5 s the screen must still be up,
    // and the further second below, to about 6.5 s, must see the change. Altering any of those
    // durations means moving both marks.
    f.runFor(5.5, kFrame);
    EXPECT_EQ(scenes.activeScene(), content::kLoadingScene) << "at least 1 + 2.5 + 0.67 + 0.8 + 1 s";
    f.runFor(1.0, kFrame);
    EXPECT_EQ(scenes.activeScene(), content::kGameplayScene);
    // Started here directly, the run has no difficulty holder from the menu.
    EXPECT_EQ(problems(f), "DifficultyManager not found! Using default difficulty.\n");
}

// An empty scene name is how the options say that none was given. For that to be unambiguous,
// "--scene" without a value and "--scene" with an empty one must both be refused, as the last two
// checks demand.
TEST(Scenes, TheCommandLineNamesTheSceneToStartIn) {
    const engine::AppOptions named = engine::parseArguments({"--scene", "MainMenu", "--walk"});
    ASSERT_TRUE(named.ok) << named.error;
    EXPECT_EQ(named.scene, "MainMenu");
    EXPECT_TRUE(named.walk);
    const engine::AppOptions plain = engine::parseArguments({});
    EXPECT_EQ(plain.scene, "") << "no name: the game's first scene";
    EXPECT_FALSE(plain.walk);
    EXPECT_FALSE(engine::parseArguments({"--scene"}).ok);
    EXPECT_FALSE(engine::parseArguments({"--scene", ""}).ok);
}

// The broadest check of the level: any component that complains while it starts or during the
// first ten seconds shows up here with its message.
TEST(Level, LoadsAndRunsTenSecondsWithoutAWarningOrError) {
    GameplayFixture g;
    g.load();
    EXPECT_EQ(g.ctx().system<engine::Scenes>().activeScene(), content::kGameplayScene);
    g.f.runFor(10);
    EXPECT_EQ(problems(g.f), "");
    EXPECT_TRUE(g.body().controller()->isGrounded()) << "the player stands on the hall floor";
    // The feet and not the body's origin are compared with the floor. The tolerance of 0.15 m
    // allows for the small gap a character body may keep to the ground, yet catches a player who
    // fell through or started in the air.
    EXPECT_NEAR(g.feet().y, level::kGroundFloorY, 0.15f);
}

// Checks the player as the other parts find him, by layer, by component and by the references of
// his interaction hub, since a mismatch there would only show up later as an item or door that
// does not react.
TEST(Level, ThePlayerCarriesWhatTheHubTheBodyAndTheLookRead) {
    GameplayFixture g;
    g.load();
    engine::Object& player = g.player();
    auto& physics = g.ctx().system<engine::Physics>();
    EXPECT_EQ(player.layer(), physics.layerIndex("Player"));
    // The layout uses layer numbers fixed in code while the physics system looks them up by name.
    // Both must agree, or rays cast with the layout's masks would pass through the objects meant
    // to stop them.
    EXPECT_EQ(physics.layerIndex("Interact"), level::kInteractLayer);
    EXPECT_EQ(physics.layerIndex("Obstacles"), level::kObstacleLayer);
    ASSERT_NE(player.get<engine::CharacterController>(), nullptr);
    ASSERT_NE(player.get<game::CameraLookMobile>(), nullptr);
    EXPECT_EQ(engine::Camera::main(g.ctx()), g.camera().get<engine::Camera>()) << "the player camera is the main camera";

    game::InteractionRaycast& hub = g.hub();
    EXPECT_TRUE(hub.doorButton && hub.crosshair && hub.objectNameText && hub.feedbackMessageText && hub.handHolder &&
                hub.dropButton && hub.hideButton && hub.mainUICanvas && hub.hideButtonText && hub.vaseHintText);
    // The hub's fields are bit masks, not layer numbers: layer 3 would give 1 << 3 = 8. Assigning
    // the bare number would select other layers altogether.
    EXPECT_EQ(hub.layerMaskInteract, 1u << level::kInteractLayer);
    EXPECT_EQ(hub.obstacleLayer, 1u << level::kObstacleLayer);
    // The Hide/Exit button stays on screen while hiding hides the main controls.
    EXPECT_FALSE(hub.hideButton->object().isSelfOrDescendantOf(&hub.mainUICanvas->object()));
    // The counterpart of the check above: the action button must go away together with the main
    // controls, so it has to sit under their canvas.
    EXPECT_TRUE(hub.doorButton->object().isSelfOrDescendantOf(&hub.mainUICanvas->object()));
    for (const char* name : {content::controls::kStick, content::controls::kCrouchButton, content::controls::kCrosshair,
                             content::controls::kNameLabel, content::controls::kMessageLabel})
        EXPECT_NE(g.control(name), nullptr) << name;
    // The two buttons share the job of changing stance and only the one that applies is shown; the
    // player starts upright, so that is the crouch button.
    EXPECT_TRUE(g.control(content::controls::kCrouchButton)->activeSelf());
    EXPECT_FALSE(g.control(content::controls::kStandButton)->activeSelf());
}

TEST(Level, EveryTagAndComponentTheWorldsPartsReadIsThere) {
    GameplayFixture g;
    g.load();
    // Tag -> how many objects carry it at least.
    const std::pair<const char*, size_t> tags[] = {
        {"Player", 1}, {"MainCamera", 1}, {"Door", level::kDoorways.size()}, {"HideSpot", 4}, {"Drawer", 3},
        {"Drawer02", 2}, {"Grave", 1}, {"EscapeDoor", 1}, {"BridgeInteract", 1}, {"Pickable", 1}, {"KeyItem", 1},
        {"GunBox", 1}, {"ReloadPoint", 2}, {"BreakableDoor", 1}, {"Plank", 3}, {"VaseDestroy", 3}, {"Killer", 1},
    };
    // These are lower bounds, so adding a drawer or a plank to the level does not break the test,
    // while losing one that a component relies on does.
    for (const auto& [tag, count] : tags) EXPECT_GE(g.ctx().findAllWithTag(tag).size(), count) << tag;

    // Driven by the layout's own table, so a doorway added there is checked without touching this
    // test. The names must be unique for that, as each door is looked up by its name.
    for (const level::Doorway& d : level::kDoorways) {
        SCOPED_TRACE(std::string(d.name));
        engine::Object* door = g.ctx().find(d.name);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->tag(), "Door");
        EXPECT_EQ(door->layer(), level::kInteractLayer);
        auto* machine = door->get<engine::Animator>();
        ASSERT_NE(machine, nullptr);
        // Asks for the states by name, because a name missing from the controller would only be
        // noticed when a door is used. A negative index stands for no such state.
        EXPECT_GE(machine->controller()->stateIndex("Open"), 0);
        EXPECT_GE(machine->controller()->stateIndex("Close"), 0);
        EXPECT_TRUE(machine->isInState("Close")) << "a door rests shut";
        ASSERT_NE(door->get<game::Door>(), nullptr);
        EXPECT_TRUE(door->get<game::Door>()->navObstacle) << "the door found its obstacle";
        EXPECT_TRUE(door->get<engine::Collider>()->navigationOptOut()) << "a moving leaf stays out of the mesh";
    }
    // Exact, where the tag count above was a minimum: no door component may exist beyond those of
    // the doorway table, and each must have entered the list that AllDoors returns.
    EXPECT_EQ(game::Door::AllDoors(g.ctx()).size(), level::kDoorways.size());

    for (engine::Object* o : g.ctx().findAllWithTag(game::HideSpot::kTag)) {
        SCOPED_TRACE(o->name());
        auto* spot = o->get<game::HideSpot>();
        ASSERT_NE(spot, nullptr);
        // Both positions are needed, one to put the player in and one to let him out again.
        EXPECT_TRUE(spot->hidePosition && spot->exitPosition);
        EXPECT_EQ(spot->hideButton.get(), g.hub().hideButton.get()) << "the killer clicks the hub's own button";
        EXPECT_EQ(o->layer(), level::kInteractLayer);
    }

    auto* spawn = g.ctx().findFirst<game::SpawnManager>();
    ASSERT_NE(spawn, nullptr);
    // Asserted before the loop because i indexes the layout's table as well; a longer item list
    // would read past its end.
    ASSERT_EQ(spawn->items.size(), level::kItems.size());
    ASSERT_EQ(spawn->slots.size(), static_cast<size_t>(level::kSlotCount));
    for (size_t i = 0; i < spawn->items.size(); ++i) {
        engine::Object* item = spawn->items[i].get();
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->name());
        // Order matters, not just content: item i of the spawner has to be entry i of the layout,
        // since itemPosition and itemPlace are asked by that same index in the tests below.
        EXPECT_EQ(item->name(), level::kItems[i].name);
        EXPECT_EQ(item->layer(), level::kInteractLayer);
        EXPECT_EQ(item->tag(), level::kItems[i].isKey ? "KeyItem" : "Pickable");
        ASSERT_NE(item->get<game::InteractableItem>(), nullptr);
        EXPECT_EQ(item->get<game::InteractableItem>()->displayName, item->name()) << "one name serves every match rule";
        if (level::kItems[i].isKey) {
            ASSERT_NE(item->get<game::KeyItem>(), nullptr);
            EXPECT_EQ(item->get<game::KeyItem>()->keyName, item->name());
        }
        // Positions and rotations are parallel lists read by one index, so unequal lengths would
        // leave an item with a place but no rotation.
        for (const game::SlotData& slot : spawn->slots) EXPECT_EQ(slot.positions.size(), slot.rotations.size());
    }
}

TEST(Level, FloorsCarryAFootstepSurfaceWithClipsAndWallsStopTheLookRay) {
    GameplayFixture g;
    g.load();
    auto& physics = g.ctx().system<engine::Physics>();
    std::set<std::string> known;
    // Only rows with at least one clip count as known. A floor whose tag has a row but no sounds
    // would be as silent as one with no row, and should fail the same way.
    for (const game::SurfaceAudio& row : g.body().footstepSurfaces)
        if (!row.footstepSounds.empty()) known.insert(row.surfaceTag);
    for (const level::Room& r : level::kRooms) {
        SCOPED_TRACE(std::string(r.name));
        // Starts 1 m above the room's centre and reaches 1.5 m down, so it finds a floor from the
        // centre's height to half a metre below it, but not the floor of a storey further down.
        const auto hit = physics.raycast(r.centre() + Vec3{0, 1, 0}, {0, -1, 0}, 1.5f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->tag(), r.surface);
        EXPECT_TRUE(known.count(hit->object->tag())) << "the footstep table has clips for it";
        EXPECT_EQ(hit->object->layer(), level::kObstacleLayer) << "floors stop the look ray too";
        // The floor checks hold for open areas too; only rooms marked as walled go on to the wall
        // rays.
        if (!r.walled) continue;
        // Looking from the centre toward each wall at eye height meets something on the obstacle or
        // interact layer before leaving the room.
        for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
            // The mask joins both layers because a ray may end on a door or another usable object
            // in place of a wall. The ray runs at 1.6 m, above low furniture, for at most 12 m, so
            // a walled room with more than that from centre to wall would fail.
            const auto wall = physics.raycast(r.centre() + Vec3{0, 1.6f, 0}, dir, 12, (1u << level::kObstacleLayer) | (1u << level::kInteractLayer));
            EXPECT_TRUE(wall.has_value()) << "toward " << dir.x << "," << dir.z;
        }
    }
}

// Loads the level anew for every slot, as the slot is given to the fixture before the load and
// decides where the spawner puts things.
TEST(Level, EachSlotPutsEveryItemWhereTheLayoutSays) {
    for (int slot = 0; slot < level::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        GameplayFixture g(slot);
        g.load();
        auto* spawn = g.ctx().findFirst<game::SpawnManager>();
        EXPECT_EQ(spawn->currentSlot(), slot);
        for (size_t i = 0; i < spawn->items.size(); ++i) {
            // Measured after the load has run, so an item that slipped off its shelf or was pushed
            // out of a wall fails. The distance allows 0.15 m of settling, and the room check
            // catches an item that ended up on the wrong side of a thin wall.
            const Vec3 at = spawn->items[i]->transform().position();
            const Vec3 want = level::itemPosition(slot, static_cast<int>(i));
            EXPECT_LT((at - want).length(), 0.15f) << spawn->items[i]->name() << " rests where it was put";
            EXPECT_EQ(level::roomAt(at), level::itemPlace(slot, static_cast<int>(i)).room);
        }
        EXPECT_EQ(problems(g.f), "");
    }
}

// A set drops duplicates, so two items sharing a spot leave it one short: with 12 items and one
// clash its size is 11. This reads the layout's tables alone and needs no level.
TEST(Level, EveryLayoutPlaceIsDistinctWithinItsSlot) {
    for (int slot = 0; slot < level::kSlotCount; ++slot) {
        std::set<int> used;
        for (int i = 0; i < static_cast<int>(level::kItems.size()); ++i) used.insert(level::itemSpotIndex(slot, i));
        EXPECT_EQ(used.size(), level::kItems.size()) << "slot " << slot;
    }
}

// Shares the path checks and the gate opening among the mesh tests. Each test gets its own object
// and so its own freshly loaded level, which is why one may open gates or doors without affecting
// the next.
class LevelNavigation : public testing::Test {
protected:
    void SetUp() override { g.load(); }
    /// The point's nearest mesh point within 0.6 m, and a complete path to it from the player's start.
    void expectReachable(Vec3 at, const std::string& what) {
        // The point is first moved onto the mesh and the path is asked for from there, so a place
        // slightly off the surface does not fail for that alone.
        auto& nav = g.ctx().system<engine::Navigation>();
        Vec3 onMesh;
        // In a helper an ASSERT leaves the helper only, not the test, so a loop over many places
        // goes on and reports all that fail.
        ASSERT_TRUE(nav.nearestPoint(at, 0.6f, onMesh)) << what << " lies on the mesh";
        // The 0.6 m search reaches up and down as well as sideways. Bounding the height difference
        // keeps a tabletop or ledge nearby from being taken for the floor that was meant.
        EXPECT_LT(std::fabs(onMesh.y - at.y), 0.35f) << what << " on its own floor";
        const engine::NavPath path = nav.calculatePath(level::kPlayerStart, onMesh);
        EXPECT_EQ(path.status, engine::NavPathStatus::Complete) << what << " is reachable from the start";
    }
    /// Lies on the mesh, but no complete path leads there from the start.
    void expectShutOff(Vec3 at, const std::string& what) {
        auto& nav = g.ctx().system<engine::Navigation>();
        Vec3 onMesh;
        // Being on the mesh is required first; otherwise a place with no mesh at all would count
        // as properly shut off, and the test would hide a hole in the floor.
        ASSERT_TRUE(nav.nearestPoint(at, 0.6f, onMesh)) << what << " lies on the mesh";
        // Anything short of a complete path will do, so a partial path that ends at the gate is
        // accepted here.
        EXPECT_NE(nav.calculatePath(level::kPlayerStart, onMesh).status, engine::NavPathStatus::Complete) << what << " is shut off";
    }
    /// Opens the barn doors, lowers the bridge and opens the tool shed with their items, as their uses do.
    void openTheGates() {
        auto item = [&](const char* name) { return g.ctx().find(name); };
        g.ctx().findFirst<game::BarnDoors>()->TryOpen(item("Barn Key"), nullptr);
        g.ctx().findFirst<game::BridgeSystem>()->TryActivate(item("Bridge Wheel"), nullptr);
        g.ctx().findFirst<game::KeyDoor>()->TryOpen(item("Axe Key"), nullptr);
        // Gives the opening movements time to finish and the mesh time to follow before any path
        // is asked for; checking at once would still find the gates shut.
        g.f.runFor(4, kFrame);
    }
    /// Where a player stands to take what the place holds.
    static Vec3 reachFrom(const level::ItemSpot& place) { return place.floor + place.front; }
    /// The place lies behind a gate: in the barn, across the ravine or in the tool shed.
    static bool gated(Vec3 p) {
        // The barn and the east bank are recognised by room, the tool shed by its rectangle on the
        // ground. The comparisons are strict, so a point exactly on the shed's border counts as
        // outside.
        return level::roomAt(p) == "Barn" || level::roomAt(p) == "EastBank" ||
               (p.x > level::kShedX0 && p.x < level::kShedX1 && p.z > level::kShedZ0 && p.z < level::kShedZ1);
    }
    GameplayFixture g;
};

TEST_F(LevelNavigation, EveryRoomCentreIsReachableFromTheStartTheBarnAndTheEastBankOnceTheirGatesAreOpen) {
    // The shut state is checked first, as opening the gates can't be undone within the test. It
    // proves that the gates really block, so the later success is due to their opening.
    for (const level::Room& r : level::kRooms)
        if (gated(r.centre())) expectShutOff(r.centre(), std::string(r.name) + " behind its gate");
    // The shed is checked by a spot 1.2 m in front of its box, since the loop over the rooms
    // judges a room by its centre alone.
    expectShutOff(level::kShovelBox + Vec3{0, 0, -1.2f}, "the tool shed behind its key door");
    openTheGates();
    for (const level::Room& r : level::kRooms) expectReachable(r.centre(), std::string(r.name));
    expectReachable(level::kShovelBox + Vec3{0, 0, -1.2f}, "the shovel box in the tool shed");
}

// Goes through every item in every slot twice. The first pass expects places behind a gate to be
// cut off and the others to be open; the second expects all to be open, which also shows that an
// opened gate does not block a place that was free before.
TEST_F(LevelNavigation, EveryItemPlaceOfEverySlotIsReachableFromTheStartThoseBehindAGateOnceItIsOpen) {
    for (int slot = 0; slot < level::kSlotCount; ++slot)
        for (int i = 0; i < static_cast<int>(level::kItems.size()); ++i) {
            const level::ItemSpot place = level::itemPlace(slot, i);
            const std::string what = std::string(level::kItems[static_cast<size_t>(i)].name) + " in slot " + std::to_string(slot);
            if (gated(place.floor)) {
                // The path goes to where the player would stand, not to the item, which may lie on
                // furniture away from the mesh. Whether it is gated is judged by the place itself.
                expectShutOff(reachFrom(place), what + " behind its gate");
            } else {
                expectReachable(reachFrom(place), what);
            }
        }
    openTheGates();
    for (int slot = 0; slot < level::kSlotCount; ++slot)
        for (int i = 0; i < static_cast<int>(level::kItems.size()); ++i)
            expectReachable(reachFrom(level::itemPlace(slot, i)),
                            std::string(level::kItems[static_cast<size_t>(i)].name) + " in slot " + std::to_string(slot));
}

// No gate is opened here, so each of these points must be reachable from the very start of a run.
TEST_F(LevelNavigation, TheAnchorsForTheKillerAndTheWorldLieOnTheMesh) {
    expectReachable(level::kKillerStart, "the killer's start");
    for (size_t i = 0; i < level::kPatrolRoute.size(); ++i) expectReachable(level::kPatrolRoute[i], "patrol point " + std::to_string(i));
    // Two anchors are shifted first. The return point is lowered by half a metre, as it is meant
    // for a body above the floor and expectReachable allows only 0.35 m of height; the lever is
    // tried from 1 m beside it, where someone would stand to use it.
    for (auto [at, what] : {std::pair{level::kGuillotine, "the guillotine"}, std::pair{level::kPit, "the pit"},
                            std::pair{level::kRavineReturn - Vec3{0, 0.5f, 0}, "the ravine's return point"},
                            std::pair{level::kBridgeLever + Vec3{-1, 0, 0}, "the bridge lever"}})
        expectReachable(at, what);
}

TEST_F(LevelNavigation, OpenDoorsLeaveEveryRoomReachable) {
    for (const auto& door : game::Door::AllDoors(g.ctx())) door->PlayAnimationDoor(game::Door::DoorOpener::Player);
    // The leaves have to come to rest first, because the obstacle is compared with the final
    // position of the leaf; the assertion below confirms that none is still moving.
    g.f.steps(90, kFrame);
    auto& nav = g.ctx().system<engine::Navigation>();
    for (const auto& door : game::Door::AllDoors(g.ctx())) {
        SCOPED_TRACE(door->object().name());
        ASSERT_TRUE(door->IsOpen() && !door->IsAnimating());
        ASSERT_TRUE(door->navObstacle && door->navObstacle->enabled());
        // The carve lies where the open leaf stands.
        const Vec3 leaf = door->object().transform().transformPoint({0, 0.05f, 0});
        const engine::NavMeshObstacle::WorldBox carve = door->navObstacle->worldBox();
        // Heights are left out by setting y to 0, as only the place on the floor matters for the
        // carve.
        EXPECT_LT(Vec3(carve.centre.x - leaf.x, 0, carve.centre.z - leaf.z).length(), 0.05f);
        Vec3 onMesh;
        // The radius is kept small on purpose: a wider search would find the free floor beside the
        // leaf and report mesh where the carve is.
        EXPECT_FALSE(nav.nearestPoint(leaf, 0.15f, onMesh)) << "the open leaf's place is carved out";
    }
    // The gates are opened too, since the loop covers the rooms behind them; what is tested is
    // that no open leaf blocks a way.
    openTheGates();
    for (const level::Room& r : level::kRooms) expectReachable(r.centre(), std::string(r.name) + " with the doors open");
}

TEST_F(LevelNavigation, TheStairJoinsTheFloors) {
    auto& nav = g.ctx().system<engine::Navigation>();
    const Vec3 upper = level::findRoom("UpperHall")->centre();
    const engine::NavPath path = nav.calculatePath(level::kPlayerStart, upper);
    ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
    EXPECT_NEAR(path.corners.back().y, level::kUpperFloorY, 0.2f);
    bool climbs = false;
    // One corner strictly inside the stair's rectangle is enough. Together with the end height
    // above it shows that the path climbs the flight and does not reach the upper floor some other
    // way.
    for (const Vec3& c : path.corners) climbs |= c.x > level::kStairX0 && c.x < level::kStairX1 && c.z > level::kStairZ0 && c.z < level::kStairZ1;
    EXPECT_TRUE(climbs) << "the way up leads over the stair";
}
TEST_F(LevelNavigation, EveryTreadOfTheStairCarriesTheMeshAtItsHeight) {
    auto& nav = g.ctx().system<engine::Navigation>();
    // The middle of the walkable width: half a wall's thickness is taken off the far side before
    // the two edges are averaged.
    const float middle = (level::kStairX0 + level::kStairX1 - level::kWallThickness / 2) / 2;
    for (int k = 1; k <= level::kStairSteps; ++k) {
        const float top = level::kGroundFloorY + level::kStairRise * static_cast<float>(k);
        // Aims at the middle of each tread. Step 1 lies half a run behind the foot of the stair
        // and one rise up, step 3 two and a half runs behind it and three rises up.
        const Vec3 tread{middle, top, level::kStairZ0 + level::kStairRun * (static_cast<float>(k) - 0.5f)};
        Vec3 onMesh;
        ASSERT_TRUE(nav.nearestPoint(tread, 0.3f, onMesh)) << "step " << k;
        // The small height tolerance is what makes this a check of each single step: a mesh laid
        // as a coarse ramp or missing a tread would be off by more.
        EXPECT_NEAR(onMesh.y, top, 0.1f) << "step " << k << ": within a cell height of the tread";
    }
}

TEST(LevelPlayer, TheCrouchAndStandButtonsLowerAndRaiseTheEyeByTheCrouchDrop) {
    GameplayFixture g;
    g.load();
    // Taken before the first tap, as both later heights are measured against it.
    const float standingEye = g.eye().y;
    g.tap(content::controls::kCrouchButton);
    g.f.runFor(0.5);
    EXPECT_TRUE(g.body().IsCrouching());
    // The drop is added, so for a lower eye it has to be a negative number. Half a second is
    // allowed before each check for the eye to get there.
    EXPECT_NEAR(g.eye().y, standingEye + content::controls::kCrouchDrop, 0.05f);
    EXPECT_FALSE(g.control(content::controls::kCrouchButton)->activeSelf());
    EXPECT_TRUE(g.control(content::controls::kStandButton)->activeSelf());
    g.tap(content::controls::kStandButton);
    g.f.runFor(0.5);
    EXPECT_FALSE(g.body().IsCrouching());
    EXPECT_NEAR(g.eye().y, standingEye, 0.05f);
}

TEST(LevelPlayer, ThePlayerWalksUpTheStairAndDownAgainByTheStick) {
    GameplayFixture g;
    g.load();
    // A spot on the upper floor, so the walk has to find and climb the stair under the game's own
    // movement and collision, not just on the mesh.
    const Vec3 upper{-0.5f, level::kUpperFloorY, 4};
    ASSERT_TRUE(g.walkTo(upper, 0.4f)) << "at " << g.feet().x << ", " << g.feet().y << ", " << g.feet().z;
    EXPECT_EQ(level::roomAt(g.feet()), "UpperHall");
    EXPECT_TRUE(g.body().controller()->isGrounded());
    ASSERT_TRUE(g.walkTo(level::kPlayerStart, 0.4f));
    EXPECT_EQ(level::roomAt(g.feet()), "Hall");
    EXPECT_EQ(problems(g.f), "");
}
TEST(LevelPlayer, TheBodyStaysGroundedOnEveryFrameUpAndDownTheStairAtEverySpeedAndStance) {
    // The player's own body on the level's stair, moved as his movement moves it (a steady pull while grounded,
    // the level's fall otherwise), straight along the flight and slanting across it, standing and crouched. The
    // level without its run and its killer, so that nothing else moves him.
    std::vector<content::AreaBuilder> areas;
    // Builders are told apart by function, and the remaining ones keep their order, which the
    // areas after the house and grounds depend on.
    for (content::AreaBuilder area : content::kGameplayAreas)
        if (area != content::buildFlow && area != content::buildKiller) areas.push_back(area);
    testing_support::Fixture f;
    f.ctx().loadSceneNow([&](engine::Context& ctx) { content::buildGameplayAreas(ctx, areas); });
    f.step(kFrame);
    engine::Object* player = f.ctx().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->get<engine::CharacterController>();
    // His own scripts would otherwise add their moves and pull to those made below, and the
    // counted frames would no longer belong to one known speed.
    for (const auto& ref : f.ctx().behavioursIn(player))
        if (engine::Behaviour* b = ref.get()) b->setEnabled(false);  // the test moves the body itself
    // Read once before the loops, because setHeight changes it: taking 0.6 of the current height
    // in each crouched case would shrink him further every time.
    const float standHeight = body->height();
    const float midX = (level::kStairX0 + level::kStairX1) / 2;
    const float foot = level::kStairZ0 - 1.0f, top = level::kStairZ1 + 1.0f;
    // Runs 4 speeds, 2 slants, 2 stances and 2 directions, 32 cases in all, on one body. Each case
    // sets height, centre and position afresh, so none depends on where the last one ended.
    for (float speed : {1.0f, 2.0f, 3.0f, 4.0f})
        for (float slant : {0.0f, 7.0f})
            for (bool crouched : {false, true})
                for (bool up : {true, false}) {
                    SCOPED_TRACE(::testing::Message() << speed << " m/s " << (up ? "up" : "down") << (slant > 0 ? " slanting" : "")
                                                      << (crouched ? " crouched" : ""));
                    const float height = crouched ? standHeight * 0.6f : standHeight;
                    body->setHeight(height);
                    // Keeps the capsule's bottom at the object's origin. A height of 1.8 m gives a
                    // centre at 0.9 m, and crouched 1.08 m gives 0.54 m; with the centre left
                    // alone the crouched capsule would hang above the floor.
                    body->setCenter({0, height / 2, 0});
                    const float startZ = up ? foot : top, endZ = up ? top : foot;
                    // Half the sideways travel, so the line crosses the middle of the flight
                    // halfway. At 7 degrees over 6 m it is about 0.37 m to each side. Going down,
                    // endZ - startZ is negative and so is side, which makes the descent follow the
                    // same line backwards.
                    const float side = std::tan(slant * 3.14159265f / 180) * (endZ - startZ) / 2;
                    player->transform().setPosition({midX - side, up ? level::kGroundFloorY : level::kUpperFloorY, startZ});
                    const engine::Vec3 dir = engine::Vec3{2 * side, 0, endZ - startZ}.normalised();
                    // After being placed by hand the body has not yet met the floor; a short move
                    // down lets it find it, so that the grounded state used by the first frame is
                    // real.
                    body->move({0, -0.1f, 0});
                    ASSERT_TRUE(body->isGrounded());
                    float fall = -2;
                    int airborne = 0, frames = 0;
                    // Ends once he has passed the far mark, whichever way he goes. The limit of
                    // 2000 frames turns a body stuck on a step into a failure instead of an
                    // endless loop.
                    while ((up ? player->transform().position().z < endZ : player->transform().position().z > endZ) && frames < 2000) {
                        f.step(kFrame);
                        // While grounded and not rising the fall speed is held at -2 m/s, which
                        // presses him onto the next lower step. Otherwise it grows by 60 m/s each
                        // second, so with frames of 1/60 s it goes from -2 to -3 after one frame
                        // in the air.
                        fall = body->isGrounded() && fall < 0 ? -2.0f : fall - 60.0f * static_cast<float>(kFrame);
                        body->move(dir * (speed * static_cast<float>(kFrame)) + engine::Vec3{0, fall * static_cast<float>(kFrame), 0});
                        // Read after the move, as it is the move that decides whether he still
                        // touches the ground. Even one such frame fails the case.
                        if (!body->isGrounded()) ++airborne;
                        ++frames;
                    }
                    EXPECT_LT(frames, 2000) << "stuck at " << player->transform().position().z;
                    EXPECT_NEAR(player->transform().position().y, up ? level::kUpperFloorY : level::kGroundFloorY, 0.1f);
                    EXPECT_EQ(airborne, 0) << "of " << frames << " frames";
                }
}

TEST_F(LevelNavigation, ATileBorderRunsAlongTheTopOfTheStair) {
    // Within one tile the mesh joins areas that lie above one another only at the tile's borders, so the
    // upper floor stays one piece only while the stair's top edge is a border.
    auto& nav = g.ctx().system<engine::Navigation>();
    // Works from the same geometry that the mesh is built from, because the tile grid is taken to
    // start at its lowest z. Geometry added further out on that side can thus shift every border.
    const engine::NavGeometry geometry = engine::gatherNavGeometry(g.ctx());
    // Starts from a real vertex and not from 0, which would win wrongly if all the geometry lay at
    // positive z.
    float minZ = geometry.vertices.front().z;
    for (const Vec3& v : geometry.vertices) minZ = std::min(minZ, v.z);
    const float tile = static_cast<float>(nav.settings().tileSizeCells) * nav.settings().cellSize;
    // How far the stair's top lies into its tile. With tiles of 8 m and a distance of 24 m the
    // remainder is 0, but rounding may just as well give 7.9999, which is why the check below
    // accepts both ends of the range.
    const float offset = std::fmod(level::kStairZ1 - minZ, tile);
    EXPECT_TRUE(offset < 1e-3f || tile - offset < 1e-3f) << "the stair's top lies " << offset << " m into a tile";
}

TEST(Level, TheKillerIsATallFigureOfPlainlyNamedPartsInOneMaterial) {
    GameplayFixture g;
    g.loadLevel();
    engine::Object* killer = g.ctx().findWithTag(content::kKillerTag);
    ASSERT_NE(killer, nullptr);
    EXPECT_EQ(killer->name(), content::kKillerName);
    EXPECT_NE(killer->getInChildren<engine::Animator>(), nullptr);
    float top = 0;
    std::set<std::string> materials;
    // The parts are looked up by these names under the killer, so renaming one in the level fails
    // here.
    for (const char* name : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) {
        SCOPED_TRACE(name);
        engine::Object* part = killer->findChild(name);
        ASSERT_NE(part, nullptr) << "a child of the killer";
        auto* look = part->get<engine::Renderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->kind(), engine::RendererKind::Skinned);
        materials.insert(look->material().name);
        // The part's centre plus half its mesh height, measured from the killer's own origin: a
        // head centred 2.0 m up and 0.3 m high tops out at 2.15 m. The largest of these is his
        // height, whatever ground he stands on.
        const float partTop = part->transform().position().y + look->meshSize().y / 2 - killer->transform().position().y;
        top = std::max(top, partTop);
    }
    // Comparing the whole set checks two things at once: that the parts share a single material
    // and that it is the expected one.
    EXPECT_EQ(materials, std::set<std::string>{"HollowmawDefault"}) << "one material, the one his default skin carries";
    EXPECT_GT(top, 2.0f) << "taller than a man";
    EXPECT_LT(top, 2.4f);
}

// Tries every key in turn on the same player, since each has its own shape and may reach into his
// capsule differently when held.
TEST(Level, AKeyCarriedInTheHandNeverPushesThePlayerWhateverWayHeLooks) {
    GameplayFixture g;
    g.load();
    // Taken out so that he can't chase or catch the player during the seconds this test runs.
    if (engine::Object* killer = g.ctx().findWithTag("Killer")) killer->setActive(false);
    for (engine::Object* key : g.ctx().findAllWithTag("KeyItem")) {
        SCOPED_TRACE(key->name());
        // Put down in front of the player in the hall, looked at and taken with the action button.
        if (auto* body = key->get<engine::RigidBody>()) body->setKinematic(true);
        key->transform().setPosition(g.feet() + Vec3{0, 0.05f, 0.9f});
        ASSERT_TRUE(g.lookAt(key->transform().position(), 0.4f));
        // Looking the right way is not enough; the hub must have picked this key as its target, or
        // the tap would act on something else.
        ASSERT_EQ(g.target(), key);
        g.tap(content::controls::kActionButton);
        ASSERT_EQ(g.hub().GetHeldObject(), key);
        // Still looking down where it lay: the key in the hand comes within his capsule.
        const Vec3 at = g.feet();
        g.f.runFor(1, kFrame);
        // Only the horizontal distance is judged, as a slight change in height while standing is
        // no push.
        EXPECT_LT((g.feet() - at).horizontal().length(), 0.05f);
        // Empties the hand for the next key, and the second that follows lets the dropped one come
        // to rest before another is put down.
        g.hub().DropObject();
        g.f.runFor(1, kFrame);
    }
}
