// The days: each title at time scale 0 on real time, the spawn animation with look locked, the killer paused
// from the title's start to the end of the spawn, the day-1 escape hint once, and the day count.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "tests/game/flow/FlowLevel.h"

namespace {

using flow_test::Level;

// Each test builds a level with a day system and steps it in frames of this length, following a
// day by its visible effects. A day starts black at time scale 0, shows its title if it has one,
// and sets the time scale back to 1 at the spawn step; IsTransitioning() turns false when both the
// spawn and the black fade are over. The tests wait on these two signals. Day one starts in the
// first frame, so a test takes one step before it waits for either.
constexpr double kDt = 0.05;
/// Black before the spawn step with a title: 0.5 + 2 + 0.5 + 1.5 + 2 + 1.5 + 2 + 0.5.
constexpr double kTitleBlack = 10.5;

// The members are filled while the scene is built, so a test can read the level before any frame
// has run. The joystick goes on the hide list here to give the tests a control whose hiding they
// can watch.
struct DayScene {
    testing_support::Fixture f;
    Level l;
    explicit DayScene(const std::function<void(Level&)>& configure = {}, int titles = 5) {
        f.build([&](engine::Context& ctx) {
            l = flow_test::buildLevel(ctx, titles);
            flow_test::addDaySystem(ctx, l);
            l.days->gameObjectsToHideDuringAnimation.push_back(l.joystick->ref());
            // Runs last in the build, when the day system exists but no frame has passed, so
            // changed settings are in place before day one starts. The test for an empty function
            // is needed because calling one throws.
            if (configure) configure(l);
        });
    }
    engine::AudioSource* daySound() const { return l.days->audioSource.get(); }
};

TEST(DaySystem, WithoutAnIntroTheScreenIsBlackFromCreationAndDayOneStartsInTheFirstFrame) {
    DayScene s;
    // No step has been taken yet: these checks hold from the build alone, so a player would not
    // see a flash of the level before the first title.
    EXPECT_TRUE(s.l.black->object().activeSelf());
    EXPECT_FLOAT_EQ(s.l.black->colour().a, 1);
    EXPECT_FALSE(s.l.hud->enabled()) << "hide lists off from the first drawn frame";
    EXPECT_FALSE(s.l.playerMachine->enabled());
    for (engine::Text* t : s.l.dayTexts) EXPECT_FALSE(t->object().activeSelf());
    s.f.step(kDt);
    EXPECT_TRUE(s.l.days->IsTransitioning());
    EXPECT_FLOAT_EQ(s.f.ctx().timeScale(), 0);
    EXPECT_TRUE(s.l.ai->IsTimelinePaused());
    EXPECT_EQ(s.l.days->currentDay, 1);
}

TEST(DaySystem, DayOneRunsTitleSpawnAndHandBackInOrder) {
    DayScene s;
    s.f.step(kDt);
    // The title starts to fade in after 3.0 s, so 3.1 s lands shortly inside its 1.5 s fade, where
    // the alpha is above 0 but the title is not yet full.
    s.f.runFor(3.1, kDt);  // past 0.5 + 2 + 0.5: the title fades in with its sound
    engine::Text* title = s.l.dayTexts[0];
    EXPECT_TRUE(title->object().activeSelf());
    EXPECT_GT(title->colour().a, 0);
    ASSERT_EQ(s.daySound()->oneShotsPlayed().size(), 1u);
    EXPECT_TRUE(s.daySound()->ignoreGlobalPause());
    EXPECT_FLOAT_EQ(s.f.ctx().timeScale(), 0) << "the title runs on real time with time frozen";

    // Black until the spawn step, 10.5 s in (plus a frame for each step of the title).
    ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt));
    // The black consists of eight waits, and each can end up to one 0.05 s frame late. That is 0.4
    // s at worst, and the tolerance leaves a little room above it.
    EXPECT_NEAR(s.f.ctx().realTime(), kTitleBlack, 0.6);
    EXPECT_FALSE(title->object().activeSelf());
    EXPECT_TRUE(s.l.playerMachine->enabled());
    EXPECT_TRUE(s.l.look->lockCameraInput);
    EXPECT_FALSE(s.l.joystick->activeSelf()) << "held off during the spawn";
    EXPECT_TRUE(s.l.ai->IsTimelinePaused());
    // The animation state and the first drop in the black's alpha are looked at one frame after
    // time restarts, not in the same frame.
    s.f.step(kDt);
    EXPECT_TRUE(s.l.playerMachine->isInState("Player_Spawn"));
    EXPECT_LT(s.l.black->colour().a, 1);

    // The spawn (1 s) is over while the black still fades (2 s).
    const double spawnStart = s.f.ctx().realTime();
    // The camera lock is the sign of the spawn's end. The player machine goes off and movement
    // comes on with it, while the killer and the black screen still wait for the fade.
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.look->lockCameraInput; }, 1000, kDt));
    EXPECT_NEAR(s.f.ctx().realTime() - spawnStart, flow_test::kSpawnClip, 2 * kDt);
    EXPECT_FALSE(s.l.playerMachine->enabled());
    EXPECT_TRUE(s.l.movement->enabled());
    EXPECT_TRUE(s.l.black->object().activeSelf());
    EXPECT_TRUE(s.l.days->IsTransitioning());
    EXPECT_TRUE(s.l.ai->IsTimelinePaused()) << "until the sequence's end";

    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.days->IsTransitioning(); }, 1000, kDt));
    // The 2 s fade outlasts the 1 s spawn, so here the fade decides when the transition ends.
    EXPECT_NEAR(s.f.ctx().realTime() - spawnStart, 2.0, 3 * kDt);
    EXPECT_FALSE(s.l.black->object().activeSelf());
    EXPECT_FALSE(s.l.ai->IsTimelinePaused());
    EXPECT_TRUE(s.l.hud->enabled());
    EXPECT_TRUE(s.l.joystick->activeSelf());
}

TEST(DaySystem, TheEscapeHintFadesInOnceOnDayOneOnly) {
    DayScene s;
    s.f.step(kDt);
    // The hint comes 1 s after the spawn: 1 s in, 3 s shown, 1 s out.
    ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt));
    // This is 1.8 s after the spawn step, 0.2 s before the hint is due at 1 + 1 = 2.0 s.
    s.f.runFor(flow_test::kSpawnClip + 0.8, kDt);
    EXPECT_FALSE(s.l.escapeHint->object().activeSelf());
    // Now at 3.3 s, the hint has been up for 1.3 s and its 1 s fade-in is over. The further 5 s
    // below reach 8.3 s, past its end at 2 + 1 + 3 + 1 = 7 s.
    s.f.runFor(1.5, kDt);
    EXPECT_TRUE(s.l.escapeHint->object().activeSelf());
    EXPECT_GT(s.l.escapeHint->colour().a, 0.3f);
    s.f.runFor(5.0, kDt);
    EXPECT_FALSE(s.l.escapeHint->object().activeSelf());
    EXPECT_TRUE(s.l.days->HasShownEscapeMessage());

    s.l.days->NextDay();
    EXPECT_EQ(s.l.days->currentDay, 2);
    s.f.runFor(kTitleBlack + flow_test::kSpawnClip + 6, kDt);
    EXPECT_FALSE(s.l.escapeHint->object().activeSelf());
    EXPECT_EQ(s.l.escapeHint->colour().a, 0);
}

TEST(DaySystem, NextDayShowsThatDaysTitleAndIsIgnoredDuringATitle) {
    DayScene s;
    s.f.step(kDt);
    s.l.days->NextDay();
    EXPECT_EQ(s.l.days->currentDay, 1) << "a title plays: no day is consumed";
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.days->IsTransitioning(); }, 1000, kDt));
    s.l.days->NextDay();
    s.f.runFor(2.0, kDt);
    // This call comes 2 s into day 2's black, so it is dropped and the count stays at 2. Dropped
    // calls are not queued either: the next accepted call leads to day 3, not day 4.
    s.l.days->NextDay();
    EXPECT_EQ(s.l.days->currentDay, 2);
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.days->IsTransitioning(); }, 1000, kDt));
    s.l.days->NextDay();
    EXPECT_EQ(s.l.days->currentDay, 3);
    // No frame runs between NextDay() and these checks: the killer's pause, the frozen time and
    // the black screen take effect inside the call.
    EXPECT_TRUE(s.l.ai->IsTimelinePaused());
    EXPECT_FLOAT_EQ(s.f.ctx().timeScale(), 0);
    EXPECT_TRUE(s.l.black->object().activeSelf());
    s.f.runFor(3.2, kDt);
    EXPECT_TRUE(s.l.dayTexts[2]->object().activeSelf()) << "day 3 shows element 2";
    EXPECT_FALSE(s.l.dayTexts[1]->object().activeSelf());
}

TEST(DaySystem, ADayWithoutATitleWaitsTwoSecondsInsteadAndPlaysNoSound) {
    DayScene s({}, 1);
    s.f.step(kDt);
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.days->IsTransitioning(); }, 1000, kDt));
    // Day one has a title and has already played its sound, so the test compares with this count
    // and not with zero.
    const size_t sounds = s.daySound()->oneShotsPlayed().size();
    s.l.days->NextDay();
    const double start = s.f.ctx().realTime();
    ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt));
    // The title's 1.5 + 2 + 1.5 = 5 s are replaced by a 2 s wait: 10.5 - 5 + 2 = 7.5 s.
    EXPECT_NEAR(s.f.ctx().realTime() - start, 7.5, 0.4) << "7.5 s of black without a title";
    EXPECT_EQ(s.daySound()->oneShotsPlayed().size(), sounds);
}

TEST(DaySystem, PastTheLastDayTheGameFreezesWithAnError) {
    DayScene s([](Level& l) { l.days->maxDays = 1; });
    s.f.step(kDt);
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.days->IsTransitioning(); }, 1000, kDt));
    s.l.days->NextDay();
    // The count still moves on to 2 before the limit stops the day. No transition begins, so
    // nothing sets the time scale back to 1.
    EXPECT_EQ(s.l.days->currentDay, 2);
    EXPECT_FLOAT_EQ(s.f.ctx().timeScale(), 0);
    EXPECT_FALSE(s.l.days->IsTransitioning());
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Error, "[DaySystem] Day 2 is past the last day (1); the game stays frozen."))
        << s.f.logText();
}

TEST(DaySystem, SpawnLengthComesFromTheSettingTheClipOrThreeSeconds) {
    struct Case {
        const char* name;
        float manual;
        const char* state;
        double length;
    };
    // A manual length above 0 wins over the clip, and 0 means that none is set. The last row names
    // a state without a clip to reach the 3 s fallback.
    for (const Case& c : {Case{"clip", 0, "Player_Spawn", flow_test::kSpawnClip}, Case{"manual", 1.2f, "Player_Spawn", 1.2},
                          Case{"no such clip", 0, "Idle_Spawn", 3.0}}) {
        DayScene s([&](Level& l) {
            l.days->manualAnimationDuration = c.manual;
            l.days->spawnAnimationName = c.state;
        });
        s.f.step(kDt);
        ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt)) << c.name;
        s.f.step(kDt);
        // With the single step above, the first check falls 0.1 s before the expected end and the
        // second 0.1 s after it. For the 1 s clip that is 0.9 s and 1.1 s.
        s.f.runFor(c.length - 0.15, kDt);
        EXPECT_TRUE(s.l.look->lockCameraInput) << c.name;
        s.f.runFor(0.2, kDt);
        EXPECT_FALSE(s.l.look->lockCameraInput) << c.name;
    }
}

TEST(DaySystem, APauseDuringTheSpawnHoldsTheSpawnButNotTheBlackFade) {
    DayScene s;
    s.f.step(kDt);
    ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt));
    s.f.ctx().setTimeScale(0);  // the pause window opens
    // 2.5 s is longer than the 2 s fade, so the black is gone while the spawn has not advanced.
    // The transition stays open because it needs both to finish.
    s.f.runFor(2.5, kDt);
    EXPECT_FALSE(s.l.black->object().activeSelf()) << "the black fade runs on real time";
    EXPECT_TRUE(s.l.look->lockCameraInput) << "the spawn wait runs on scaled time";
    EXPECT_TRUE(s.l.days->IsTransitioning());
    s.f.ctx().setTimeScale(1);
    s.f.runFor(flow_test::kSpawnClip + 0.2, kDt);
    EXPECT_FALSE(s.l.look->lockCameraInput);
    EXPECT_FALSE(s.l.days->IsTransitioning());
}

TEST(DaySystem, ControlsHeldOffDuringTheSpawnStayOffThenAllComeBack) {
    DayScene s;
    s.l.joystick->setActive(false);  // off before: it still comes back at the end
    s.f.step(kDt);
    ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt));
    // The day system must switch the control off again in the next frame, so hiding it once at the
    // start of the spawn would not pass.
    s.l.joystick->setActive(true);  // something tries to bring it back
    s.f.step(kDt);
    EXPECT_FALSE(s.l.joystick->activeSelf());
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.l.days->IsTransitioning(); }, 1000, kDt));
    EXPECT_TRUE(s.l.joystick->activeSelf());
}

TEST(DaySystem, MissingScreenAndPlayerStillRunTheDayToItsEnd) {
    testing_support::Fixture f;
    game::DaySystem* days = nullptr;
    // The component stands alone with its references unset. The day must still run through and
    // give the time scale back, or the game would stay frozen.
    f.build([&](engine::Context& ctx) { days = ctx.create("DaySystem")->add<game::DaySystem>(); });
    f.step(kDt);
    EXPECT_TRUE(days->IsTransitioning());
    EXPECT_TRUE(f.stepUntil([&] { return !days->IsTransitioning(); }, 1000, kDt));
    EXPECT_FLOAT_EQ(f.ctx().timeScale(), 1);
}

}  // namespace
