// Hiding and dying: no hide starts during a death, a death drops a hide that waits for the player to stand,
// and the respawn clears the hub's hiding state without moving the player.
#include <gtest/gtest.h>

#include "game/killer/HideSpot.h"
#include "tests/game/killer/StrikeScene.h"

using namespace strike_test;
using engine::Vec3;

namespace {

/// A wardrobe 2 m ahead of the player (on the hub's interactable layer) with its hide and exit points.
game::HideSpot* addWardrobe(engine::Context& ctx, KillerScene& k) {
    engine::Object* wardrobe = hub_test::box(ctx, "Wardrobe", "HideSpot", hub_test::kInteractLayer, {0, 1, 2}, {1, 4, 0.4f});
    auto* spot = wardrobe->add<game::HideSpot>();
    engine::Object* inside = ctx.create("HidePoint", wardrobe);
    inside->transform().setPositionAndRotation({0, 0, 4}, engine::Quat::euler(0, 180, 0));
    engine::Object* outside = ctx.create("ExitPoint", wardrobe);
    outside->transform().setPositionAndRotation({1.5f, 0, 0}, engine::Quat::euler(0, 90, 0));
    spot->hidePosition = inside->ref();
    spot->exitPosition = outside->ref();
    spot->hideButton = engine::Ref<engine::Button>(k.s.hideButton);
    return spot;
}

}  // namespace

TEST(HidingAndDying, AStrikeDropsAHideThatWaitsAndACancelledStrikeDoesNotHideHimLater) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { spot = addWardrobe(ctx, k); });
    k.movement->ToggleCrouch();
    f.runFor(0.3, kFrame);
    ASSERT_TRUE(k.s.hideShown());
    k.s.hideButton->fireClick();
    ASSERT_TRUE(k.s.hub->IsHidePending());

    k.placeKiller({0.5f, 0, 1});
    f.step(kFrame);
    ASSERT_TRUE(k.strike->IsAttacking());
    f.step(kFrame);
    EXPECT_FALSE(k.s.hub->IsHidePending()) << "dropped as soon as the death began";
    k.strike->CancelAttack();
    f.runFor(0.5, kFrame);
    EXPECT_FALSE(k.s.hub->IsPlayerHidden());
    EXPECT_FALSE(spot->IsPlayerHiding());
    EXPECT_TRUE(k.s.mainCanvas->enabled()) << "the controls the waiting hide took are back";
    EXPECT_TRUE(k.movement->enabled());
}

TEST(HidingAndDying, NoHideStartsWhileThePlayerIsUnderAttack) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { spot = addWardrobe(ctx, k); });
    k.placeKiller({0.5f, 0, 1});
    f.step(kFrame);
    ASSERT_TRUE(k.movement->isUnderAttack());
    k.s.hub->EnterHideSpot(spot);
    EXPECT_FALSE(k.s.hub->IsPlayerHidden());
    EXPECT_FALSE(k.s.hub->IsHidePending());
    EXPECT_FALSE(spot->IsPlayerHiding());
}

TEST(HidingAndDying, TheRespawnClearsTheHubsHiddenStateWithoutMovingThePlayer) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { spot = addWardrobe(ctx, k); });
    k.s.hideButton->fireClick();
    ASSERT_TRUE(k.s.hub->IsPlayerHidden());

    k.strike->TriggerPitDeath();
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_FALSE(k.s.hub->IsPlayerHidden());
    EXPECT_EQ(k.s.hub->RaycastedHideSpot(), nullptr);
    EXPECT_EQ(k.s.player->transform().position(), Vec3::zero()) << "at the spawn pose, not the old spot's exit";
    EXPECT_TRUE(k.movement->enabled());
    EXPECT_FALSE(k.movement->isHiding());
    EXPECT_TRUE(k.s.mainCanvas->enabled());
    f.steps(2, kFrame);
    EXPECT_TRUE(k.s.hideShown()) << "the hub offers the wardrobe ahead again";
    EXPECT_EQ(k.s.hideText->text(), "Hide");
}
