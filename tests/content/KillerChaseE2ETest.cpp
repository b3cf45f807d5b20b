// The killer in the level sees the player who walks into his view in the hall and chases him back through
// the open living-room door.
#include <gtest/gtest.h>

#include "content/gameplay/Gameplay.h"
#include "game/killer/ChaseAI.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
namespace level = content::level;
namespace controls = content::controls;

TEST(KillerChaseE2E, TheKillerSeesThePlayerWalkIntoViewAndChasesHimThroughAnOpenDoor) {
    GameplayFixture g(0);
    g.load();
    engine::Object* killer = g.ctx().findWithTag(content::kKillerTag);
    ASSERT_NE(killer, nullptr);
    game::ChaseAI* ai = killer->get<game::ChaseAI>();
    const float floor = level::kGroundFloorY;

    // The player waits in the living-room wardrobe, unseen, until the killer stands at his point in the hall.
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-0.4f, floor, -3}));
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsWaitingAtPatrol() && ai->CurrentPatrolIndex() == 3; }, 200 * 60));
    EXPECT_EQ(level::roomAt(killer->transform().position()), "Hall");
    EXPECT_FALSE(ai->IsChasing());

    // Out of the wardrobe and through the doorway into the hall: into his view.
    g.tap(controls::kHideButton);
    ASSERT_FALSE(g.hub().IsPlayerHidden());
    EXPECT_FALSE(ai->CanSeePlayer()) << "from the hall he cannot see into the living room's corner";
    bool seenInHall = false;
    g.walkTo({-1.2f, floor, -3}, 0.3f, 600);
    ASSERT_TRUE(g.f.stepUntil(
        [&] {
            seenInHall = ai->IsChasing() && level::roomAt(g.feet()) == "Hall";
            return ai->IsChasing();
        },
        60));
    EXPECT_TRUE(seenInHall);
    EXPECT_TRUE(ai->HasLastKnownPosition());

    // Back through the open door: he follows him into the living room.
    bool followedThroughTheDoor = false;
    ASSERT_TRUE(g.walkTo({-5.5f, floor, -4.5f}, 0.4f, 600));
    ASSERT_TRUE(g.f.stepUntil(
        [&] {
            followedThroughTheDoor = ai->IsChasing() && level::roomAt(killer->transform().position()) == "LivingRoom";
            return followedThroughTheDoor;
        },
        5 * 60));
    EXPECT_TRUE(g.f.stepUntil([&] { return Vec3::distance(killer->transform().position(), g.feet()) < 1.5f; }, 5 * 60))
        << "he reaches him";
    EXPECT_TRUE(ai->IsChasing());
}

}  // namespace
