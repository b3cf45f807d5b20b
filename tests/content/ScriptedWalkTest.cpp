// The scripted walk that a run without a player shows: it gets through the opening and reaches every stop
// of its tour, so the level stays walkable from room to room as objects are added to it. The killer is kept
// out: his round crosses the tour's way out of the front door (his own checks hunt the player).
#include <gtest/gtest.h>

#include "content/gameplay/ScriptedWalk.h"
#include "tests/content/GameplayFixture.h"

TEST(ScriptedWalk, ReachesEveryStopOfTheTourAndEndsTheRun) {
    gameplay_test::GameplayFixture g;
    g.loadLevel();
    if (engine::Object* killer = g.ctx().findWithTag("Killer")) killer->setActive(false);
    content::addScriptedWalk(g.ctx());
    ASSERT_TRUE(g.f.stepUntil([&] { return g.ctx().quitRequested(); }, 120 * 60, gameplay_test::kFrame)) << g.f.logText();
    const size_t stops = content::ScriptedWalk::Tour().size();
    const std::string done = "[ScriptedWalk] walk done: " + std::to_string(stops) + " of " + std::to_string(stops) + " stops reached";
    bool found = false;
    for (const auto& line : g.ctx().log().lines()) found |= line.text.rfind(done, 0) == 0;
    EXPECT_TRUE(found) << g.f.logText();
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "[ScriptedWalk] skips the intro"));
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "[ScriptedWalk] hides in LivingRoomWardrobe: hidden True"));
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "[ScriptedWalk] comes out of LivingRoomWardrobe: hidden False"));
}
