// The level's gates played as a finger would: the barn doors refuse an empty hand with their text and open
// with the barn key; the bridge's lever refuses the barn key and lowers the bridge with its wheel, which is
// used up; then the player walks across the ravine to the east bank.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/world/BarnDoors.h"
#include "game/world/BridgeSystem.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

/// The layout whose barn key lies in the bike shed and whose bridge wheel lies in the hall.
constexpr int kSlot = 2;

struct GateRun {
    GameplayFixture g{kSlot};
    GateRun() {
        g.load();
        if (engine::Object* killer = g.ctx().findWithTag("Killer")) killer->setActive(false);  // his round is not this run's
    }
    void walk(Vec3 p) { ASSERT_TRUE(g.walkTo(p, 0.3f, 3000)) << "to " << p.x << "," << p.z << " stopped at " << g.feet().x << "," << g.feet().z; }
    void fetch(const char* name) {
        engine::Object* item = g.ctx().find(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_NO_FATAL_FAILURE(walk(content::FetchPoint(g.ctx(), item->transform().position())));
        ASSERT_TRUE(g.lookAt(item->transform().position(), 0.4f)) << name;
        ASSERT_EQ(g.target(), item) << name;
        g.tap(controls::kActionButton);
        ASSERT_EQ(g.hub().GetHeldObject(), item) << name;
    }
    void use(const char* name) {
        engine::Object* o = g.ctx().find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(g.lookAt(o->transform().position(), 0.6f)) << name;
        ASSERT_EQ(g.target(), o) << name;
        ASSERT_TRUE(g.control(controls::kActionButton)->activeInHierarchy()) << name << " is offered";
        g.tap(controls::kActionButton);
    }
    std::string message() { return g.ctx().find(controls::kMessageLabel)->get<engine::Text>()->text(); }
};

}  // namespace

TEST(ContainersE2E, TheBarnAndTheBridgeRefuseTheWrongItemAndOpenWithTheirOwn) {
    GateRun run;
    GameplayFixture& g = run.g;
    auto* barn = g.ctx().findFirst<game::BarnDoors>();
    auto* bridge = g.ctx().findFirst<game::BridgeSystem>();
    ASSERT_TRUE(barn && bridge);
    const Vec3 beforeBarn = level::kBarnDoorway + Vec3{-2.5f, 0, 0};
    const Vec3 atLever = level::kBridgeLever + Vec3{-1.2f, 0, 0};

    // Out of the front door, empty-handed to the barn: refused with the doors' own text.
    engine::Object* front = g.ctx().find("FrontDoor");
    ASSERT_TRUE(g.openDoor("FrontDoor", {-0.6f, level::kGroundFloorY, -4.8f}));
    ASSERT_NE(front, nullptr);
    ASSERT_NO_FATAL_FAILURE(run.walk({0, 0, -9}));
    ASSERT_NO_FATAL_FAILURE(run.walk(beforeBarn));
    ASSERT_NO_FATAL_FAILURE(run.use("BarnDoors"));
    EXPECT_EQ(run.message(), "You need Barn Key to open!");
    EXPECT_FALSE(barn->IsOpen());
    EXPECT_NE(g.ctx().system<engine::Navigation>().calculatePath(g.feet(), {19, 0.05f, 18}).status, engine::NavPathStatus::Complete)
        << "the barn is shut";

    // The barn key from the bike shed opens them; it stays in the hand.
    ASSERT_NO_FATAL_FAILURE(run.fetch("Barn Key"));
    ASSERT_NO_FATAL_FAILURE(run.walk(beforeBarn));
    ASSERT_NO_FATAL_FAILURE(run.use("BarnDoors"));
    EXPECT_TRUE(barn->IsOpen());
    EXPECT_EQ(g.hub().GetHeldObject(), g.ctx().find("Barn Key"));
    ASSERT_TRUE(g.f.stepUntil([&] { return !barn->IsAnimating(); }, 300));
    ASSERT_NO_FATAL_FAILURE(run.walk({19, 0.05f, 18})) << "into the barn";
    ASSERT_NO_FATAL_FAILURE(run.walk(beforeBarn));
    g.f.steps(10, kFrame);
    EXPECT_FALSE(g.control(controls::kActionButton)->activeInHierarchy()) << "the open doors are no longer offered";

    // The barn key at the lever: refused; the wheel from the hall lowers the bridge and is used up.
    ASSERT_NO_FATAL_FAILURE(run.walk(atLever));
    ASSERT_NO_FATAL_FAILURE(run.use("BridgeLever"));
    EXPECT_EQ(run.message(), "You need Bridge Wheel!");
    EXPECT_FALSE(bridge->HasActivated());
    ASSERT_NO_FATAL_FAILURE(run.fetch("Bridge Wheel"));
    ASSERT_NO_FATAL_FAILURE(run.walk(atLever));
    ASSERT_NO_FATAL_FAILURE(run.use("BridgeLever"));
    EXPECT_TRUE(bridge->HasActivated());
    EXPECT_EQ(g.hub().GetHeldObject(), nullptr) << "the wheel is used up";
    g.f.runFor(3.5, kFrame);
    // Across the lowered bridge to the east bank.
    ASSERT_NO_FATAL_FAILURE(run.walk({35, 0, 10}));
    EXPECT_EQ(level::roomAt(g.feet()), "EastBank");
}
