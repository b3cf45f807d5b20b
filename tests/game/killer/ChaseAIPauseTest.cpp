// Freezing the killer around a sequence and resuming it, the strike notices, the resets from every mode,
// and the chase music's fades.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

/// A killer facing the player across the west room's south part, with a patrol point and no door near.
ArenaOptions chaseScene() {
    // Killer and player stand 15 m apart on the line z = -13, and yaw 90 turns him along it, so he
    // sees the player within the first frames. The patrol points lie 25 m off at z = 12, which
    // keeps a patrol destination clearly apart from a chase destination.
    ArenaOptions o;
    o.killerAt = {-14, 0, -13};
    o.killerYaw = 90;
    o.playerAt = {1, 0, -13};
    o.patrol = {{-16, 0, 12}, {-8, 0, 12}};
    o.withDoor = false;
    return o;
}

TEST(ChaseAIPauseTest, APausedChaseHoldsStillAndGoesOnTowardItsPointThenReAimsFromTheResume) {
    Arena arena;
    arena.build(chaseScene());
    arena.step(3);
    ASSERT_TRUE(arena.ai->IsChasing());
    // The point the chase was walking to before the pause; the resume is measured against it.
    const Vec3 heading = arena.ai->LastDestinationSet();
    arena.ai->PauseAIForTimeline();
    EXPECT_TRUE(arena.ai->IsTimelinePaused());
    EXPECT_FLOAT_EQ(arena.animator->getFloat(ChaseAI::ANIM_SPEED), 0);
    const Vec3 frozenAt = arena.killerAt();
    arena.runFor(2);
    EXPECT_LT(Vec3::distance(arena.killerAt(), frozenAt), 1e-3f);
    EXPECT_TRUE(arena.ai->IsChasing()) << "the flags stay as they were";
    EXPECT_FALSE(arena.music->isPlaying()) << "the music stops at once";
    arena.ai->PauseAIForTimeline();  // a second pause keeps the first snapshot

    // He now stands 4 m from the old heading, more than the 3 m that make the killer aim anew. But
    // that distance counts from where he stands at the resume, so it starts at 0 and the old point
    // holds for now.
    arena.placePlayer({1, 0, -9});  // he moved during the sequence, still in sight
    arena.ai->ResumeAIFromTimeline();
    EXPECT_FALSE(arena.ai->IsTimelinePaused());
    EXPECT_TRUE(arena.ai->IsChasing());
    EXPECT_LT(Vec3::distance(arena.agent->destination(), heading), 0.2f) << "toward the point it was heading for";
    arena.step(20);
    EXPECT_LT(Vec3::distance(arena.ai->LastDestinationSet(), heading), 0.2f)
        << "he has not moved 3 m from where he stood at the resume";
    // Another 4 m, this time measured from the resume position, is over the 3 m: the killer aims
    // anew and closes in.
    arena.placePlayer({1, 0, -5});
    ASSERT_TRUE(arena.stepUntil([&] { return arena.killerToPlayer() < 1.1f; }, 3));
}

TEST(ChaseAIPauseTest, AnAlertDuringAPauseIsLostAtTheResume) {
    Arena arena;
    ArenaOptions o = chaseScene();
    // Far from the killer and out of his sight, so he patrols and the alert is the only thing that
    // could move him.
    o.playerAt = {19, 0, 14};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsPatrolling());
    arena.ai->PauseAIForTimeline();
    arena.ai->InvestigateSound({-2, 0, -12});
    // The alert does set its flag during the pause, but the resume puts back the modes noted when
    // the pause began, and those say patrol.
    EXPECT_TRUE(arena.ai->IsInvestigatingSound()) << "recorded";
    const Vec3 at = arena.killerAt();
    arena.step(10);
    EXPECT_LT(Vec3::distance(arena.killerAt(), at), 0.05f) << "the paused frame stops the agent again";
    arena.ai->ResumeAIFromTimeline();
    EXPECT_FALSE(arena.ai->IsInvestigatingSound());
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

TEST(ChaseAIPauseTest, ALostPlayerSearchThatEndsDuringAPauseLeavesHimPatrollingAfterTheResume) {
    Arena arena;
    arena.build(chaseScene());
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsChasing(); }, 0.2));
    // Moved away and reported hidden, so the chase turns into a search.
    arena.placePlayer({-14, 0, 13});
    arena.ai->OnPlayerHidden();
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsSearchingAfterHide(); }, 0.2));
    arena.ai->PauseAIForTimeline();
    // The pause noted a search in progress. Once that search has ended nothing would carry it on,
    // so putting the note back unchanged would leave him without a mode; the resume has to choose
    // patrol instead.
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsSearchingAfterHide(); }, 12)) << "the search runs on while paused";
    arena.ai->ResumeAIFromTimeline();
    EXPECT_TRUE(arena.ai->IsPatrolling()) << "not left standing with no mode";
    const Vec3 from = arena.killerAt();
    arena.step(60);
    EXPECT_GT(Vec3::distance(arena.killerAt(), from), 1.0f) << "on his round";
}

TEST(ChaseAIPauseTest, APauseBeforeTheFirstFrameSetsTheKillerUpSoTheResumeRestoresAPatrol) {
    Arena arena;
    ArenaOptions o = chaseScene();
    o.playerAt = {19, 0, 14};
    o.aiOff = true;  // the intro holds it off; skipping the intro pauses it before its first frame
    arena.build(o);
    arena.step();
    // The pause comes before the component is enabled, so its first frames already run paused. The
    // setup must be done by the pause itself, or there would be no patrol to note and restore.
    arena.ai->PauseAIForTimeline();
    arena.ai->setEnabled(true);
    arena.step(5);
    arena.ai->ResumeAIFromTimeline();
    EXPECT_TRUE(arena.ai->IsPatrolling());
    EXPECT_EQ(arena.ai->CurrentPatrolIndex(), 0);
    const Vec3 from = arena.killerAt();
    arena.step(20);
    EXPECT_GT(Vec3::distance(arena.killerAt(), from), 2) << "on its way";
}

TEST(ChaseAIPauseTest, ADoorSequenceThatEndsDuringAPauseLeavesTheDoorSearchAndAlertsWorkingAfterTheResume) {
    Arena arena;
    ArenaOptions o;
    // The way from here to the patrol point leads through the door, so the door sequence starts in
    // the first frame. The player is far off and starts no chase.
    o.killerAt = {0, 0, -4};
    o.patrol = {{14, 0, -2}};
    o.playerAt = {-19, 0, 14};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsHandlingDoor());
    arena.ai->PauseAIForTimeline();
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsHandlingDoor(); }, 6)) << "the sequence runs on while paused";
    arena.ai->ResumeAIFromTimeline();
    // The pause noted a door being handled. Restoring that flag after the sequence has ended would
    // leave it set with nothing to clear it, and the killer would go on as if busy at a door.
    EXPECT_FALSE(arena.ai->IsHandlingDoor()) << "the live door flag is kept";
    const Vec3 noise{-12, 0, -12};
    arena.ai->InvestigateSound(noise);
    // Reaching the noise and then ending the investigation shows that door handling no longer
    // holds back the alert.
    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), noise) <= 1.5f; }, 3));
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsInvestigatingSound(); }, 10)) << "the alert step runs";
}

TEST(ChaseAIPauseTest, AStrikeHoldsTheKillerStillAndAnAlertDuringItIsLost) {
    Arena arena;
    arena.build(chaseScene());
    arena.step(3);
    ASSERT_TRUE(arena.ai->IsChasing());
    arena.ai->NotifyAttackStarted();
    // The test sends the strike notice by hand, so it also has to stop the agent, which the notice
    // doesn't do.
    arena.agent->setVelocity(Vec3::zero());  // as the strike does
    EXPECT_TRUE(arena.ai->IsAttackInProgress());
    // The strike ends the chase but not the memory of where the player was.
    EXPECT_FALSE(arena.ai->IsChasing());
    EXPECT_TRUE(arena.ai->HasLastKnownPosition()) << "the memory is kept";
    arena.ai->InvestigateSound({-2, 0, 12});
    const Vec3 at = arena.killerAt();
    arena.runFor(1);
    // The 0.3 m leaves room for braking. The alert sent just before must not set him walking.
    EXPECT_LT(Vec3::distance(arena.killerAt(), at), 0.3f) << "braked to a stand";
    EXPECT_LT(arena.agent->velocity().length(), 1e-3f);
    arena.ai->NotifyAttackEnded();
    EXPECT_FALSE(arena.ai->IsAttackInProgress());
    EXPECT_FALSE(arena.ai->IsInvestigatingSound()) << "the strike's end restarts patrol";
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

// ---- resets ----

struct ResetCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Brings an arena that has already run a frame into the mode to be reset. Each entry starts
    // from the same scene.
    std::function<void(Arena&)> into;
};

// Returns nothing because the ASSERT macros leave the function with a plain return.
void chase(Arena& a) { ASSERT_TRUE(a.stepUntil([&] { return a.ai->IsChasing(); }, 0.2)); }

const ResetCase kResets[] = {
    {"Chase", chase},
    {"Alert",
     [](Arena& a) {
         // The player is taken out of reach and the running activities are stopped first, so that
         // the alert isn't outranked by a chase.
         a.placePlayer({19, 0, 14});
         a.ai->OnPlayerHidden();
         a.ai->StopAllActivities();
         a.ai->InvestigateSound({-2, 0, -12});
         a.step(5);
     }},
    {"LastKnownPositionInvestigation",
     [](Arena& a) {
         chase(a);
         // The player enters the wardrobe before the killer is told of it. The mode must be on
         // right after the notice, without a frame between.
         a.wardrobe->EnterHideSpot(a.player);
         a.ai->NotifyPlayerEnteredHideSpot(a.wardrobe, false);
         ASSERT_TRUE(a.ai->IsInvestigatingLastKnownPosition());
         a.step(3);
     }},
    {"LostPlayerSearch",
     [](Arena& a) {
         chase(a);
         a.placePlayer({-14, 0, 13});
         a.ai->OnPlayerHidden();
         ASSERT_TRUE(a.stepUntil([&] { return a.ai->IsSearchingAfterHide(); }, 0.2));
     }},
    {"Strike",
     [](Arena& a) {
         chase(a);
         a.ai->NotifyAttackStarted();
     }},
    {"TimelinePause",
     [](Arena& a) {
         chase(a);
         a.ai->PauseAIForTimeline();
     }},
    {"DoorHandling",
     [](Arena& a) {
         a.placePlayer({19, 0, 14});
         a.ai->OnPlayerHidden();
         a.ai->StopAllActivities();
         // Next to the door and facing along x. With the player gone and no chase left, his patrol
         // makes him handle the door.
         a.placeKiller({2, 0, -2}, 90);
         ASSERT_TRUE(a.stepUntil([&] { return a.ai->IsHandlingDoor(); }, 0.2));
     }},
};

class ResetTest : public testing::TestWithParam<ResetCase> {};

TEST_P(ResetTest, ResetForNewDayLeavesACleanPatrollingKillerWhereItStands) {
    Arena arena;
    ArenaOptions o = chaseScene();
    // All modes share the scene, and one of them needs a door.
    o.withDoor = true;  // far from the chase; the door case walks up to it
    arena.build(o);
    arena.step();
    GetParam().into(arena);
    // Taken after the mode was entered, as some entries move the killer.
    const Vec3 at = arena.killerAt();
    arena.ai->ResetForNewDay();
    EXPECT_LT(Vec3::distance(arena.killerAt(), at), 1e-4f) << "the caller places the killer";
    EXPECT_FALSE(arena.ai->IsChasing());
    EXPECT_FALSE(arena.ai->IsInvestigatingSound());
    EXPECT_FALSE(arena.ai->IsHandlingDoor());
    EXPECT_FALSE(arena.ai->IsTimelinePaused());
    EXPECT_FALSE(arena.ai->IsAttackInProgress());
    EXPECT_FALSE(arena.ai->IsSearchingAfterHide());
    EXPECT_FALSE(arena.ai->IsInvestigatingLastKnownPosition());
    EXPECT_FALSE(arena.ai->chasingHidingSpot);
    EXPECT_FALSE(arena.ai->HasLastKnownPosition());
    // The remembered position falls back to the killer's own place rather than to the origin,
    // while the flag says that nothing is remembered.
    EXPECT_LT(Vec3::distance(arena.ai->LastKnownPosition(), at), 1e-4f);
    EXPECT_TRUE(arena.ai->RecentDoors().empty());
    EXPECT_FALSE(arena.music->isPlaying());
    EXPECT_TRUE(arena.ai->IsPatrolling());
    EXPECT_EQ(arena.ai->CurrentPatrolIndex(), 0) << "from the first point";
    EXPECT_FLOAT_EQ(arena.animator->getFloat(ChaseAI::ANIM_SPEED), 0);
    // The old sequences are gone: nothing they would still have done shows up later, once the killer is
    // placed out of the door's reach.
    arena.placePlayer({19, 0, 14});
    arena.placeKiller({-16, 0, -12}, 0);
    // A door that was opened before the reset says nothing about the stopped sequence, so only a
    // closed one is checked afterwards.
    const bool doorWasOpen = arena.door->IsOpen();
    // Nine seconds give a search or door sequence that survived the reset time to show itself.
    arena.runFor(9);
    EXPECT_FALSE(arena.ai->IsSearchingAfterHide());
    if (!doorWasOpen) {
        EXPECT_FALSE(arena.door->IsOpen()) << "a stopped door sequence opens nothing";
    }
    // In that time he may have reached a patrol point and be waiting there, so either state is
    // right.
    EXPECT_TRUE(arena.ai->IsPatrolling() || arena.ai->IsWaitingAtPatrol());
}

// The last argument names each test after its mode instead of a number.
INSTANTIATE_TEST_SUITE_P(Modes, ResetTest, testing::ValuesIn(kResets),
                         [](const testing::TestParamInfo<ResetCase>& i) { return std::string(i.param.name); });

TEST(ChaseAIResetTest, StopAllActivitiesKeepsTheMemoryAndTheDoorMemoryAndTheTrapStopClearsThem) {
    Arena arena;
    ArenaOptions o;
    // Close to the door and with the player in view: he handles the door first, and the chase
    // starts while that sequence is still running.
    o.killerAt = {2, 0, -2};
    o.killerYaw = 90;
    o.playerAt = {4, 0, -8};
    arena.build(o);
    arena.step(3);
    ASSERT_TRUE(arena.ai->IsHandlingDoor());
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsChasing(); }, 0.2));
    arena.ai->StopAllActivities();
    EXPECT_FALSE(arena.ai->IsChasing());
    EXPECT_TRUE(arena.ai->HasLastKnownPosition());
    EXPECT_TRUE(arena.ai->IsHandlingDoor()) << "the door sequence runs on";
    EXPECT_EQ(arena.ai->RecentDoors().size(), 1u);
    // The stronger stop also ends the door sequence and forgets the doors, both of which the stop
    // before it left alone.
    arena.ai->ForceStopAllSequencesAndReset();
    EXPECT_FALSE(arena.ai->IsHandlingDoor());
    EXPECT_TRUE(arena.ai->RecentDoors().empty());
}

// ---- chase music ----

TEST(ChaseAIMusicTest, TheMusicSwellsInAChaseFadesAfterItAndIgnoresAPlayerOnAnotherFloor) {
    Arena arena;
    arena.build(chaseScene());
    arena.step(3);
    ASSERT_TRUE(arena.ai->IsChasing());
    ASSERT_TRUE(arena.music->isPlaying());
    arena.runFor(1);
    const float swelled = arena.ai->CurrentMusicVolume();
    // After a second the volume is well up but may not pass 0.7.
    EXPECT_GT(swelled, 0.5f);
    EXPECT_LE(swelled, 0.7f);

    arena.placePlayer({19, 0, 14});
    arena.ai->OnPlayerHidden();
    arena.ai->StopAllActivities();  // the chase ends: the music fades at the normal rate
    arena.step();
    EXPECT_LT(arena.ai->CurrentMusicVolume(), swelled);
    // The lower bound tells a fade from a cut. At the normal rate one frame takes about 2/60 off,
    // which leaves some 97 percent.
    EXPECT_GT(arena.ai->CurrentMusicVolume(), swelled * 0.9f);
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.music->isPlaying(); }, 5));
    EXPECT_FLOAT_EQ(arena.music->volume(), 0);
    EXPECT_FALSE(arena.ai->IsChaseMusicPlaying());
}

TEST(ChaseAIMusicTest, NoMusicForAPlayerMoreThanOneAndAHalfMetresHigherHoweverClose) {
    Arena arena;
    ArenaOptions o = chaseScene();
    // 2 m higher but only 4 m away along x, so the height alone must keep the music silent. The
    // chase itself goes on.
    o.playerAt = {-10, 2, -13};  // on a landing above the killer
    arena.build(o);
    arena.step(3);
    ASSERT_TRUE(arena.ai->IsChasing());
    arena.runFor(0.5);
    EXPECT_FALSE(arena.music->isPlaying());
}

TEST(ChaseAIMusicTest, TheTakedownLeavesTheMusicToTheForcedFadeWhichEndsWithinTwoSeconds) {
    Arena arena;
    arena.build(chaseScene());
    arena.step(3);
    arena.runFor(1);
    const float playing = arena.ai->CurrentMusicVolume();
    ASSERT_GT(playing, 0.5f);
    // The takedown: the killer is down, every activity stops, the music fades out.
    arena.ai->SetKillerDown(true, false);
    arena.ai->StopAllActivities();
    EXPECT_TRUE(arena.music->isPlaying()) << "not stopped at once, or the fade would have nothing to fade";
    arena.ai->ForceFadeOutChaseMusic();
    // At a volume of 0.6 the two fade steps expected below give 0.6 x 0.871 = 0.523. Two fades
    // side by side would take four steps and give about 0.455, far outside the tolerance of 0.01.
    arena.ai->ForceFadeOutChaseMusic();  // one fade at a time
    const double start = arena.ctx().time();
    arena.step();
    // Twice the normal rate: one frame takes 4 x 1/60 of the volume off.
    EXPECT_NEAR(arena.ai->CurrentMusicVolume(), playing * (1 - 4.0f / 60) * (1 - 4.0f / 60), 0.01f);
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.music->isPlaying(); }, 3));
    // Two seconds plus three frames of slack.
    EXPECT_LE(arena.ctx().time() - start, 2.05);
    EXPECT_FLOAT_EQ(arena.music->volume(), 0);

    // The respawn stops any music at once.
    arena.ai->SetKillerDown(false, false);
    arena.ai->ResetForNewDay();
    // 2 m away at the same height, so that a new chase starts the music again.
    arena.placePlayer(arena.killerAt() + Vec3{2, 0, 0});
    ASSERT_TRUE(arena.stepUntil([&] { return arena.music->isPlaying(); }, 1));
    // No frame is stepped before the checks: the music has to be off and its volume 0 when the
    // call returns.
    arena.ai->ResetMusicState();
    EXPECT_FALSE(arena.music->isPlaying());
    EXPECT_FLOAT_EQ(arena.ai->CurrentMusicVolume(), 0);
}

}  // namespace
}  // namespace killer_test
