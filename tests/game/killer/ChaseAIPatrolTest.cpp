// Patrol and killer alerts on the arena: the route's order and waits, random order, alerts mid-patrol,
// newer alerts, alerts that cannot be reached, alerts during a chase, and alerts the killer must ignore.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

/// Three points in the west room's south half; the player far off in the east room, out of sight.
ArenaOptions route() {
    // The killer starts 8 m south of the first point, and the points lie 8 to 17.9 m apart, so
    // each leg is a real walk and not an arrival on the spot.
    ArenaOptions o;
    o.killerAt = {-16, 0, -12};
    o.patrol = {{-16, 0, -4}, {-8, 0, -12}, {0, 0, -12}};
    o.playerAt = {19, 0, 14};
    // With no door on the arena, no door sequence can hold the killer up, so the times measured
    // below are walks and waits alone.
    o.withDoor = false;
    return o;
}

// i is not checked: it must lie between 0 and the number of patrol points less one, as a negative
// index turns into a huge size_t.
Vec3 pointAt(const Arena& a, int i) { return a.patrolPoints[static_cast<size_t>(i)]->transform().position(); }

TEST(ChaseAIPatrolTest, ThePatrolVisitsItsPointsInOrderAndWaitsAtEach) {
    Arena arena;
    arena.build(route());
    arena.step();
    std::vector<int> visited;
    std::vector<double> waits;
    double waitStart = 0;
    bool waiting = false;
    // The condition doubles as a recorder: it compares the waiting flag with its last value, notes
    // the point and the time when a wait begins, and the length when it ends. It stops at the
    // fourth arrival, which shows the wrap from point 2 back to 0.
    ASSERT_TRUE(arena.stepUntil(
        [&] {
            if (arena.ai->IsWaitingAtPatrol() && !waiting) {
                waiting = true;
                waitStart = arena.ctx().time();
                visited.push_back(arena.ai->CurrentPatrolIndex());
                EXPECT_LT(Vec3::distance(arena.killerAt(), pointAt(arena, visited.back())), 1.1f);
            } else if (!arena.ai->IsWaitingAtPatrol() && waiting) {
                waiting = false;
                waits.push_back(arena.ctx().time() - waitStart);
            }
            return visited.size() == 4;
        },
        30));
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0}));
    // The run stops as the fourth wait begins, so four visits leave three finished waits.
    ASSERT_EQ(waits.size(), 3u);
    // Both ends of a wait are seen only on whole frames, so the measured length may miss 5 s by
    // about a frame.
    for (double w : waits) EXPECT_NEAR(w, 5, 1.5 * kFrame);
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

// Each call builds its own arena, so two calls have nothing in common but the seed. The result of
// stepUntil is dropped: without eight arrivals in 30 s the list comes back short, and the caller
// has to check its size.
std::vector<int> randomRoute(uint64_t seed) {
    Arena arena(seed);
    ArenaOptions o = route();
    arena.build(o, [](engine::Context&, Arena& a) {
        a.ai->randomPatrolOrder = true;
        // Seven full waits come before the eighth arrival. At 5 s each they would take 35 s, past
        // the 30 s limit; at 0.2 s they take 1.4 s.
        a.ai->patrolWaitTime = 0.2f;
    });
    std::vector<int> picks;
    bool waiting = false;
    arena.stepUntil(
        [&] {
            // Only the frame in which a wait begins adds a pick, so the flag must be updated after
            // this test and not before it.
            if (arena.ai->IsWaitingAtPatrol() && !waiting) picks.push_back(arena.ai->CurrentPatrolIndex());
            waiting = arena.ai->IsWaitingAtPatrol();
            return picks.size() == 8;
        },
        30);
    return picks;
}

TEST(ChaseAIPatrolTest, ARandomRouteDrawsFromTheContextGeneratorAndRepeatsWithItsSeed) {
    const std::vector<int> a = randomRoute(7);
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(randomRoute(7), a);
    bool outOfOrder = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_GE(a[i], 0);
        EXPECT_LE(a[i], 2);
        // Round order from 1 gives 2, 0, 1, since (2 + 1) % 3 is 0. A 1 followed by 0 or by
        // another 1 breaks it.
        if (i > 0 && a[i] != (a[i - 1] + 1) % 3) outOfOrder = true;
    }
    EXPECT_TRUE(outOfOrder) << "eight picks in round order from a random start";
}

TEST(ChaseAIPatrolTest, AnAlertMidPatrolIsWalkedToAtAlertSpeedWaitedAtAndPatrolResumesTowardTheSamePoint) {
    Arena arena;
    arena.build(route());
    arena.step();
    // Index 1 without waiting means that the wait at point 0 is over and the killer is on its way
    // to point 1.
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->CurrentPatrolIndex() == 1 && !arena.ai->IsWaitingAtPatrol(); }, 10));
    arena.step(5);
    const Vec3 noise{-12, 0, 2};
    arena.ai->InvestigateSound(noise);
    EXPECT_TRUE(arena.ai->IsInvestigatingSound());
    EXPECT_FALSE(arena.ai->IsPatrolling());
    // No frame has passed since the alert, so the call itself must set the speed. Patrol runs at
    // 24, which makes 30 a clear sign of the change.
    EXPECT_FLOAT_EQ(arena.agent->speed(), 30);
    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), noise) <= 1.5f; }, 3));
    const double arrived = arena.ctx().time();
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsInvestigatingSound(); }, 10));
    EXPECT_NEAR(arena.ctx().time() - arrived, 8, 0.1);
    EXPECT_TRUE(arena.ai->IsPatrolling());
    EXPECT_EQ(arena.ai->CurrentPatrolIndex(), 1) << "back toward the point it was walking to";
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsWaitingAtPatrol(); }, 3));
    EXPECT_LT(Vec3::distance(arena.killerAt(), pointAt(arena, 1)), 1.1f);
}

TEST(ChaseAIPatrolTest, ANewerAlertReplacesTheCurrentOneWithAFreshWait) {
    Arena arena;
    arena.build(route());
    arena.step();
    arena.ai->InvestigateSound({-12, 0, -12});
    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), {-12, 0, -12}) <= 1.5f; }, 3));
    // Uses up 2 s of the first wait. If they carried over, the second wait would last 8 - 2 = 6 s
    // and miss the 0.1 s tolerance below.
    arena.runFor(2);
    const Vec3 second{0, 0, -8};
    arena.ai->InvestigateSound(second);
    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), second) <= 1.5f; }, 3));
    const double arrived = arena.ctx().time();
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsInvestigatingSound(); }, 10));
    EXPECT_NEAR(arena.ctx().time() - arrived, 8, 0.1) << "the wait counts from the arrival at the newer alert";
}

struct BlockedCase {
    const char* name;
    Vec3 noise;
    /// The killer waits where it stood when the alert was raised.
    bool waitsWhereItStood;
    /// Seconds from the alert to its end at most (the walk, the fail-safe and the 2 s wait).
    double endsWithin;
    // Least seconds from the alert to its end. On the island the 3 s without progress and the 2 s
    // wait make 5; the walk comes on top, for which endsWithin leaves another 3.
    double endsAfter;
};

const BlockedCase kBlocked[] = {
    // Off the mesh by far: no point near it, the path is invalid at once, 2 s where the killer stands.
    {"FarOffTheMesh", {-16, 0, 40}, true, 2.1, 1.9},
    // The island: a partial path to the floor's edge, 3 s there without progress, then 2 s.
    {"OnTheIsland", {27, 0, 0}, false, 8, 5},
};

class BlockedAlertTest : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedAlertTest, AnUnreachableAlertEndsAfterTheFailSafeAndATwoSecondWait) {
    const BlockedCase& c = GetParam();
    Arena arena;
    ArenaOptions o = route();
    o.killerAt = {19, 0, -12};  // the island is 8 m east of the floor's edge
    o.patrol = {{19, 0, -14}};
    o.playerAt = {-19, 0, 14};
    arena.build(o);
    arena.step();
    const Vec3 before = arena.killerAt();
    // The clock starts at the alert and not at an arrival, because the killer never gets to these
    // points.
    const double raised = arena.ctx().time();
    arena.ai->InvestigateSound(c.noise);
    // The limit lies above the longest endsWithin of 8 s, so an alert that ends a little late
    // fails on its bound, with the time shown, and not here.
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsInvestigatingSound(); }, 10));
    EXPECT_LE(arena.ctx().time() - raised, c.endsWithin);
    EXPECT_GE(arena.ctx().time() - raised, c.endsAfter);
    EXPECT_TRUE(arena.ai->IsPatrolling());
    if (c.waitsWhereItStood) {
        EXPECT_LT(Vec3::distance(arena.killerAt(), before), 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Arena, BlockedAlertTest, testing::ValuesIn(kBlocked),
                         [](const testing::TestParamInfo<BlockedCase>& i) { return std::string(i.param.name); });

TEST(ChaseAIPatrolTest, AnAlertAboveTheMeshIsReachedThroughThePathAndWithoutPatrolTheKillerStaysThere) {
    Arena arena;
    arena.build(route(), [](engine::Context&, Arena& a) { a.ai->patrolWhenIdle = false; });
    arena.step();
    const Vec3 shelf{-12, 3, -12};  // 3 m up: farther than the arrival radius from anything on the floor
    arena.ai->InvestigateSound(shelf);
    // The distance to the shelf cannot fall below 3 m from the floor, so the end of the path has
    // to stand for the arrival.
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.agent->hasPath(); }, 3));
    const double arrived = arena.ctx().time();
    EXPECT_TRUE(arena.ai->IsInvestigatingSound());
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsInvestigatingSound(); }, 10));
    EXPECT_NEAR(arena.ctx().time() - arrived, 8, 0.1);
    const Vec3 standing = arena.killerAt();
    // Heights are left out: with them the distance would be 3 m or more even right under the
    // shelf.
    EXPECT_LT(Vec3::distance(standing.horizontal(), shelf.horizontal()), 1.1f);
    arena.runFor(2);
    EXPECT_FALSE(arena.ai->IsPatrolling());
    EXPECT_LT(Vec3::distance(arena.killerAt(), standing), 0.05f) << "without patrolWhenIdle it stands where the wait ended";
}

TEST(ChaseAIPatrolTest, AnAlertDuringAChaseIsIgnoredWhileTheKillerSeesHimAndEndsTheChaseWhenItDoesNot) {
    Arena arena;
    ArenaOptions o = route();
    o.killerAt = {2, 0, 8};
    o.killerYaw = 180;
    o.playerAt = {-2, 0, 0};
    arena.build(o);
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing());
    arena.ai->InvestigateSound({-16, 0, -12});
    EXPECT_TRUE(arena.ai->IsChasing());
    EXPECT_FALSE(arena.ai->IsInvestigatingSound());

    arena.placePlayer({-10, 0, 0});  // behind the free-standing wall
    // One frame lets the killer lose sight of him. Without it the next alert would meet a killer
    // that still counts as seeing him.
    arena.step();
    ASSERT_TRUE(arena.ai->IsChasing()) << "still chasing on the memory";
    const Vec3 noise{14, 0, -12};  // through the doorway and round the fence, never in sight of him
    arena.ai->InvestigateSound(noise);
    EXPECT_FALSE(arena.ai->IsChasing());
    EXPECT_FALSE(arena.ai->HasLastKnownPosition()) << "the alert erases the memory";
    EXPECT_TRUE(arena.ai->IsInvestigatingSound());
    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), noise) <= 1.5f; }, 3));
}

TEST(ChaseAIPatrolTest, AlertsAreIgnoredWhileHearingIsOff) {
    Arena arena;
    arena.build(route());
    arena.step();
    // Switched off after the set-up, so InvestigateSound has to read the field at each call.
    arena.ai->canInvestigateSounds = false;
    arena.ai->InvestigateSound({-12, 0, 2});
    EXPECT_FALSE(arena.ai->IsInvestigatingSound());
    EXPECT_TRUE(arena.ai->IsPatrolling());
}

}  // namespace
}  // namespace killer_test
