// The killer in the level while the player hides in the living-room wardrobe, out of his sight: he opens
// the closed doors of the house on his way, walks his patrol route point after point, and answers a killer
// alert raised in another room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/world/Door.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;

TEST(KillerPatrolE2E, TheKillerOpensTheHousesDoorsWalksHisRouteAndAnswersAnAlertInAnotherRoom) {
    GameplayFixture g(0);
    g.load();
    engine::Object* killer = g.ctx().findWithTag(content::kKillerTag);
    ASSERT_NE(killer, nullptr);
    game::ChaseAI* ai = killer->get<game::ChaseAI>();
    ASSERT_NE(ai, nullptr);
    for (game::HideSpot* spot : g.ctx().findAll<game::HideSpot>())
        EXPECT_EQ(spot->killerAI.get(), ai) << spot->object().name() << " tells the killer of entries and exits";
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-0.4f, level::kGroundFloorY, -3}));
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    EXPECT_FALSE(ai->KillerKnowsHideSpotLocation()) << "he did not see the player go in";
    EXPECT_TRUE(ai->IsPlayerEffectivelyHiddenToOtherSystems());

    // Every door but the one the player opened is shut; the killer opens each on his way through the house
    // while he walks his route, waiting at each point in turn.
    std::vector<game::Door*> shut;
    for (const engine::Ref<game::Door>& d : game::Door::AllDoors(g.ctx()))
        if (!d->IsOpen()) shut.push_back(d.get());
    ASSERT_EQ(shut.size(), level::kDoorways.size() - 1);
    // The points he waited at, in order (a wait at a door on the way does not count: he is not at a point).
    std::vector<int> waitedAt;
    ASSERT_TRUE(g.f.stepUntil(
        [&] {
            EXPECT_FALSE(ai->IsChasing()) << "the player is hidden where the killer did not see him go";
            const int i = ai->CurrentPatrolIndex();
            const bool atPoint = ai->IsWaitingAtPatrol() &&
                                 Vec3::distance(killer->transform().position(), level::kPatrolRoute[static_cast<size_t>(i)]) < 1.2f;
            if (atPoint && (waitedAt.empty() || waitedAt.back() != i)) waitedAt.push_back(i);
            return !waitedAt.empty() && waitedAt.back() == 4;
        },
        200 * 60));
    for (const game::Door* d : shut) EXPECT_TRUE(d->IsOpen()) << d->object().name() << " was opened by the killer";
    // After the barn, where he stood while the player hid: the yard behind the house, the kitchen, the hall
    // and the upper hall.
    EXPECT_EQ(waitedAt, (std::vector<int>{1, 2, 3, 4}));

    // A noise in the barn, raised by the call every noise-maker makes (the player stays hidden).
    const Vec3 barn = level::kPatrolRoute[0] + Vec3{2, 0, 1};
    ai->InvestigateSound(barn);
    ASSERT_TRUE(ai->IsInvestigatingSound());
    ASSERT_TRUE(g.f.stepUntil([&] { return Vec3::distance(killer->transform().position(), barn) <= 1.5f; }, 60 * 60))
        << "he walks there from the upper floor";
    EXPECT_EQ(level::roomAt(killer->transform().position()), "Barn");
    g.f.steps(4 * 60, kFrame);
    EXPECT_TRUE(ai->IsInvestigatingSound()) << "he waits there";
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsPatrolling(); }, 6 * 60)) << "then walks his route again";
    EXPECT_EQ(ai->CurrentPatrolIndex(), 4) << "toward the point he was at";
}

}  // namespace
