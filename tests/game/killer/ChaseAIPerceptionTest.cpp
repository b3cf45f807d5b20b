// What the killer sees: the view cone with its aim points, the proximity and aggressive tests, walls,
// triggers and low cover on the arena; and what hides the player: hide spots, the exit grace, hiding zones.
#include <gtest/gtest.h>

#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

struct SightCase {
    const char* name;
    Vec3 killerAt;
    float killerYaw;
    Vec3 playerAt;
    bool seen;
};

// Yaw -90 faces west (-x), 180 faces south (-z). The eye is 1.6 m above the killer's feet.
const SightCase kSightCases[] = {
    {"InTheConeWithAClearLine", {6, 0, 0}, -90, {-8, 0, 11}, true},
    {"BehindTheFreeStandingWall", {6, 0, 0}, -90, {-8, 0, 0}, false},
    {"ThreeMetresBehindHisBackAndAWall", {6.5f, 0, 4}, -90, {9.5f, 0, 4}, true},
    {"SevenMetresStraightBehindWithAClearLine", {0, 0, -10}, -90, {7, 0, -10}, true},
    {"ElevenMetresBesideHim", {0, 0, -10}, -90, {0, 0, 1}, true},
    {"ElevenMetresWithinTenDegreesOfStraightBehind", {-6, 0, -10}, -90, {4.993f, 0, -9.616f}, false},
    {"FifteenMetresAwayWithHisFeetBehindTheLowCrate", {2, 0, 10}, -90, kBehindCrate, true},
    {"BeyondTheViewDistance", {6, 0, 10}, -90, {-16, 0, 12}, false},
    {"ATriggerVolumeOnTheLineDoesNotBlock", {-14, 0, -4}, 180, {-14, 0, -13}, true},
    {"TheClosedDoorBlocksBeyondTheCloseRange", {14, 0, 0}, -90, {0, 0, 0}, false},
};

class SightTest : public testing::TestWithParam<SightCase> {};

TEST_P(SightTest, CanSeePlayerOnTheArena) {
    const SightCase& c = GetParam();
    Arena arena;
    ArenaOptions o;
    o.killerAt = c.killerAt;
    o.killerYaw = c.killerYaw;
    o.playerAt = c.playerAt;
    o.aiOff = true;  // geometry only: the killer stays where it was put
    arena.build(o);
    arena.step();
    EXPECT_EQ(arena.ai->CanSeePlayer(), c.seen);
    EXPECT_FALSE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems()) << "nothing hides the player here";
}

INSTANTIATE_TEST_SUITE_P(Arena, SightTest, testing::ValuesIn(kSightCases),
                         [](const testing::TestParamInfo<SightCase>& i) { return std::string(i.param.name); });

TEST(ChaseAIPerceptionTest, AnOpenDoorLetsTheKillerSeeThroughTheDoorway) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = {14, 0, 0};
    o.killerYaw = -90;
    o.playerAt = {0, 0, 0};
    o.aiOff = true;
    arena.build(o);
    arena.step();
    ASSERT_FALSE(arena.ai->CanSeePlayer());
    arena.door->PlayAnimationDoor(game::Door::DoorOpener::Player);
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.door->IsAnimating(); }, 2));
    EXPECT_TRUE(arena.ai->CanSeePlayer());
}

TEST(ChaseAIPerceptionTest, WithoutAPlayerNothingIsSeen) {
    Arena blind;
    ArenaOptions o;
    o.withPlayer = false;
    o.aiOff = true;
    blind.build(o);
    blind.step();
    EXPECT_FALSE(blind.ai->CanSeePlayer());
    EXPECT_FALSE(blind.ai->IsPlayerEffectivelyHiddenToOtherSystems());
}

// ---- hiding ----

class HidingTest : public testing::Test {
protected:
    // The killer starts in the east room behind the closed door, facing away; the player by the wardrobe.
    void SetUp() override {
        ArenaOptions o;
        o.killerAt = kEastRoom;
        o.killerYaw = 90;
        o.playerAt = kWardrobe + Vec3{0, 0, 1.5f};
        arena.build(o);
        arena.step();
        ASSERT_FALSE(arena.ai->IsChasing());
    }
    /// Facing the wardrobe from this far in front of it.
    void killerBeforeWardrobe(float distance) { arena.placeKiller(kWardrobe + Vec3{0, 0, distance}, 180); }
    Arena arena;
};

TEST_F(HidingTest, AnUnseenEntryHidesThePlayerFromEverySightTest) {
    arena.hideInWardrobe();
    EXPECT_FALSE(arena.ai->KillerKnowsHideSpotLocation());
    EXPECT_TRUE(arena.ai->IsPlayerPhysicallyInHideSpot());
    EXPECT_TRUE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems());
    // Even face to face, a metre away.
    killerBeforeWardrobe(1);
    EXPECT_FALSE(arena.ai->CanSeePlayer());
    arena.step(30);
    EXPECT_FALSE(arena.ai->IsChasing());
}

TEST_F(HidingTest, ASeenEntryDoesNotHideThePlayer) {
    killerBeforeWardrobe(3);
    arena.hideInWardrobe();
    EXPECT_TRUE(arena.ai->KillerKnowsHideSpotLocation());
    EXPECT_FALSE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems());
    EXPECT_TRUE(arena.ai->CanSeePlayer());
    EXPECT_TRUE(arena.ai->IsChasing()) << "the killer rushes the spot";
}

TEST_F(HidingTest, TheExitGraceHidesThePlayerFor0_4Seconds) {
    arena.hideInWardrobe();
    arena.step(10);
    killerBeforeWardrobe(3);
    arena.leaveWardrobe();
    const double left = arena.ctx().time();
    EXPECT_FALSE(arena.ai->IsPlayerPhysicallyInHideSpot());
    EXPECT_TRUE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems());
    EXPECT_FALSE(arena.ai->CanSeePlayer());
    ASSERT_TRUE(arena.stepUntil([&] { return !arena.ai->IsPlayerEffectivelyHiddenToOtherSystems(); }, 1));
    EXPECT_NEAR(arena.ctx().time() - left, 0.4, 1.5 * kFrame);
    EXPECT_TRUE(arena.ai->CanSeePlayer());
}

TEST_F(HidingTest, LeavingWithoutTheNoticeIsFoundByTheFrameAfter) {
    arena.hideInWardrobe();
    arena.step();
    arena.wardrobe->ExitHideSpot(arena.player);  // no notice to the killer
    EXPECT_TRUE(arena.ai->IsPlayerPhysicallyInHideSpot());
    arena.step();
    EXPECT_FALSE(arena.ai->IsPlayerPhysicallyInHideSpot());
    EXPECT_TRUE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems()) << "the exit grace runs from the frame that noticed";
}

TEST_F(HidingTest, AHidingZoneHidesThePlayerAndIsFoundWhenItAppearsLater) {
    arena.placePlayer(kHidingZone);
    arena.placeKiller(kHidingZone + Vec3{2, 0, 0}, -90);
    EXPECT_TRUE(arena.ai->CanSeePlayer());
    arena.hidingZone->playerHidden = true;
    EXPECT_FALSE(arena.ai->CanSeePlayer());
    EXPECT_TRUE(arena.ai->IsPlayerEffectivelyHiddenToOtherSystems());
    arena.hidingZone->playerHidden = false;

    // A zone made after the killer's set-up counts too, while the killer knows of no zone at all.
    Arena late;
    ArenaOptions o;
    o.killerAt = {0, 0, -10};
    o.playerAt = {0, 0, -8};
    late.build(o);
    late.step();
    late.ai->ResetForNewDay();  // knows the one zone of the scene now
    EXPECT_FALSE(late.ai->IsPlayerEffectivelyHiddenToOtherSystems());
    late.ctx().destroy(&late.hidingZone->object());
    late.step();
    engine::Object* zone = late.ctx().create("LateZone");
    auto* visibility = zone->add<game::TriggerVisibility>();
    visibility->playerHidden = true;
    EXPECT_FALSE(late.ai->IsPlayerEffectivelyHiddenToOtherSystems()) << "the list still holds the dead zone";
    late.ai->hideTriggers.clear();
    EXPECT_TRUE(late.ai->IsPlayerEffectivelyHiddenToOtherSystems()) << "an empty list searches the scene";
}

}  // namespace
}  // namespace killer_test
