// The chase on the arena: reaching the player, the speed boost near him, losing him behind the wall, the
// partial path to the island, a killer that cannot move, the long way round the fence, hiding in and out
// of sight during a chase, and the lost-player search.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

/// A killer facing the player across the west room's south part, nothing between them.
ArenaOptions inSight(float gap) {
    // Yaw 90 looks along +x and the player stands gap metres that way, so he is in the middle of
    // the cone. A gap of 18 puts him at x = 4.
    ArenaOptions o;
    o.killerAt = {-14, 0, -13};
    o.killerYaw = 90;
    o.playerAt = o.killerAt + Vec3{gap, 0, 0};
    return o;
}

TEST(ChaseAIChaseTest, TheKillerReachesAStandingPlayerAtTheBoostedSpeedWithMusic) {
    Arena arena;
    arena.build(inSight(18));
    arena.step();
    EXPECT_TRUE(arena.ai->IsChasing()) << "the quick cone check sees him in the first frame";
    EXPECT_TRUE(arena.ai->HasLastKnownPosition());
    // The sighting and the chase speed come in different frames, so the speed is read one step
    // after the chase begins.
    arena.step();
    EXPECT_FLOAT_EQ(arena.agent->speed(), 30) << "beyond 12 m: the chase speed";
    ASSERT_TRUE(arena.stepUntil([&] { return arena.killerToPlayer() < 12; }, 2));
    // The predicate stops in the frame in which the distance drops below 12 m; the chase needs one
    // more step to act on it. 30 times 1.2 gives the 36.
    arena.step();
    EXPECT_FLOAT_EQ(arena.agent->speed(), 36) << "within 12 m: 1.2 times the chase speed";
    EXPECT_FLOAT_EQ(arena.animator->speed(), 1.0f);
    ASSERT_TRUE(arena.stepUntil([&] { return arena.killerToPlayer() < 1.1f; }, 2));
    EXPECT_TRUE(arena.ai->IsChasing());
    EXPECT_TRUE(arena.music->isPlaying());
    EXPECT_GT(arena.music->volume(), 0);
    // The music fades in rather than starting at full volume, which is why the first check only
    // asks for more than zero and the level is compared after two more seconds.
    arena.runFor(2);
    EXPECT_NEAR(arena.ai->CurrentMusicVolume(), 0.7f, 0.05f);
}

TEST(ChaseAIChaseTest, LostBehindTheWallTheKillerGoesWhereHeWasSeenAndGivesUpFiveSecondsAfterStanding) {
    Arena arena;
    ArenaOptions o;
    // Yaw 180 looks along -z. The player is 4 m to the side and 8 m ahead, about 27 degrees off
    // the axis and 9 m away.
    o.killerAt = {2, 0, 8};
    o.killerYaw = 180;
    o.playerAt = {-2, 0, 0};  // east of the free-standing wall, in the killer's cone
    // One patrol point is needed so that the killer has a patrol to return to when it gives up.
    o.patrol = {{4, 0, -12}};
    o.withDoor = false;  // standing where he was seen, the killer would be within reach of the door
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    // Taken before the player is moved, because this is the place the killer should remember and
    // run to.
    const Vec3 seenAt = arena.player->transform().position();
    arena.placePlayer({-10, 0, 0});  // round the wall, out of sight
    arena.step(5);
    EXPECT_TRUE(arena.ai->IsChasing()) << "the memory keeps the chase going";
    EXPECT_FALSE(arena.ai->CanSeePlayer());

    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), seenAt) < 1.1f; }, 2));
    // The five seconds count from standing still, not from losing sight of him. The clock is
    // therefore read only after the killer has slowed down, and the 0.2 s tolerance covers the
    // last bit of braking.
    ASSERT_TRUE(arena.stepUntil([&] { return arena.agent->velocity().length() < 0.5f; }, 1));
    const double standing = arena.ctx().time();
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsChasing(); }, 8));
    EXPECT_NEAR(arena.ctx().time() - standing, 5, 0.2);
    EXPECT_FALSE(arena.ai->HasLastKnownPosition()) << "the killer forgets him";
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

TEST(ChaseAIChaseTest, APathThatStaysPartialEndsTheChaseAfterFourSeconds) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = {19, 0, 0};
    o.killerYaw = 90;
    o.playerAt = kIsland;
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    const double start = arena.ctx().time();
    // Thirty frames let the killer run to the edge and stop, so the zero velocity comes from the
    // end of the path and not from a start that has yet to happen.
    arena.step(30);
    EXPECT_EQ(arena.agent->pathStatus(), engine::NavPathStatus::Partial);
    EXPECT_LT(arena.agent->velocity().length(), 0.01f) << "at the end of the partial path";
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsChasing(); }, 6));
    // The four seconds run from the start of the chase, including the short run to the edge,
    // because the path is partial from the beginning.
    EXPECT_NEAR(arena.ctx().time() - start, 4, 0.1);
    // He is still in plain sight: the next full detection takes him up again.
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsChasing(); }, 0.2));
}

TEST(ChaseAIChaseTest, AKillerThatCannotMoveEndsTheChaseAfterFiveSecondsAndForgets) {
    Arena arena;
    // The speed is changed while the arena is being built, before the first step can start a chase
    // with the usual value.
    arena.build(inSight(15), [](engine::Context&, Arena& a) { a.ai->easySettings.chaseSpeed = 0; });
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    const double start = arena.ctx().time();
    // The player steps out of the cone and out of every range so that nothing takes the chase up again.
    arena.placePlayer({-14, 0, 13});
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsChasing(); }, 7));
    // It never moves, so the standing time begins with the chase itself. The result is the same
    // five seconds as behind the wall, without a run before them.
    EXPECT_NEAR(arena.ctx().time() - start, 5, 0.1);
    EXPECT_FALSE(arena.ai->HasLastKnownPosition());
}

class FenceTest : public testing::TestWithParam<game::DifficultyLevel> {};

TEST_P(FenceTest, TheLongWayRoundTheFenceIsCalculatedOnceAndNotAgainWhileHeStands) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = kNorthOfFence;
    o.killerYaw = 180;
    o.playerAt = kSouthOfFence;
    o.withDoor = false;
    arena.build(o);
    // Set before the first step, so that detection and speeds follow the tested difficulty from
    // the first frame.
    arena.ai->SetDifficulty(GetParam());
    arena.step();
    EXPECT_FALSE(arena.ai->IsChasing()) << "the fence hides his feet from the quick cone check";
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsChasing(); }, 0.1)) << "the full detection aims higher";
    ASSERT_TRUE(arena.ai->CanSeePlayer()) << "over the fence";
    arena.step(2);
    EXPECT_TRUE(arena.ai->HasComplexPathCached())
        << "a fresh target within 1.5 of the last destination counts as a calculation for the throttle";
    // The predicate below also records the largest x seen, frame by frame. The end position alone
    // could not show which way the killer went.
    float eastMost = arena.killerAt().x;
    ASSERT_TRUE(arena.stepUntil(
        [&] {
            eastMost = std::max(eastMost, arena.killerAt().x);
            return arena.killerToPlayer() < 1.1f;
        },
        3));
    EXPECT_GT(eastMost, 17.5f) << "round the fence's east end, not through it";
    // At the boosted Expert speed, 1.2 times 65 = 78 m/s, a single frame covers more than a metre.
    // A killer that ran past its goal would leave the 1.1 m circle in one of these frames.
    for (int i = 0; i < 30; ++i) {
        arena.step();
        EXPECT_LT(arena.killerToPlayer(), 1.1f) << "it stays at him, without overshooting";
    }
}

// Expert runs at 65 m/s, 78 within 12 m of the player: more than a metre a frame.
INSTANTIATE_TEST_SUITE_P(Difficulty, FenceTest, testing::Values(game::DifficultyLevel::Easy, game::DifficultyLevel::Expert),
                         [](const testing::TestParamInfo<game::DifficultyLevel>& i) { return std::string(game::enumName(i.param)); });

TEST(ChaseAIChaseTest, HidingUnseenDuringAChaseSendsTheKillerToWhereHeWasSeenThenBackToPatrol) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = {2, 0, 8};
    o.killerYaw = 180;
    o.playerAt = {-2, 0, 0};
    o.patrol = {{4, 0, -12}};
    o.withDoor = false;
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    const Vec3 seenAt = arena.player->transform().position();
    // There is no step between moving the player and hiding him, so the killer never sees the new
    // place and its memory still holds seenAt.
    arena.placePlayer(kWardrobe + Vec3{0, 0, 1.5f});
    arena.hideInWardrobe();
    const double hidden = arena.ctx().time();
    EXPECT_FALSE(arena.ai->KillerKnowsHideSpotLocation());
    EXPECT_FALSE(arena.ai->IsChasing());
    EXPECT_TRUE(arena.ai->IsInvestigatingLastKnownPosition());
    EXPECT_FLOAT_EQ(arena.agent->speed(), 24) << "at patrol speed";
    // The destination is the remembered place and not the wardrobe: going to the wardrobe would
    // give away what the killer has not seen.
    EXPECT_LT(Vec3::distance(arena.ai->LastDestinationSet(), seenAt), 0.2f);
    EXPECT_FLOAT_EQ(arena.animator->speed(), 1.0f) << "until the next animation drive";
    arena.step();
    EXPECT_FLOAT_EQ(arena.animator->speed(), 0.8f);

    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsPatrolling(); }, 6));
    // The four seconds count from the moment of hiding and include the walk, unlike the search
    // behind the wall, which is timed from standing.
    EXPECT_NEAR(arena.ctx().time() - hidden, 4, 0.1);
    EXPECT_LT(Vec3::distance(arena.killerAt(), seenAt), 1.1f) << "it stood where it saw him";
    EXPECT_FALSE(arena.ai->HasLastKnownPosition());
}

TEST(ChaseAIChaseTest, HidingInSightMakesTheKillerRushTheSpot) {
    Arena arena;
    ArenaOptions o;
    // Nine metres from the wardrobe with the player 1.5 m in front of it leaves a gap of 7.5 m,
    // straight ahead and already within the 12 m of the speed boost.
    o.killerAt = kWardrobe + Vec3{0, 0, 9};
    o.killerYaw = 180;
    o.playerAt = kWardrobe + Vec3{0, 0, 1.5f};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    arena.hideInWardrobe();
    EXPECT_TRUE(arena.ai->KillerKnowsHideSpotLocation());
    EXPECT_TRUE(arena.ai->chasingHidingSpot);
    EXPECT_FLOAT_EQ(arena.agent->speed(), 33) << "1.1 times the chase speed";
    arena.step();
    // Hiding sets 1.1 times 30 = 33, but the next chase step sees a distance below 12 m and
    // replaces it with 1.2 times 30 = 36.
    EXPECT_FLOAT_EQ(arena.agent->speed(), 36) << "until the next chase path update";
    // A hiding place the killer knows does not count as hidden, so other systems still treat the
    // player as reachable.
    EXPECT_FALSE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems());
    ASSERT_TRUE(arena.stepUntil([&] { return arena.killerToPlayer() < 1.6f; }, 2)) << "at the spot";
    EXPECT_TRUE(arena.ai->IsChasing());
}

TEST(ChaseAIChaseTest, TheLostPlayerSearchWithAnEmptyMemoryStandsWhereTheKillerIsForEightSeconds) {
    Arena arena;
    ArenaOptions o = inSight(15);
    o.patrol = {{4, 0, -12}};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    arena.placePlayer({-14, 0, 13});  // out of every test's reach
    // Both this call and the move must come before the next step. With the player still in the
    // cone, the next detection would fill the memory again and the chase would simply go on.
    arena.ai->OnPlayerHidden();       // a scene binding forgets the sighting
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsSearchingAfterHide(); }, 0.2));
    const double start = arena.ctx().time();
    // With no remembered position the search falls back on the killer's own place, so it is noted
    // in the frame the search begins.
    const Vec3 searchAt = arena.killerAt();
    EXPECT_FALSE(arena.ai->IsChasing());
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsSearchingAfterHide(); }, 10));
    EXPECT_NEAR(arena.ctx().time() - start, 8, 0.1);
    EXPECT_LT(Vec3::distance(arena.killerAt(), searchAt), 1.1f) << "the search point was its own position";
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

TEST(ChaseAIChaseTest, ASightingDuringTheSearchTakesTheChaseUpAgain) {
    Arena arena;
    ArenaOptions o = inSight(15);
    arena.build(o);
    arena.step();
    arena.placePlayer({-14, 0, 13});
    arena.ai->OnPlayerHidden();
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsSearchingAfterHide(); }, 0.2));
    // Five seconds lie well inside the eight of a search, so the sighting interrupts it and does
    // not come after its natural end.
    arena.runFor(5);  // standing phase
    ASSERT_TRUE(arena.ai->IsSearchingAfterHide());
    // The place is relative to the killer, so he is 3 m away wherever the search has left it.
    arena.placePlayer(arena.killerAt() + Vec3{0, 0, 3});
    arena.step();
    EXPECT_FALSE(arena.ai->IsSearchingAfterHide());
    EXPECT_TRUE(arena.ai->IsChasing());
    // OnPlayerHidden had emptied the memory, so a position here can only come from the new
    // sighting.
    EXPECT_TRUE(arena.ai->HasLastKnownPosition());
}

TEST(ChaseAIChaseTest, HiddenInAHidingZoneForFourSecondsTheChaseIsDroppedAndHeIsForgotten) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = kHidingZone + Vec3{0, 0, 10};
    o.killerYaw = 180;
    o.playerAt = kHidingZone;
    o.patrol = {{4, 0, -12}};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    // The flag is set on the zone directly, without the wardrobe's hiding steps, so the killer has
    // to notice it during its own update.
    arena.hidingZone->playerHidden = true;
    const double hidden = arena.ctx().time();
    arena.step();
    EXPECT_TRUE(arena.ai->IsChasing()) << "in a zone no chase step runs: the killer runs on where it was going";
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsChasing(); }, 5));
    // One and a half frames allow for the step in which the flag is first noticed and the step in
    // which the limit is passed.
    EXPECT_NEAR(arena.ctx().time() - hidden, 4, 1.5 * kFrame);
    EXPECT_FALSE(arena.ai->HasLastKnownPosition());
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

}  // namespace
}  // namespace killer_test
