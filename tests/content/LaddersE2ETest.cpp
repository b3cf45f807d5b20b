// The ladders in the level, climbed only by touches: the player runs to the barn with the killer after him, opens
// it with the barn key and climbs the ladder up the hay loft while he closes in, and is not struck; he goes down the metal ladder into
// the ravine and, having changed his mind half-way, cancels back to the top.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/gameplay/Gameplay.h"
#include "engine/ui/Image.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

/// A point of a ladder's rails at the eye's height above the feet at its foot or top.
Vec3 railsSeenFrom(Vec3 feet, float ladderX, float height = controls::kEyeHeight - 0.2f) { return {ladderX, feet.y + height, feet.z}; }

TEST(LaddersE2E, ThePlayerClimbsTheBarnLadderWhileTheKillerClosesInAndIsNotStruck) {
    // The layout that puts the barn key in the yard just south of the house.
    GameplayFixture g(1);
    g.load();
    game::ChaseAI* ai = g.ctx().findWithTag(content::kKillerTag)->get<game::ChaseAI>();
    engine::Object* killer = &ai->object();
    auto* strike = g.ctx().findFirst<game::KillerAttackSystem>();
    engine::Object* rails = g.ctx().find("BarnLadder");
    ASSERT_NE(rails, nullptr);
    game::Ladder* ladder = rails->get<game::Ladder>();
    ASSERT_EQ(strike->ladderScript.get(), ladder) << "the strike asks the barn's ladder";

    // Out of the front door, the barn key from the yard, and round to the house's west side while the killer
    // sets off on his round, which takes him down its east side and in at the front; once he is inside, north
    // round the house to the barn, out of his sight, where the key opens the doors.
    ASSERT_TRUE(g.openDoor("FrontDoor", {0, level::kGroundFloorY, -5}));
    ASSERT_TRUE(g.walkTo({0, 0, -9}, 0.5f));
    engine::Object* key = g.ctx().find("Barn Key");
    const Vec3 keyAt = key->transform().position();
    ASSERT_EQ(level::roomAt(keyAt), "Yard");
    ASSERT_TRUE(g.walkTo(content::FetchPoint(g.ctx(), keyAt)));
    ASSERT_TRUE(g.lookAt(keyAt, 0.4f));
    g.tap(controls::kActionButton);
    ASSERT_EQ(g.hub().GetHeldObject(), key) << "he takes the key along, and will make a noise with it";
    ASSERT_TRUE(g.walkTo({-12, 0, -8}, 0.5f));
    ASSERT_TRUE(g.walkTo({-12, 0, 2}, 0.5f));
    auto killerInHouse = [&] {
        const level::Room* room = level::findRoom(level::roomAt(killer->transform().position()));
        return room && level::inHouse(*room);
    };
    ASSERT_TRUE(g.f.stepUntil(killerInHouse, 120 * 60));
    ASSERT_FALSE(ai->IsChasing());
    for (const Vec3 leg : {Vec3{-12, 0, 10}, Vec3{8, 0, 12}, level::kBarnDoorway + Vec3{-2.5f, 0, 0}})
        ASSERT_TRUE(g.walkTo(leg, 0.5f, 1800)) << "to " << leg.x << ", " << leg.z;
    ASSERT_TRUE(g.lookAt(level::kBarnDoorway + Vec3{0, 1.2f, 0}));
    ASSERT_EQ(g.target(), g.ctx().find("BarnDoors"));
    g.tap(controls::kActionButton);
    g.f.steps(130, kFrame);  // the doors swing open
    ASSERT_TRUE(g.walkTo(level::kBarnDoorway + Vec3{-1.5f, 0, 0}, 0.5f, 600));
    ASSERT_TRUE(g.walkTo(level::kBarnLadderFoot, 0.25f, 1200));
    ASSERT_FALSE(strike->IsAttacking());

    // At the ladder's foot he throws the key to the floor beside him, so that the killer comes; he looks at the
    // ladder and climbs once the killer is near.
    ASSERT_TRUE(g.lookAt(level::kBarnLadderFoot + Vec3{-1.2f, 0, 0}));
    g.tap(controls::kDropButton);
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsInvestigatingSound(); }, 60)) << "the killer heard the key land";
    EXPECT_LT(Vec3::distance(ai->SoundInvestigationTarget(), level::kBarnLadderFoot), 3);
    ASSERT_TRUE(g.lookAt(railsSeenFrom(level::kBarnLadderFoot, level::kHayLoftX0)));
    ASSERT_EQ(g.target(), rails);
    ASSERT_TRUE(g.f.stepUntil([&] { return Vec3::distance(killer->transform().position(), g.feet()) < 5; }, 120 * 60))
        << "the killer comes to the noise and sees him";
    EXPECT_TRUE(ai->IsChasing());
    g.tap(controls::kActionButton);
    ASSERT_TRUE(ladder->IsPlayerClimbing());
    EXPECT_TRUE(g.control(controls::kLadderCancelButton)->activeSelf());
    EXPECT_FALSE(g.control(controls::kMainControlsCanvas)->activeSelf());

    float closest = 1e9f;
    ASSERT_TRUE(g.f.stepUntil(
        [&] {
            EXPECT_FALSE(strike->IsAttacking());
            closest = std::min(closest, Vec3::distance(killer->transform().position(), g.feet()));
            return !ladder->IsPlayerProtectedFromAttack();
        },
        5 * 60));
    EXPECT_TRUE(ladder->IsPlayerOnLadder());
    EXPECT_LT(closest, 2.5f) << "the killer closed in during the climb";

    // On the loft he steps back from the edge, out of the killer's reach.
    ASSERT_TRUE(g.walkTo(level::kBarnLadderTop + Vec3{1.2f, 0, 0}, 0.3f, 300));
    g.f.steps(3 * 60, kFrame);
    EXPECT_FALSE(strike->IsAttacking());
    EXPECT_NEAR(g.feet().y, level::kHayLoftTop, 0.1f);
    EXPECT_TRUE(g.control(controls::kMainControlsCanvas)->activeSelf());
    EXPECT_FALSE(g.control(controls::kLadderCancelButton)->activeSelf());
}

TEST(LaddersE2E, TheMetalLadderTakesThePlayerDownTheRavineAndACancelPutsHimBackAtTheTop) {
    GameplayFixture g(0);
    g.load();
    // The killer's round is not this walk's.
    g.ctx().findWithTag(content::kKillerTag)->setActive(false);
    ASSERT_TRUE(g.openDoor("FrontDoor", {0, level::kGroundFloorY, -5}));
    ASSERT_TRUE(g.walkTo({0, 0, -9}, 0.5f));
    ASSERT_TRUE(g.walkTo(level::kRavineLadderTop, 0.25f, 3000));
    engine::Object* top = g.ctx().find("RavineLadderTop");
    engine::Object* foot = g.ctx().find("RavineLadderFoot");
    auto* down = top->get<game::MetalLadder>();
    auto* up = foot->get<game::MetalLadder>();

    // Down: the top end climbs down; half-way he cancels and the screen fades him back to where he began.
    ASSERT_TRUE(g.lookAt(railsSeenFrom(level::kRavineLadderTop, level::kRavineX0, 0.6f)));
    ASSERT_EQ(g.target(), top);
    const Vec3 began = g.feet();
    g.tap(controls::kActionButton);
    ASSERT_TRUE(down->IsAnimating());
    EXPECT_EQ(down->CurrentAnimation(), "TClimbDown");
    g.f.steps(120, kFrame);
    EXPECT_LT(g.feet().y, -1.0f) << "on his way down";
    g.tap(controls::kLadderCancelButton);
    ASSERT_TRUE(g.f.stepUntil([&] { return !down->IsAnimating(); }, 120, kFrame));
    EXPECT_LT(Vec3::distance(g.feet(), began), 0.01f);
    EXPECT_FALSE(g.control("LadderFadeImage")->activeSelf());

    // Down again, all the way, and back up by the foot end.
    ASSERT_TRUE(g.lookAt(railsSeenFrom(level::kRavineLadderTop, level::kRavineX0, 0.6f)));
    g.tap(controls::kActionButton);
    ASSERT_TRUE(g.f.stepUntil([&] { return !down->IsAnimating(); }, 300, kFrame));
    g.f.steps(30, kFrame);
    EXPECT_LT(Vec3::distance(g.feet(), level::kRavineLadderFoot), 0.3f);
    ASSERT_TRUE(g.lookAt(railsSeenFrom(level::kRavineLadderFoot, level::kRavineX0)));
    ASSERT_EQ(g.target(), foot);
    g.tap(controls::kActionButton);
    EXPECT_EQ(up->CurrentAnimation(), "TClimbUp");
    ASSERT_TRUE(g.f.stepUntil([&] { return !up->IsAnimating(); }, 300, kFrame));
    g.f.steps(30, kFrame);
    EXPECT_LT(Vec3::distance(g.feet(), level::kRavineLadderTop), 0.3f);
}

}  // namespace
