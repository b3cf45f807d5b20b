// The killer and the shared door on the arena: opening a closed door on its patrol and heading on, the
// player opening it first, a path still being computed, closing it behind during a chase, an alert that
// arrives while the door is handled, and a killer without door layers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

using game::Door;

/// A killer in the west room, 9 m from the door, patrolling to a point in the east room.
ArenaOptions throughTheDoor() {
    ArenaOptions o;
    // From here the door is a little over 9 m away, just inside the 10 m at which the killer takes
    // it on, so handling starts in the first frame.
    o.killerAt = {0, 0, -4};
    o.killerYaw = 90;
    o.patrol = {{14, 0, -2}};
    // Some 26 m off and behind the killer, so that no sighting turns the patrol into a chase.
    o.playerAt = {-19, 0, 14};
    return o;
}

bool remembers(const Arena& a) {
    // The list is kept in a local, so that begin and end belong to the same container even if each
    // call returns a new one.
    const auto doors = a.ai->RecentDoors();
    return std::any_of(doors.begin(), doors.end(), [&](const engine::Ref<Door>& d) { return d.get() == a.door; });
}

TEST(ChaseAIDoorsTest, APatrollingKillerOpensTheClosedDoorFromBeforeItAndHeadsOnToTheSamePoint) {
    Arena arena;
    arena.build(throughTheDoor());
    arena.step();
    EXPECT_TRUE(arena.ai->IsHandlingDoor()) << "the door is within 10 m";
    EXPECT_TRUE(remembers(arena));
    Vec3 openedFrom;
    ASSERT_TRUE(arena.stepUntil(
        [&] {
            // The position is stored before the door is tested, so when the wait ends it holds the
            // place from which the killer opened the door.
            openedFrom = arena.killerAt();
            return arena.door->IsOpen();
        },
        3));
    EXPECT_NEAR(Vec3::distance(openedFrom.horizontal(), kDoorway), 1, 0.35f) << "from the approach point a metre before it";
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsHandlingDoor(); }, 3));
    // The five seconds of door memory run from the end of the handling, so the time spent walking
    // to the patrol point is part of them.
    const double wentOn = arena.ctx().time();
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsWaitingAtPatrol(); }, 5));
    EXPECT_LT(Vec3::distance(arena.killerAt(), {14, 0, -2}), 1.1f) << "the same patrol point";
    EXPECT_EQ(arena.ai->CurrentPatrolIndex(), 0);
    ASSERT_TRUE(arena.stepUntil([&] { return !remembers(arena); }, 6));
    EXPECT_NEAR(arena.ctx().time() - wentOn, 5, 0.1) << "the door memory";
    EXPECT_TRUE(arena.door->IsOpen());
}

TEST(ChaseAIDoorsTest, ADoorThePlayerOpensDuringTheApproachIsLeftAloneUntilTheNextReset) {
    Arena arena;
    arena.build(throughTheDoor());
    arena.step();
    ASSERT_TRUE(arena.ai->IsHandlingDoor());
    arena.door->PlayAnimationDoor(Door::DoorOpener::Player);
    arena.step();
    EXPECT_FALSE(arena.ai->IsHandlingDoor()) << "the sequence ends early";
    // The second call waits for the swing to end, so that it shuts an open door and does not cut
    // into a running animation.
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.door->IsAnimating(); }, 2));
    arena.door->PlayAnimationDoor(Door::DoorOpener::Player);  // the player shuts it again
    // Twelve seconds are more than twice the five-second memory of a door the killer opened
    // itself. A door opened by the player must still be remembered afterwards.
    arena.runFor(12);
    EXPECT_FALSE(arena.door->IsOpen()) << "the killer never opens it again";
    EXPECT_TRUE(remembers(arena));

    // The killer goes back to its start first, because by now it may be too far from the door to
    // take it on again.
    arena.placeKiller({0, 0, -4}, 90);
    arena.ai->ResetForNewDay();
    EXPECT_FALSE(remembers(arena));
    ASSERT_TRUE(arena.stepUntil([&] { return arena.door->IsOpen(); }, 3)) << "after a reset the door is fair game again";
}

TEST(ChaseAIDoorsTest, WhileTheApproachPathIsStillComputedTheKillerOpensTheDoorFromWhereItStands) {
    Arena arena;
    ArenaOptions o = throughTheDoor();
    o.patrol.clear();
    arena.build(o, [](engine::Context& ctx, Arena&) { ctx.system<engine::Navigation>().setPathReadinessDelay(30); });
    const Vec3 start = arena.killerAt();
    arena.step();
    ASSERT_TRUE(arena.ai->IsHandlingDoor());
    ASSERT_TRUE(arena.stepUntil([&] { return arena.door->IsOpen(); }, 1));
    // About half a second, against the three seconds it waits when it has a path but does not
    // reach the approach point.
    EXPECT_NEAR(arena.ctx().time(), 0.5, 2.5 * kFrame);
    EXPECT_LT(Vec3::distance(arena.killerAt(), start), 0.2f);
}

TEST(ChaseAIDoorsTest, WithoutDoorLayersTheKillerNeverOpensADoor) {
    Arena arena;
    // A mask of zero matches no layer, so the search for doors finds nothing. Three seconds are
    // enough, as the same setup opens the door within that time in the first test.
    arena.build(throughTheDoor(), [](engine::Context&, Arena& a) { a.ai->doorMask = 0; });
    arena.runFor(3);
    EXPECT_FALSE(arena.door->IsOpen());
    EXPECT_FALSE(arena.ai->IsHandlingDoor());
}

struct ClosingCase {
    const char* name;
    Vec3 playerAt;
    // Only 0 and 1 are used, so the random draw cannot change the outcome from run to run.
    float chance;
    // With the door at about x = 8.5, a player at 12 draws the killer up to 3.5 m past it, and one
    // at 16 up to 7.5 m. Beyond 5 m the door stays open even at a chance of 1.
    bool closes;
};

const ClosingCase kClosing[] = {
    {"ThreeAndAHalfMetresPastItAlways", {12, 0, 0}, 1, true},
    {"ThreeAndAHalfMetresPastItNever", {12, 0, 0}, 0, false},
    {"RunOnBeyondFiveMetres", {16, 0, 0}, 1, false},
};

class ClosingTest : public testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingTest, DuringAChaseTheKillerMayCloseTheDoorBehindIt) {
    const ClosingCase& c = GetParam();
    Arena arena;
    ArenaOptions o;
    o.killerAt = {4, 0, 0};
    o.killerYaw = 90;
    o.playerAt = c.playerAt;  // beyond the closed door, out of sight
    const float chance = c.chance;
    arena.build(o, [chance](engine::Context&, Arena& a) { a.ai->doorCloseChance = chance; });
    arena.step();
    ASSERT_TRUE(arena.ai->IsHandlingDoor());
    ASSERT_FALSE(arena.ai->IsChasing());
    // Standing idle (speed 0) it never reaches the approach point: after 3 s it opens from where it is.
    ASSERT_TRUE(arena.stepUntil([&] { return arena.ai->IsChasing(); }, 5)) << "the open doorway shows him";
    // The mark at x = 10 lies about 1.5 m past the door, so the killer is clearly through before
    // the closing is judged.
    ASSERT_TRUE(arena.stepUntil([&] { return arena.killerAt().x > 10; }, 1)) << "through the doorway";
    // This leaves time both for the decision to close and for the door to swing shut.
    arena.runFor(1.5);
    EXPECT_EQ(!arena.door->IsOpen(), c.closes);
}

INSTANTIATE_TEST_SUITE_P(Arena, ClosingTest, testing::ValuesIn(kClosing),
                         [](const testing::TestParamInfo<ClosingCase>& i) { return std::string(i.param.name); });

TEST(ChaseAIDoorsTest, AnAlertThatArrivesWhileTheDoorIsHandledIsWalkedToAfterTheDoor) {
    Arena arena;
    arena.build(throughTheDoor());
    arena.step();
    ASSERT_TRUE(arena.ai->IsHandlingDoor());
    // The alert is meant to arrive while the killer stands waiting, the moment at which a new
    // destination could most easily break off the door sequence.
    ASSERT_TRUE(arena.stepUntil([&] { return arena.agent->isStopped(); }, 2)) << "waiting before the door";
    // The noise lies in the west room and the patrol point in the east room, so the way the killer
    // goes afterwards shows which of the two it kept.
    const Vec3 noise{-16, 0, -12};
    arena.ai->InvestigateSound(noise);
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsHandlingDoor(); }, 3));
    EXPECT_TRUE(arena.door->IsOpen());
    EXPECT_TRUE(arena.ai->IsInvestigatingSound());
    ASSERT_TRUE(arena.stepUntil([&] { return Vec3::distance(arena.killerAt(), noise) <= 1.5f; }, 3))
        << "the alert, not the patrol point the door interrupted";
}

}  // namespace
}  // namespace killer_test
