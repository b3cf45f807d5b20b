// Thrown items in the level: the player throws an item down the hall and hides; the killer, hearing it land,
// comes in from his round to the hall floor where it fell.
#include <gtest/gtest.h>

#include "content/gameplay/Gameplay.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/ImpactSound.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

TEST(NoisesE2E, AnItemThrownDownTheHallDrawsTheKillerToWhereItLanded) {
    constexpr int kSlot = 0;
    GameplayFixture g(kSlot);
    g.load();
    const float floor = level::kGroundFloorY;
    game::ChaseAI* ai = g.ctx().findWithTag(content::kKillerTag)->get<game::ChaseAI>();
    engine::Object* killer = &ai->object();

    // The way to the wardrobe stands open before anything is heard.
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-0.4f, floor, -3}));

    // The item lying in the hall in this layout: picked up from beside it.
    const int itemIndex = 0;
    ASSERT_EQ(level::kItemSpots[static_cast<size_t>(level::itemSpotIndex(kSlot, itemIndex))].room, "Hall");
    engine::Object* item = g.ctx().find(level::kItems[itemIndex].name);
    ASSERT_NE(item->get<game::ImpactSound>(), nullptr);
    const Vec3 itemAt = item->transform().position();
    ASSERT_TRUE(g.walkTo({itemAt.x, floor, itemAt.z - 1.2f}));
    ASSERT_TRUE(g.lookAt(itemAt));
    ASSERT_EQ(g.target(), item);
    g.tap(controls::kActionButton);
    ASSERT_EQ(g.hub().GetHeldObject(), item);
    EXPECT_FALSE(ai->IsInvestigatingSound());

    // Thrown at the floor down the hall: it lands there and the killer hears it.
    ASSERT_TRUE(g.lookAt({itemAt.x, floor, itemAt.z + 2.5f}));
    g.tap(controls::kDropButton);
    ASSERT_EQ(g.hub().GetHeldObject(), nullptr);
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsInvestigatingSound(); }, 60)) << "the landing was heard";
    EXPECT_EQ(item->get<game::ImpactSound>()->ImpactSoundCount(), 1);
    const Vec3 noise = ai->SoundInvestigationTarget();
    EXPECT_EQ(level::roomAt(noise), "Hall");
    EXPECT_NEAR(noise.y, floor, 0.2f) << "on the floor it fell on";
    g.f.steps(60, kFrame);
    const Vec3 restsAt = item->transform().position();
    EXPECT_LT(Vec3(noise.x - restsAt.x, 0, noise.z - restsAt.z).length(), 2.5f) << "where it landed";
    EXPECT_GT(restsAt.z, itemAt.z + 1.5f) << "it flew down the hall";

    // The player hides; the killer comes in from his round to the noise.
    const level::Room* killerRoom = level::findRoom(level::roomAt(killer->transform().position()));
    EXPECT_TRUE(!killerRoom || !level::inHouse(*killerRoom)) << "he is out on his round";
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    ASSERT_TRUE(g.f.stepUntil([&] { return Vec3::distance(killer->transform().position(), noise) <= 1.5f; }, 60 * 60))
        << "he comes to where it landed";
    EXPECT_EQ(level::roomAt(killer->transform().position()), "Hall");
    EXPECT_FALSE(ai->IsChasing()) << "the player is hidden where he did not see him go";
}

}  // namespace
