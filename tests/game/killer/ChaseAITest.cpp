// The killer's set-up, its difficulty presets reaching the agent, the animation drive, and the states in
// which the AI decides nothing: no player, a downed killer.
#include <gtest/gtest.h>

#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

using game::DifficultyLevel;

TEST(ChaseAISetUpTest, TheFirstFrameSetsUpTheAgentTheMusicAndPatrol) {
    Arena arena;
    ArenaOptions o;
    o.patrol = {{-10, 0, -10}, {-10, 0, 10}};
    arena.build(o);
    arena.step();
    // The arena adds the agent and the music source without configuring either, so the values read
    // from here on do not come from the test's own set-up.
    EXPECT_FLOAT_EQ(arena.agent->acceleration(), 100);
    EXPECT_FLOAT_EQ(arena.agent->angularSpeed(), 300);
    EXPECT_FLOAT_EQ(arena.agent->stoppingDistance(), 0.5f);
    EXPECT_EQ(arena.music->clip(), arena.ai->chaseMusicClip);
    EXPECT_TRUE(arena.music->loop());
    EXPECT_FLOAT_EQ(arena.music->volume(), 0);
    EXPECT_FALSE(arena.music->isPlaying());
    EXPECT_TRUE(arena.ai->IsPatrolling());
    EXPECT_EQ(arena.ai->CurrentPatrolIndex(), 0);
    EXPECT_FLOAT_EQ(arena.agent->speed(), 24);
}

TEST(ChaseAISetUpTest, WithoutPatrolPointsTheKillerStandsAtIdleSpeed) {
    Arena arena;
    // With the default places the player stands about 22.4 m from the killer, with the
    // free-standing wall across the line between them. No sighting can therefore start a chase and
    // hide the idle state.
    arena.build();
    arena.step();
    EXPECT_FALSE(arena.ai->IsPatrolling());
    EXPECT_TRUE(arena.agent->isStopped());
    EXPECT_FLOAT_EQ(arena.agent->speed(), 0);
}

TEST(ChaseAISetUpTest, MissingPartsAreLoggedAndAMissingAgentSwitchesTheAIOff) {
    Arena noAgent;
    ArenaOptions o;
    // arena.agent stays null with this option, so nothing here may call placeKiller, which warps
    // the agent.
    o.withAgent = false;
    noAgent.build(o);
    noAgent.step(3);
    EXPECT_TRUE(noAgent.fixture.hasLog(engine::LogLevel::Error, "ChaseAI: the navigation agent is missing; the killer's AI switches itself off"))
        << noAgent.fixture.logText();
    EXPECT_FALSE(noAgent.ai->enabled());

    // A missing machine costs only a warning and the AI stays enabled, while a missing agent above
    // switches it off. arena.animator is null in this arena.
    Arena noMachine;
    ArenaOptions m;
    m.withMachine = false;
    noMachine.build(m);
    noMachine.step(3);
    EXPECT_TRUE(noMachine.fixture.hasLog(engine::LogLevel::Warning, "ChaseAI: no animation state machine found on the killer or its children"));
    EXPECT_TRUE(noMachine.ai->enabled());
}

TEST(ChaseAISetUpTest, WithoutAPlayerNothingChangesAndTheAgentKeepsItsWay) {
    Arena arena;
    ArenaOptions o;
    o.withPlayer = false;
    // The only patrol point is 4 m west of the killer's default place, so three seconds are ample
    // for the agent to arrive.
    o.patrol = {{-10, 0, -10}};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsPatrolling());
    arena.runFor(3);
    EXPECT_TRUE(arena.ai->IsPatrolling());
    EXPECT_FALSE(arena.ai->IsWaitingAtPatrol()) << "no patrol step runs without a player";
    // The agent stops 0.5 m short of its destination by its stopping distance; 0.7 leaves 0.2 m of
    // slack.
    EXPECT_LT(Vec3::distance(arena.killerAt(), {-10, 0, -10}), 0.7f) << "the agent went on to the destination it had";
}

// ---- difficulty ----

struct PresetCase {
    // A plain int rather than the enum, so that the table can also hold values outside the known
    // levels.
    int level;
    float chase;
    float alert;
    float chaseAnim;
};

// Levels 7 and -1 are out of range and must give the same numbers as level 0. The alert speed
// equals the chase speed in each row.
const PresetCase kPresets[] = {
    {0, 30, 30, 1.0f}, {1, 53, 53, 1.76f}, {2, 63, 63, 2.1f}, {3, 65, 65, 2.16f}, {7, 30, 30, 1.0f}, {-1, 30, 30, 1.0f},
};

class PresetTest : public testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, TheDifficultyPresetReachesTheAgent) {
    const PresetCase& c = GetParam();
    Arena arena;
    ArenaOptions o;
    // The divider and the closed door stand between this place and the player, so no chase
    // replaces the investigation whose speed is checked.
    o.killerAt = kEastRoom;
    o.killerYaw = 90;
    arena.build(o);
    arena.ai->SetDifficulty(static_cast<DifficultyLevel>(c.level));
    arena.step();
    const ChaseAI::DifficultySettings preset = arena.ai->CurrentPreset();
    EXPECT_FLOAT_EQ(preset.chaseSpeed, c.chase);
    EXPECT_FLOAT_EQ(preset.soundInvestigationSpeed, c.alert);
    EXPECT_FLOAT_EQ(preset.chaseAnimationSpeed, c.chaseAnim);
    EXPECT_FLOAT_EQ(preset.patrolAnimationSpeed, 0.8f);

    arena.ai->InvestigateSound(kEastRoom + Vec3{-4, 0, -4});
    // Read without a frame in between: InvestigateSound itself has to hand the speed to the agent.
    // The playback speed below is given two frames to follow.
    EXPECT_FLOAT_EQ(arena.agent->speed(), c.alert);
    arena.step(2);
    EXPECT_FLOAT_EQ(arena.animator->speed(), c.chaseAnim) << "the alert playback factor equals the chase one in every preset";
}

INSTANTIATE_TEST_SUITE_P(Levels, PresetTest, testing::ValuesIn(kPresets));

TEST(ChaseAIDifficultyTest, ANewDifficultyChangesAChaseAtOnceAndLeavesPatrolAlone) {
    Arena arena;
    ArenaOptions o;
    o.patrol = {{-10, 0, -10}, {-10, 0, 10}};
    o.killerAt = {2, 0, -12};
    o.killerYaw = 180;
    // 24 m north of the killer, who faces south, so the first frame leaves him on patrol.
    o.playerAt = {2, 0, 12};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsPatrolling());
    arena.ai->SetDifficulty(DifficultyLevel::Expert);
    EXPECT_FLOAT_EQ(arena.agent->speed(), 24) << "patrol speed is the same on every difficulty";

    // Two metres is well inside the range at which the sight cases notice a player straight
    // behind, so the killer's heading at this moment does not matter.
    arena.placePlayer(arena.killerAt() + Vec3{0, 0, 2});
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsChasing(); }, 0.2));
    arena.ai->SetDifficulty(DifficultyLevel::Normal);
    // No frame runs after SetDifficulty, so the call must reach the agent of a running chase
    // directly.
    EXPECT_FLOAT_EQ(arena.agent->speed(), 53);
    EXPECT_EQ(arena.ai->currentDifficulty, DifficultyLevel::Normal);
}

TEST(ChaseAIDifficultyTest, AScenePresetAndASwitchedOffAIAreHonoured) {
    Arena arena;
    ArenaOptions o;
    o.aiOff = true;
    // The configure callback runs at the end of build, after the killer is made, so a.ai is
    // already set.
    arena.build(o, [](engine::Context&, Arena& a) { a.ai->hardSettings.chaseSpeed = 40; });
    arena.ai->SetDifficulty(DifficultyLevel::Hard);
    arena.step();
    EXPECT_FLOAT_EQ(arena.ai->CurrentPreset().chaseSpeed, 40);
    // Only chaseSpeed was overridden; the other fields of the preset keep their values.
    EXPECT_FLOAT_EQ(arena.ai->CurrentPreset().chaseAnimationSpeed, 2.1f);
}

// ---- the animation drive ----

TEST(ChaseAIAnimationTest, SpeedFollowsTheAgentAndSkipsTheBandJustAboveZero) {
    Arena arena;
    ArenaOptions o;
    // A straight 16 m run west, the way he already faces. At 24 m/s it takes at least 40 frames,
    // so the reading after 21 frames falls while he is still walking.
    o.patrol = {{-12, 0, -12}};
    o.killerAt = {4, 0, -12};
    o.killerYaw = -90;
    o.playerAt = kEastRoom;
    arena.build(o);
    arena.step();
    EXPECT_FLOAT_EQ(arena.animator->speed(), 0.8f) << "patrol playback";
    arena.step(20);
    const float walking = arena.animator->getFloat(ChaseAI::ANIM_SPEED);
    EXPECT_GT(walking, 15) << "smoothed toward the desired speed of 24";
    EXPECT_LE(walking, 24.01f);

    // Arriving, the smoothed speed falls through the small values: "Speed" reads 0 or at least 0.11.
    bool sawZero = false;
    // Four seconds cover the arrival and the smoothing after it. Each frame is checked because a
    // value inside the skipped band could last for a single frame.
    for (int i = 0; i < 240; ++i) {
        arena.step();
        const float s = arena.animator->getFloat(ChaseAI::ANIM_SPEED);
        EXPECT_TRUE(s == 0 || s >= 0.11f) << s;
        sawZero = sawZero || s == 0;
    }
    // Without this the loop would also pass if the killer never came to rest, as the band would
    // never have been crossed.
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(arena.ai->IsWaitingAtPatrol());
}

// ---- the killer down ----

TEST(ChaseAIKillerDownTest, ADownedKillerHoldsStillWhateverAResetOrACancelledStrikeAsks) {
    Arena arena;
    ArenaOptions o;
    o.patrol = {{-12, 0, -12}, {-12, 0, 12}};
    o.killerAt = {4, 0, -12};
    arena.build(o);
    arena.step(10);
    // Proves that he was really moving, so the zero velocity below is the work of the calls in
    // between.
    ASSERT_GT(arena.agent->velocity().length(), 1);
    arena.ai->StopAllActivities();
    arena.ai->SetKillerDown(true, false);
    EXPECT_EQ(arena.agent->velocity().length(), 0);
    const Vec3 downAt = arena.killerAt();

    // Three requests that might set the agent going again. None may move him while he is down.
    arena.ai->NotifyAttackEnded();
    arena.ai->ResetForNewDay();
    arena.ai->InvestigateSound({-12, 0, 0});
    EXPECT_FALSE(arena.ai->IsInvestigatingSound()) << "a downed killer hears no alert";
    for (int i = 0; i < 60; ++i) {
        arena.step();
        // Checked on each frame, so that even a brief start is caught.
        EXPECT_EQ(arena.agent->velocity().length(), 0);
    }
    EXPECT_LT(Vec3::distance(arena.killerAt(), downAt), 1e-3f);

    // The first flag is cleared and the second set in one call: either of them alone must hold
    // him.
    arena.ai->SetKillerDown(false, true);
    arena.step(30);
    EXPECT_LT(Vec3::distance(arena.killerAt(), downAt), 1e-3f) << "hidden and waiting to respawn is down too";

    arena.ai->SetKillerDown(false, false);
    // The reset after the raise gives him a patrol to walk, since StopAllActivities had ended the
    // earlier one.
    arena.ai->ResetForNewDay();
    arena.step(20);
    EXPECT_GT(Vec3::distance(arena.killerAt(), downAt), 1) << "up again, he patrols";
}

TEST(ChaseAIKillerDownTest, UpAgainTheAgentIsInTheStateLastAskedForWhateverTheOrderOfResetAndRaise) {
    // The takedown's respawn resets the AI while he is still down and raises him after; the death outcome
    // resets a downed killer and leaves the raise to the takedown.
    for (const bool resetFirst : {true, false}) {
        SCOPED_TRACE(resetFirst ? "reset, then raise" : "raise, then reset");
        // A fresh arena for each order, so that the first run leaves no state behind for the
        // second.
        Arena arena;
        ArenaOptions o;
        o.patrol = {{-12, 0, -12}, {-12, 0, 12}};
        o.killerAt = {4, 0, -12};
        arena.build(o);
        arena.step(10);
        arena.ai->StopAllActivities();
        arena.ai->SetKillerDown(true, false);
        arena.step(10);
        const Vec3 downAt = arena.killerAt();
        if (resetFirst) {
            arena.ai->ResetForNewDay();
            // The raise is the last call before the checks, so the patrol asked for while he was
            // down must have been kept and must start the agent now.
            arena.ai->SetKillerDown(false, false);
        } else {
            arena.ai->SetKillerDown(false, false);
            arena.ai->ResetForNewDay();
        }
        EXPECT_TRUE(arena.ai->IsPatrolling());
        // Checked before any frame runs: the calls themselves release the agent, not a later
        // update.
        EXPECT_FALSE(arena.agent->isStopped());
        arena.step(20);
        EXPECT_GT(Vec3::distance(arena.killerAt(), downAt), 1) << "up again, he patrols";
    }
    // Raised while a timeline pause holds him, he stays still until its resume.
    Arena arena;
    ArenaOptions o;
    o.patrol = {{-12, 0, -12}, {-12, 0, 12}};
    o.killerAt = {4, 0, -12};
    arena.build(o);
    arena.step(10);
    arena.ai->SetKillerDown(true, false);
    arena.ai->ResetForNewDay();
    // Two holds now overlap, being down and the pause. Lifting the first must not let the agent go
    // while the second lasts.
    arena.ai->PauseAIForTimeline();
    arena.ai->SetKillerDown(false, false);
    EXPECT_TRUE(arena.agent->isStopped());
    // With both holds gone, the patrol requested by the reset takes effect at once, without a
    // frame in between.
    arena.ai->ResumeAIFromTimeline();
    EXPECT_FALSE(arena.agent->isStopped());
}

}  // namespace
}  // namespace killer_test
