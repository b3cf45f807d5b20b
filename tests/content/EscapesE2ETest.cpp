// Both ways out of the level, played as a finger would: each item of the layout fetched and used on its
// object with the action button, up to the moment its ending starts. The barn's items need its doors opened
// with the barn key first, and the escape door across the ravine needs the bridge lowered with its wheel.
#include <gtest/gtest.h>

#include "content/gameplay/Gameplay.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Text.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/killer/ChaseAI.h"
#include "game/world/BarnDoors.h"
#include "game/world/BridgeSystem.h"
#include "game/world/BikeBolts.h"
#include "game/world/Block04.h"
#include "game/world/Door.h"
#include "game/world/EscapeDoor.h"
#include "game/world/FuelCan.h"
#include "game/world/SpawnManager.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

/// The layout whose five escape-door items lie outdoors, and the one whose five bike items do.
constexpr int kDoorRoadSlot = 3;
constexpr int kBikeRoadSlot = 2;

/// The layout's five items from this one on lie outside the house.
void outdoors(int slot, int firstItem) {
    for (int i = firstItem; i < firstItem + 5; ++i) {
        const level::Room* room = level::findRoom(level::kItemSpots[static_cast<size_t>(level::itemSpotIndex(slot, i))].room);
        ASSERT_TRUE(!room || !level::inHouse(*room)) << level::kItems[static_cast<size_t>(i)].name;
    }
}

class EscapeRun {
public:
    /// goal: where the road ends; firstItem: the first of its five items in the layout.
    EscapeRun(int slot, Vec3 goal, int firstItem) : g(slot) {
        g.load();
        // These runs are about the puzzles, so the killer is kept away by distance (his own checks hunt the
        // player): he stands in the place of the grounds farthest from the road's items and its end, and does
        // not come to the puzzles' noises. He stays in the level, so what the endings switch off is what the
        // player would see.
        killer = g.ctx().findWithTag(content::kKillerTag);
        ai = killer ? killer->get<game::ChaseAI>() : nullptr;
        if (!ai) return;
        std::vector<Vec3> road{goal, level::kPlayerStart};
        const auto* spawn = g.ctx().findFirst<game::SpawnManager>();
        for (int i = firstItem; i < firstItem + 5; ++i)
            if (engine::Object* item = spawn->items[static_cast<size_t>(i)].get()) road.push_back(item->transform().position());
        float farthest = 0;
        Vec3 post;
        for (const level::Room& room : level::kRooms) {
            float nearest = 1e9f;
            for (Vec3 p : road) nearest = std::min(nearest, Vec3::distance(room.centre(), p));
            if (nearest > farthest) farthest = nearest, post = room.centre();
        }
        EXPECT_GT(farthest, 20.0f) << "the killer's post is far from the road";
        ai->patrolWhenIdle = false;
        ai->canInvestigateSounds = false;
        ai->StopAllActivities();
        killer->get<engine::NavMeshAgent>()->warp(post);
    }

    /// The killer still in the level, switched on and never having come after the player.
    void expectKillerAwayAndOn() {
        ASSERT_NE(ai, nullptr);
        EXPECT_TRUE(killer->activeInHierarchy());
        EXPECT_FALSE(ai->IsChasing());
    }

    /// Walks by the stick to a point on the floor; into or out of the barn straight through its doorway, by
    /// way of the open ground off its south-west corner.
    void walk(Vec3 point) {
        const bool inBarn = level::roomAt(g.feet()) == "Barn", toBarn = level::roomAt(point) == "Barn";
        if (inBarn != toBarn) {
            const Vec3 corner{level::kBarnDoorway.x - 1.5f, 0, 12.5f};
            const Vec3 outside = level::kBarnDoorway + Vec3{-1.5f, 0, 0}, inside = level::kBarnDoorway + Vec3{1.0f, 0, 0};
            for (Vec3 p : inBarn ? std::array{inside, outside, corner} : std::array{corner, outside, inside})
                ASSERT_NO_FATAL_FAILURE(step(p));
        }
        step(point);
    }

    void step(Vec3 point) {
        ASSERT_TRUE(g.walkTo(point, 0.3f, 3000)) << "to " << point.x << "," << point.z << " stopped at " << g.feet().x << ","
                                                 << g.feet().y << "," << g.feet().z;
    }

    /// Out of the hall through the front door, opened by the action button.
    void leaveHouse() {
        engine::Object* door = g.ctx().find("FrontDoor");
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(g.walkTo({-0.6f, level::kGroundFloorY, -4.8f}));
        ASSERT_TRUE(g.lookAt({0, level::kGroundFloorY + 1.2f, -6}));
        ASSERT_EQ(g.target(), door);
        g.tap(controls::kActionButton);
        ASSERT_TRUE(door->get<game::Door>()->IsOpen());
        ASSERT_TRUE(g.f.stepUntil([&] { return !door->get<game::Door>()->IsAnimating(); }, 300));
        ASSERT_TRUE(g.walkTo({0, 0, -9}));
    }

    /// Walks up to the named item of the layout and picks it up.
    void fetch(const char* name) {
        engine::Object* item = g.ctx().find(name);
        ASSERT_NE(item, nullptr) << name;
        const Vec3 at = item->transform().position();
        ASSERT_NO_FATAL_FAILURE(walk(content::FetchPoint(g.ctx(), at))) << name;
        ASSERT_TRUE(g.lookAt(at, 0.4f)) << name;
        ASSERT_EQ(g.target(), item) << name;
        g.tap(controls::kActionButton);
        ASSERT_EQ(g.hub().GetHeldObject(), item) << name;
    }

    /// Opens a shared door of the house from a point on its near side.
    void openDoor(const char* name, Vec3 from) { ASSERT_TRUE(g.openDoor(name, from)) << name; }

    /// Fetches the barn key, walks up to the barn doors and opens them with it.
    void openBarn() {
        ASSERT_NO_FATAL_FAILURE(fetch("Barn Key"));
        ASSERT_NO_FATAL_FAILURE(walk(level::kBarnDoorway + Vec3{-2.5f, 0, 0}));
        ASSERT_NO_FATAL_FAILURE(use("BarnDoors"));
        auto* doors = g.ctx().findFirst<game::BarnDoors>();
        ASSERT_TRUE(doors->IsOpen());
        ASSERT_TRUE(g.f.stepUntil([&] { return !doors->IsAnimating(); }, 300));
        g.f.steps(10, kFrame);
    }

    /// Fetches the bridge wheel, fits it at the lever and waits for the bridge to come down.
    void lowerBridge() {
        ASSERT_NO_FATAL_FAILURE(fetch("Bridge Wheel"));
        ASSERT_NO_FATAL_FAILURE(walk(level::kBridgeLever + Vec3{-1.2f, 0, 0}));
        ASSERT_NO_FATAL_FAILURE(use("BridgeLever"));
        EXPECT_TRUE(g.ctx().findFirst<game::BridgeSystem>(true)->HasActivated());
        EXPECT_EQ(g.hub().GetHeldObject(), nullptr) << "the wheel is used up";
        g.f.runFor(3.5, kFrame);
    }

    /// Looks at the named object and taps the action button.
    void use(const char* name) {
        engine::Object* o = g.ctx().find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(g.lookAt(o->transform().position(), 0.6f)) << name;
        ASSERT_EQ(g.target(), o) << name << " looked at " << (g.target() ? g.target()->name() : "nothing") << " from "
                                 << g.feet().x << "," << g.feet().z;
        ASSERT_TRUE(g.control(controls::kActionButton)->activeInHierarchy()) << name;
        g.tap(controls::kActionButton);
    }

    GameplayFixture g;
    engine::Object* killer = nullptr;
    game::ChaseAI* ai = nullptr;
};

}  // namespace

TEST(EscapesE2E, TheEscapeDoorOpensOnceItsBlockersAreClearedAndTheDoorEndingStarts) {
    EscapeRun run(kDoorRoadSlot, level::kEscapeDoor, 0);
    GameplayFixture& g = run.g;
    outdoors(kDoorRoadSlot, 0);
    auto* door = g.ctx().find("EscapeDoor")->get<game::EscapeDoor>();
    auto* ending = game::EscapeCutsceneManager::Instance(g.ctx());
    ASSERT_NE(ending, nullptr);
    const Vec3 beforeDoor{level::kEscapeDoor.x - 1.4f, 0, level::kEscapeDoor.z};

    // The bridge wheel and the barn key lie in the dining room.
    ASSERT_NO_FATAL_FAILURE(run.openDoor("DiningRoomDoor", {1.0f, level::kGroundFloorY, 4.2f}));
    ASSERT_NO_FATAL_FAILURE(run.leaveHouse());
    ASSERT_NO_FATAL_FAILURE(run.lowerBridge());
    ASSERT_NO_FATAL_FAILURE(run.openBarn());
    // The blockers first, each with its tool; the escape key last.
    for (auto [item, blocker] : {std::pair{"Axe", "WoodBlock"}, std::pair{"Acces Key", "YPadlock"}, std::pair{"Handle", "HandleBlock"}}) {
        ASSERT_NO_FATAL_FAILURE(run.fetch(item));
        ASSERT_NO_FATAL_FAILURE(run.walk(beforeDoor));
        if (std::string(item) == "Axe") {
            ASSERT_NO_FATAL_FAILURE(run.use("EscapeDoor"));
            EXPECT_EQ(g.ctx().find(controls::kMessageLabel)->get<engine::Text>()->text(), game::EscapeDoor::kNeedKeyMessage);
        }
        ASSERT_NO_FATAL_FAILURE(run.use(blocker));
        g.f.steps(90, kFrame);
    }
    EXPECT_FALSE(g.ctx().find("WoodBlock")) << "broken and gone";

    ASSERT_NO_FATAL_FAILURE(run.fetch("Wrench"));
    ASSERT_NO_FATAL_FAILURE(run.walk(beforeDoor));
    for (int i = 0; i < game::Block04::kTotalBolts; ++i) {
        ASSERT_NO_FATAL_FAILURE(run.use(("PlateBolt" + std::to_string(i)).c_str()));
        g.f.steps(70, kFrame);  // the bolt's turn
    }
    EXPECT_EQ(game::Block04::BoltsUnscrewedCount(g.ctx()), 4);

    ASSERT_NO_FATAL_FAILURE(run.fetch("Escape Key"));
    ASSERT_NO_FATAL_FAILURE(run.walk(beforeDoor));
    ASSERT_NO_FATAL_FAILURE(run.expectKillerAwayAndOn());
    engine::Object& player = g.player();
    ASSERT_NO_FATAL_FAILURE(run.use("EscapeDoor"));
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(ending->IsPlayingCutscene()) << "the door-escape ending has started";
    EXPECT_FALSE(player.activeInHierarchy());
    EXPECT_FALSE(run.killer->activeInHierarchy()) << "the door switches the killer off with the player";
}

TEST(EscapesE2E, TheRepairedBikeStartsWithItsKeyAndTheBikeEndingStarts) {
    EscapeRun run(kBikeRoadSlot, level::kBike, 5);
    GameplayFixture& g = run.g;
    auto* ending = game::CutsceneBikeEscape::Instance(g.ctx());
    ASSERT_NE(ending, nullptr);
    outdoors(kBikeRoadSlot, 5);
    // The bike's right side faces the shed's open south.
    const Vec3 beside = level::kBike + engine::Quat::euler(0, level::kBikeYaw, 0) * Vec3{1.3f, 0, 0};
    // Back out into the open before each walk away, clear of the wheels' corners.
    const Vec3 clear = level::kBike + engine::Quat::euler(0, level::kBikeYaw, 0) * Vec3{3.0f, 0, 0};
    auto leaveBike = [&] { run.walk(clear); };

    ASSERT_NO_FATAL_FAILURE(run.leaveHouse());
    // The barn key lies in the bike shed; the moto wrench and the bike key in the barn.
    ASSERT_NO_FATAL_FAILURE(run.openBarn());
    for (auto [item, zone] : {std::pair{"Battery", "BatteryZone"}, std::pair{"Air Filter", "AirFilterZone"}}) {
        ASSERT_NO_FATAL_FAILURE(run.fetch(item));
        ASSERT_NO_FATAL_FAILURE(run.walk(beside));
        ASSERT_NO_FATAL_FAILURE(run.use(zone));
        EXPECT_EQ(g.hub().GetHeldObject(), nullptr) << item << " is fitted";
        ASSERT_NO_FATAL_FAILURE(leaveBike());
    }

    // The tank: the fill button held with the can in hand while the tank is in view.
    ASSERT_NO_FATAL_FAILURE(run.fetch("Fuel Can"));
    ASSERT_NO_FATAL_FAILURE(run.walk(beside));
    engine::Object* tankObject = g.ctx().find("FuelTank");
    ASSERT_TRUE(g.lookAt(tankObject->transform().position(), 1.0f));
    engine::Object* fill = g.control("FuelFillButton");
    ASSERT_TRUE(fill->activeInHierarchy()) << "the hub shows the fill button";
    auto& in = g.ctx().system<engine::Input>();
    in.beginTouch(7, engine::screenRectOf(*fill).centre());
    g.f.runFor(5.5, kFrame);
    in.endTouch(7);
    g.f.step(kFrame);
    EXPECT_TRUE(tankObject->get<game::FuelCan>()->isFilled);
    ASSERT_NO_FATAL_FAILURE(leaveBike());

    ASSERT_NO_FATAL_FAILURE(run.fetch("Moto Wrench"));
    ASSERT_NO_FATAL_FAILURE(run.walk(beside));
    for (int i = 0; i < game::BikeBolts::kTotalBolts; ++i) {
        ASSERT_NO_FATAL_FAILURE(run.use(("BikeBolt" + std::to_string(i)).c_str()));
        g.f.steps(70, kFrame);
    }
    EXPECT_TRUE(game::BikeBolts::AllBoltsTightened(g.ctx()));
    ASSERT_NO_FATAL_FAILURE(leaveBike());

    ASSERT_NO_FATAL_FAILURE(run.fetch("Bike Key"));
    ASSERT_NO_FATAL_FAILURE(run.walk(beside));
    ASSERT_NO_FATAL_FAILURE(run.expectKillerAwayAndOn());
    ASSERT_NO_FATAL_FAILURE(run.use("Ignition"));
    EXPECT_TRUE(ending->IsPlayingCutscene()) << "the bike-escape ending has started";
    g.f.steps(5, kFrame);
    EXPECT_FALSE(run.killer->activeInHierarchy()) << "the bike ending switches the killer off with the player";
}
