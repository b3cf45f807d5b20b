// Deaths in the level, driven only by the stick, drags, taps and frames: the killer catches a player who
// stands in his way and the death camera falls; the pit and the guillotine kill through the same sequence;
// a death before the last day brings the next day with the world reset and what he collected kept, and a
// death on the last day plays the death ending.
#include <gtest/gtest.h>

#include "engine/core/Context.h"
#include "content/gameplay/Gameplay.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/DaySystem.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/killer/PlayerCameraAttack.h"
#include "game/world/Door.h"
#include "game/world/InteractableItem.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using game::KillerAttackSystem;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

struct Threats {
    GameplayFixture& g;
    KillerAttackSystem* strike() { return g.ctx().findFirst<KillerAttackSystem>(); }
    /// The death camera, also while it lies away from the player.
    game::PlayerCameraAttack* deathCamera() { return strike()->CameraAttack(); }
    engine::Object& lens() { return deathCamera()->object(); }
    game::DaySystem* days() { return g.ctx().findFirst<game::DaySystem>(); }
    engine::Object* killer() { return g.ctx().findWithTag(content::kKillerTag); }

    /// Opens the front door with the action button and steps out onto the path.
    void leaveByTheFrontDoor() {
        const float floor = level::kGroundFloorY;
        engine::Object* doorObject = g.ctx().find("FrontDoor");
        ASSERT_NE(doorObject, nullptr);
        game::Door* door = doorObject->get<game::Door>();
        ASSERT_TRUE(g.walkTo({0, floor, -5.1f}));
        ASSERT_TRUE(g.lookAt({0, floor + 1.2f, -6}));
        ASSERT_EQ(g.target(), doorObject);
        g.tap(controls::kActionButton);
        ASSERT_TRUE(door->IsOpen());
        ASSERT_TRUE(g.f.stepUntil([&] { return !door->IsAnimating(); }, 300, kFrame));
        ASSERT_TRUE(g.walkTo({0, 0, -8}));
    }
    /// Walks up to a point just short of target, looks at it and holds the stick forward until a death
    /// begins (or maxFrames pass); true when one began.
    bool walkInto(Vec3 target, Vec3 approach, int maxFrames = 600) {
        if (!g.walkTo(approach, 0.4f)) return false;
        if (!g.lookAt(target + Vec3{0, 1, 0}, 3)) return false;
        g.stick({0, 1});
        const bool died = g.f.stepUntil([&] { return strike()->IsAttacking(); }, maxFrames, kFrame);
        g.stick({0, 0});
        return died;
    }
    /// Frames until the death is over: the frame of the respawn.
    bool outliveDeath() { return g.f.stepUntil([&] { return !strike()->IsAttacking(); }, 1200, kFrame); }
    /// Frames until the next day's title has run out.
    bool awaitDay() {
        game::DaySystem* d = days();
        return !d || g.f.stepUntil([&] { return !d->IsTransitioning(); }, 3000, kFrame);
    }
    bool outlive() { return outliveDeath() && awaitDay(); }
};

const Vec3 kPitApproach = level::kPit + Vec3{-3, 0, 0};

}  // namespace

TEST(ThreatsE2E, TheKillerCatchesAStandingPlayerAndTheDeathCameraFalls) {
    GameplayFixture g;
    g.load();
    Threats t{g};
    ASSERT_NE(t.strike(), nullptr) << "the strike rides on the killer";
    t.leaveByTheFrontDoor();
    // Out to the yard behind the house that the killer patrols, where he sees him; then the player stands
    // still. The walk ends early when the killer is on him first.
    g.walkTo({10, 0, 8}, 0.5f);
    ASSERT_TRUE(g.f.stepUntil([&] { return t.strike()->IsAttacking(); }, 60 * 60, kFrame)) << "caught";
    EXPECT_EQ(t.strike()->CurrentDeath(), KillerAttackSystem::Death::Strike);
    EXPECT_TRUE(g.body().isUnderAttack());
    EXPECT_FALSE(g.control(controls::kMainControlsCanvas)->activeSelf()) << "the controls go";

    const float eye = t.lens().transform().position().y;
    ASSERT_TRUE(g.f.stepUntil([&] { return t.lens().parent() == nullptr; }, 180, kFrame)) << "the camera drops away";
    g.f.runFor(1.5, kFrame);
    EXPECT_LT(t.lens().transform().position().y, eye - 0.5f) << "it lies low";
    ASSERT_TRUE(g.f.stepUntil([&] { return t.deathCamera()->IsGroundPhaseComplete() || !t.strike()->IsAttacking(); }, 900, kFrame));
    ASSERT_TRUE(t.outlive());
    EXPECT_LT(Vec3::distance(g.feet(), level::kPlayerStart), 0.3f) << "back where the day starts";
    EXPECT_EQ(t.lens().parent(), &g.player());
}

TEST(ThreatsE2E, ThePitAndTheGuillotineKillThroughTheSameSequence) {
    GameplayFixture g;
    g.load();
    Threats t{g};
    t.leaveByTheFrontDoor();
    ASSERT_TRUE(t.walkInto(level::kPit, kPitApproach)) << "into the pit";
    EXPECT_EQ(t.strike()->CurrentDeath(), KillerAttackSystem::Death::Pit);
    EXPECT_TRUE(t.deathCamera()->IsPitDeath());
    ASSERT_TRUE(t.outlive());
    EXPECT_LT(Vec3::distance(g.feet(), level::kPlayerStart), 0.3f);

    // Round the house, through the graveyard gate and under the blade in its corner.
    t.leaveByTheFrontDoor();
    ASSERT_TRUE(g.walkTo({-12, 0, -10}, 0.6f));
    const Vec3 southOfBlade = level::kGuillotine + Vec3{0, 0, -3};
    ASSERT_TRUE(t.walkInto(level::kGuillotine + Vec3{0, 0, 2}, southOfBlade, 300)) << "under the blade";
    EXPECT_EQ(t.strike()->CurrentDeath(), KillerAttackSystem::Death::Guillotine);
    EXPECT_TRUE(t.deathCamera()->IsGuillotineDeath());
    ASSERT_TRUE(t.outlive());
    EXPECT_LT(Vec3::distance(g.feet(), level::kPlayerStart), 0.3f);
}

TEST(ThreatsE2E, DeathsCostDaysWithTheWorldResetAndTheLastDaysDeathPlaysTheEnding) {
    GameplayFixture g;
    g.load();
    Threats t{g};
    game::DaySystem* days = t.days();
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(days->currentDay, 1);

    // Day 1: an item of the layout in hand, a wardrobe tried, out by the front door and into the pit.
    engine::Object* item = g.ctx().find(level::kItems[0].name);
    ASSERT_NE(item, nullptr);
    const Vec3 itemAt = item->transform().position();
    ASSERT_EQ(level::roomAt(itemAt), "Hall");
    ASSERT_TRUE(g.walkTo({itemAt.x, level::kGroundFloorY, itemAt.z - 1.2f}));
    ASSERT_TRUE(g.lookAt(itemAt));
    ASSERT_EQ(g.target(), item);
    g.tap(controls::kActionButton);
    ASSERT_EQ(g.hub().GetHeldObject(), item);
    t.leaveByTheFrontDoor();
    game::Door* frontDoor = g.ctx().find("FrontDoor")->get<game::Door>();
    ASSERT_TRUE(frontDoor->IsOpen());
    ASSERT_TRUE(t.walkInto(level::kPit, kPitApproach));
    ASSERT_TRUE(t.outliveDeath());
    EXPECT_EQ(days->currentDay, 2) << "a death costs a day";
    EXPECT_LT(Vec3::distance(g.feet(), level::kPlayerStart), 0.3f);
    EXPECT_LT(Vec3::distance(t.killer()->transform().position(), level::kKillerStart), 0.2f) << "the killer starts over too";
    ASSERT_TRUE(t.awaitDay());
    EXPECT_FALSE(frontDoor->IsOpen()) << "every door shut";
    for (game::HideSpot* spot : g.ctx().findAll<game::HideSpot>()) EXPECT_FALSE(spot->IsPlayerHiding());
    EXPECT_FALSE(g.hub().IsPlayerHidden());
    EXPECT_EQ(g.hub().GetHeldObject(), nullptr) << "the death dropped it";
    EXPECT_TRUE(item->get<game::InteractableItem>()->isCollected) << "what he collected stays collected";

    // Days 2 to 4, the same way; the fifth death plays the death ending instead of a sixth day.
    for (int day = 2; day <= 4; ++day) {
        t.leaveByTheFrontDoor();
        ASSERT_TRUE(t.walkInto(level::kPit, kPitApproach)) << "day " << day;
        ASSERT_TRUE(t.outlive()) << "day " << day;
        EXPECT_EQ(days->currentDay, day + 1);
    }
    engine::Object* player = &g.player();
    game::CutsceneDeathEnding* ending = game::CutsceneDeathEnding::Instance(g.ctx());
    ASSERT_NE(ending, nullptr);
    t.leaveByTheFrontDoor();
    ASSERT_TRUE(t.walkInto(level::kPit, kPitApproach));
    ASSERT_TRUE(g.f.stepUntil([&] { return ending->SelectedSet() != 0; }, 1200, kFrame)) << "the death ending plays";
    EXPECT_EQ(days->currentDay, 5);
    EXPECT_FALSE(player->activeSelf()) << "the ending takes the player away";
}
