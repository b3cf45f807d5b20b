/*
 * Checks when a requested scene change happens and what it destroys, keeps or clears. Requests are
 * made between steps or inside an update, and the switch comes with a later step, so the tests
 * call load, step the fixture and then look up objects by name. The shared fixture registers two
 * scenes, each with one object whose destruction is counted; background loads also hand back an
 * object that reports progress.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/scene/Scenes.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// Writes to an int owned by the test through a reference, so that int must outlive the context
// holding the object.
class Counter : public Behaviour {
public:
    explicit Counter(int& n) : destroyed(n) {}
    const char* className() const override { return "Counter"; }
    void onDestroy() override { ++destroyed; }
    int& destroyed;
};

struct ScenesFixture : ::testing::Test {
    // Declared before f because members are destroyed in reverse order: a counter destroyed along
    // with the context still has a live int to add to.
    int destroyed = 0;
    Fixture f;
    Scenes& scenes() { return f.ctx().system<Scenes>(); }
    void SetUp() override {
        scenes().add("Menu", [this](Context& ctx) { ctx.create("menu")->add<Counter>(destroyed); });
        scenes().add("Game", [this](Context& ctx) { ctx.create("game")->add<Counter>(destroyed); });
    }
};

}  // namespace

TEST_F(ScenesFixture, FirstSceneIsBuiltBeforeFrameOne) {
    scenes().load("Menu");
    f.step();
    EXPECT_EQ(scenes().activeScene(), "Menu");
    EXPECT_NE(f.ctx().find("menu"), nullptr);
}

TEST_F(ScenesFixture, LoadTakesEffectAtTheEndOfTheFrameAndLastRequestWins) {
    scenes().load("Menu");
    f.step();
    scenes().load("Game");
    // Replaces the request for Game. Menu is already active, but asking for it again still
    // rebuilds it, which is why one old object is destroyed.
    scenes().load("Menu");
    EXPECT_NE(f.ctx().find("menu"), nullptr);
    EXPECT_EQ(scenes().activeScene(), "Menu");
    f.step();
    EXPECT_EQ(destroyed, 1);  // the old menu went, a new one came
    EXPECT_NE(f.ctx().find("menu"), nullptr);
}

TEST_F(ScenesFixture, KeptObjectsSurviveAndUnknownNamesChangeNothing) {
    scenes().load("Menu");
    f.step();
    Object* kept = f.ctx().create("manager");
    f.ctx().keepAcrossLoads(kept);
    // The error is logged at the call, not at the frame end, and no switch is queued, so the step
    // that follows leaves Menu active.
    scenes().load("Nowhere");
    EXPECT_TRUE(f.hasLog(LogLevel::Error, "Scene \"Nowhere\" is not registered"));
    f.step();
    EXPECT_EQ(scenes().activeScene(), "Menu");
    scenes().load("Game");
    f.step();
    EXPECT_EQ(scenes().activeScene(), "Game");
    EXPECT_NE(f.ctx().find("manager"), nullptr);
    EXPECT_EQ(f.ctx().find("menu"), nullptr);
}

TEST_F(ScenesFixture, PerSceneStorageClearsOnLoadPerRunStorageStays) {
    scenes().load("Menu");
    f.step();
    f.ctx().perScene<int>() = 7;
    f.ctx().perRun<int>() = 9;
    scenes().load("Game");
    f.step();
    // Reading per-scene storage after the load finds a fresh int with value 0, not the 7 from the
    // old scene.
    EXPECT_EQ(f.ctx().perScene<int>(), 0);
    EXPECT_EQ(f.ctx().perRun<int>(), 9);
}

TEST_F(ScenesFixture, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    scenes().load("Menu");
    f.step();
    scenes().setLoadTime(0.5);
    auto op = scenes().loadInBackground("Game");
    ASSERT_TRUE(op);
    op->allowActivation = false;
    // One background load can be pending at a time; a second request gets null and leaves the
    // first running.
    EXPECT_EQ(scenes().loadInBackground("Menu"), nullptr);
    f.runFor(0.25, 0.05);
    // Loading fills the first 90 percent: 0.25 s of 0.5 s is half, and half of 0.9 is 0.45. Once
    // the time is up, progress stays at 0.9 until activation is allowed.
    EXPECT_NEAR(op->progress(), 0.45f, 1e-4);
    f.runFor(1.0, 0.05);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes().activeScene(), "Menu");
    op->allowActivation = true;
    f.step(0.05);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes().activeScene(), "Game");
}

TEST_F(ScenesFixture, PlainLoadCancelsABackgroundLoad) {
    scenes().load("Menu");
    f.step();
    auto op = scenes().loadInBackground("Game");
    scenes().load("Menu");
    f.runFor(1.0, 0.05);
    // The caller's handle outlives the cancelled load and can still be asked; it goes on reporting
    // not done.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes().activeScene(), "Menu");
}

// Notices come in two passes over the whole scene. Within each pass a-child follows b, since it
// was created later, even though it is a child of a.
TEST(SceneUnload, SwitchedOffNoticesComeFirstThenDestroyedNoticesInCreationOrder) {
    // Declared before the fixture, since the Noter objects keep a reference to it and may still
    // write while the context is torn down.
    std::vector<std::string> journal;
    struct Noter : Behaviour {
        Noter(std::vector<std::string>& j, std::string id) : j(j), id(std::move(id)) {}
        const char* className() const override { return "Noter"; }
        void onDisable() override { j.push_back(id + ".disable"); }
        void onDestroy() override { j.push_back(id + ".destroy"); }
        std::vector<std::string>& j;
        std::string id;
    };
    Fixture f;
    f.ctx().system<Scenes>().add("Old", [&](Context& ctx) {
        Object* a = ctx.create("a");
        a->add<Noter>(journal, "a");
        ctx.create("b")->add<Noter>(journal, "b");
        ctx.create("a-child", a)->add<Noter>(journal, "a-child");
    });
    f.ctx().system<Scenes>().add("New", [](Context&) {});
    f.ctx().system<Scenes>().load("Old");
    f.step();
    journal.clear();
    f.ctx().system<Scenes>().load("New");
    f.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "b.disable", "a-child.disable", "a.destroy", "b.destroy",
                                                 "a-child.destroy"}));
}

TEST_F(ScenesFixture, ZeroLoadTimeSwitchesAtTheFirstFrameEndAndTheRequestingFrameRunsOn) {
    scenes().load("Menu");
    f.step();
    struct Requester : Behaviour {
        const char* className() const override { return "Requester"; }
        void onUpdate() override {
            // The test on op makes the request happen once; without it, later updates would ask
            // again.
            if (!op) op = context().system<Scenes>().loadInBackground("Game");
        }
        // Late update runs after the request in the same frame. True here means the switch had not
        // yet happened at that point.
        void onLateUpdate() override { lateSeen = op && !op->isDone(); }
        std::shared_ptr<SceneLoad> op;
        bool lateSeen = false;
    };
    scenes().setLoadTime(0);
    Object* keeper = f.ctx().create("keeper");
    // The requester's object must survive the switch, or r would dangle when its fields are read
    // after the step.
    f.ctx().keepAcrossLoads(keeper);
    auto* r = keeper->add<Requester>();
    f.step();  // starts here; the request comes in phase 5
    ASSERT_TRUE(r->op);
    EXPECT_TRUE(r->lateSeen);  // the rest of the frame still ran in the old scene
    EXPECT_TRUE(r->op->isDone());
    EXPECT_FLOAT_EQ(r->op->progress(), 1.0f);
    EXPECT_EQ(scenes().activeScene(), "Game");
    EXPECT_EQ(f.ctx().find("menu"), nullptr);
}
