// The scripted walk that a run without a player shows: it gets through the opening and reaches every stop
// of its tour, so the level stays walkable from room to room as objects are added to it, with the killer
// kept out (his round crosses the tour's way out of the front door); with him in, it tells of his strike
// and the day that follows and walks on. Its last line says why it stopped.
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
    const std::string done =
        "[ScriptedWalk] stopped: all stops reached; " + std::to_string(stops) + " of " + std::to_string(stops) + " stops reached in ";
    EXPECT_EQ(g.ctx().log().lines().back().text.rfind(done, 0), 0u) << "the last line says why it stopped\n" << g.f.logText();
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "[ScriptedWalk] skips the intro"));
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "[ScriptedWalk] hides in LivingRoomWardrobe: hidden True"));
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "[ScriptedWalk] comes out of LivingRoomWardrobe: hidden False"));
}

TEST(ScriptedWalk, LogsADeathAndTheDayThatFollowsAndWalksOnFromWhereHeWakes) {
    gameplay_test::GameplayFixture g;
    g.loadLevel();
    content::addScriptedWalk(g.ctx());
    auto logged = [&](const std::string& start) {
        for (const auto& line : g.ctx().log().lines())
            if (line.text.rfind(start, 0) == 0) return true;
        return false;
    };
    // The killer catches him in the yard on his way out to the barn.
    ASSERT_TRUE(g.f.stepUntil([&] { return logged("[ScriptedWalk] dies on day 1: the killer struck him, at "); }, 300 * 60,
                              gameplay_test::kFrame))
        << g.f.logText();
    EXPECT_TRUE(logged("[ScriptedWalk] dies on day 1: the killer struck him, at ")) << g.f.logText();
    ASSERT_TRUE(g.f.stepUntil([&] { return logged("[ScriptedWalk] day 2 begins: at "); }, 30 * 60, gameplay_test::kFrame))
        << g.f.logText();
    EXPECT_FALSE(logged("[ScriptedWalk] gave up on")) << "a death is no reason to give up a leg";
    // He walks on toward the barn from where he woke.
    const engine::Vec3 woke = g.feet();
    g.f.steps(3 * 60, gameplay_test::kFrame);
    EXPECT_GT(engine::Vec3::distance(g.feet(), woke), 2.0f);
    auto* walk = content::ScriptedWalk::Find(g.ctx());
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->Stopped());
    EXPECT_EQ(walk->Deaths(), 1);
    const std::string line = walk->StoppedLine("the frames ran out after 9 frames");
    EXPECT_EQ(line.rfind("[ScriptedWalk] stopped: the frames ran out after 9 frames; 11 of 12 stops reached in ", 0), 0u) << line;
    EXPECT_NE(line.find(", 1 death, on the way to the barn"), std::string::npos) << line;
}
