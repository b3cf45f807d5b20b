// The killer in the level. While the player hides in the living-room wardrobe out of his sight he opens the
// closed doors of the house on his way, walks his patrol route point after point and comes down from the upper
// floor to the creaking board the player steps on; when the player comes out and walks into his view in the hall, he chases him back
// through the open living-room door.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "engine/core/Log.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/world/Door.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

/// The level loaded and played into day 1, the killer found, and the player hidden where the killer did not
/// see him go: the living-room wardrobe, behind the door he opens himself.
struct KillerAndHiddenPlayer {
    GameplayFixture g{0};
    engine::Object* killer = nullptr;
    game::ChaseAI* ai = nullptr;

    void setUp() {
        g.load();
        killer = g.ctx().findWithTag(content::kKillerTag);
        ASSERT_NE(killer, nullptr);
        ai = killer->get<game::ChaseAI>();
        ASSERT_NE(ai, nullptr);
        ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-0.4f, level::kGroundFloorY, -3}));
        ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
        ASSERT_FALSE(ai->KillerKnowsHideSpotLocation()) << "he did not see the player go in";
    }
};

TEST(KillerPatrolE2E, TheKillerOpensTheHousesDoorsWalksHisRouteAndComesToACreakingBoard) {
    KillerAndHiddenPlayer s;
    ASSERT_NO_FATAL_FAILURE(s.setUp());
    GameplayFixture& g = s.g;
    engine::Object* killer = s.killer;
    game::ChaseAI* ai = s.ai;
    for (game::HideSpot* spot : g.ctx().findAll<game::HideSpot>())
        EXPECT_EQ(spot->killerAI.get(), ai) << spot->object().name() << " tells the killer of entries and exits";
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
    // After the barn's corner, where he stood while the player hid: the yard behind the house, the kitchen, the
    // hall and the upper hall.
    EXPECT_EQ(waitedAt, (std::vector<int>{1, 2, 3, 4}));

    // While he stands upstairs the player slips out, turns back to the wardrobe, steps back onto the creaking
    // board beside it and hides again before the killer comes down.
    const level::CreakBoard& board = level::kCreakBoards[0];
    ASSERT_EQ(level::roomAt(board.centre), "LivingRoom");
    engine::Object* wardrobe = g.ctx().find("LivingRoomWardrobe");
    g.tap(controls::kHideButton);
    ASSERT_FALSE(g.hub().IsPlayerHidden());
    ASSERT_TRUE(g.lookAt(wardrobe->transform().position()));
    EXPECT_FALSE(ai->IsInvestigatingSound());
    ASSERT_TRUE(g.walkTo(board.centre + Vec3{0, 0, board.sizeZ / 2}, 0.3f, 300));
    ASSERT_TRUE(ai->IsInvestigatingSound()) << "the board creaked";
    const int heading = ai->CurrentPatrolIndex();
    const Vec3 noise = ai->SoundInvestigationTarget();
    EXPECT_LT(Vec3::distance(noise, board.centre), 0.6f) << "he is sent to the floor by the board";
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    ASSERT_FALSE(ai->KillerKnowsHideSpotLocation()) << "he did not see the player go back in";

    ASSERT_TRUE(g.f.stepUntil([&] { return Vec3::distance(killer->transform().position(), noise) <= 1.5f; }, 60 * 60))
        << "he comes down from the upper floor";
    EXPECT_EQ(level::roomAt(killer->transform().position()), "LivingRoom");
    EXPECT_FALSE(ai->IsChasing());
    g.f.steps(4 * 60, kFrame);
    EXPECT_TRUE(ai->IsInvestigatingSound()) << "he waits there";
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsPatrolling(); }, 6 * 60)) << "then walks his route again";
    EXPECT_EQ(ai->CurrentPatrolIndex(), heading) << "toward the point he was at or heading for";
}

TEST(KillerChaseE2E, TheKillerSeesThePlayerWalkIntoViewAndChasesHimThroughAnOpenDoor) {
    KillerAndHiddenPlayer s;
    ASSERT_NO_FATAL_FAILURE(s.setUp());
    GameplayFixture& g = s.g;
    engine::Object* killer = s.killer;
    game::ChaseAI* ai = s.ai;
    const float floor = level::kGroundFloorY;

    // The player waits in the wardrobe until the killer stands at his point in the hall.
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

    // Back toward the open door: he follows him through it into the living room, or reaches and strikes him
    // on the way (the strike stands in the level).
    bool followedThroughTheDoor = false;
    bool struck = false;
    g.walkTo({-5.5f, floor, -4.5f}, 0.4f, 600);
    ASSERT_TRUE(g.f.stepUntil(
        [&] {
            followedThroughTheDoor = ai->IsChasing() && level::roomAt(killer->transform().position()) == "LivingRoom";
            struck = struck || ai->IsAttackInProgress();
            return followedThroughTheDoor || struck;
        },
        5 * 60));
    EXPECT_LT(Vec3::distance(killer->transform().position(), g.feet()), 3) << "he caught up with him";
}

TEST(KillerChaseE2E, TheKillerLosesThePlayerBehindTheStairAndGoesWhereHeLostHim) {
    GameplayFixture g(0);
    g.load();
    engine::Object* killer = g.ctx().findWithTag(content::kKillerTag);
    ASSERT_NE(killer, nullptr);
    game::ChaseAI* ai = killer->get<game::ChaseAI>();
    const float floor = level::kGroundFloorY;

    // The player waits at the hall's north end; the killer comes in by the front door and sees him down the hall.
    ASSERT_TRUE(g.walkTo({-1.0f, floor, 4.5f}));
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsChasing(); }, 120 * 60));
    EXPECT_TRUE(ai->CanSeePlayer());
    EXPECT_GT(Vec3::distance(killer->transform().position(), g.feet()), 5) << "seen from afar";

    // Round the stair's top into the corner behind it: the stair stands between them.
    ASSERT_TRUE(g.walkTo({1.3f, floor, 4.5f}, 0.4f));
    EXPECT_TRUE(ai->IsChasing());
    EXPECT_FALSE(ai->CanSeePlayer()) << "lost behind the stair";
    ASSERT_TRUE(ai->HasLastKnownPosition());
    const Vec3 lostAt = ai->LastKnownPosition();
    EXPECT_LT(Vec3::distance(lostAt, g.feet()), 3) << "where he was last seen, at the stair's top";
    // He goes on to where he lost him: the chase keeps its aim while the memory lasts.
    float closest = 1e9f;
    g.f.stepUntil(
        [&] {
            closest = std::min(closest, Vec3::distance(killer->transform().position().horizontal(), lostAt.horizontal()));
            return closest < 2.5f;
        },
        10 * 60);
    EXPECT_LT(closest, 2.5f) << "he came to where he lost him";
    EXPECT_TRUE(ai->IsChasing() || !ai->HasLastKnownPosition());
}

}  // namespace

TEST(KillerPatrolE2E, TheKillerWalksHisWholeRoundWithoutStandingStillAnywhereButAtHisPoints) {
    KillerAndHiddenPlayer s;
    ASSERT_NO_FATAL_FAILURE(s.setUp());
    game::ChaseAI* ai = s.ai;
    // Past the front door his way out to the front yard runs along the border of two mesh tiles beside the open
    // leaf's carve: a move there must not pin him for good.
    std::vector<bool> waited(level::kPatrolRoute.size(), false);
    Vec3 last = s.killer->transform().position();
    int stillFrames = 0;
    ASSERT_TRUE(s.g.f.stepUntil(
        [&] {
            const Vec3 at = s.killer->transform().position();
            const int i = ai->CurrentPatrolIndex();
            if (ai->IsWaitingAtPatrol() && Vec3::distance(at, level::kPatrolRoute[static_cast<size_t>(i)]) < 1.2f)
                waited[static_cast<size_t>(i)] = true;
            stillFrames = Vec3::distance(at, last) < 1e-3f && !ai->IsWaitingAtPatrol() ? stillFrames + 1 : 0;
            last = at;
            EXPECT_LT(stillFrames, 10 * 60) << "he stands still at " << engine::format("{0}", at);
            return std::all_of(waited.begin(), waited.end(), [](bool w) { return w; }) || stillFrames >= 10 * 60;
        },
        300 * 60))
        << "he waited at every point of his route";
    EXPECT_LT(stillFrames, 10 * 60);
}
