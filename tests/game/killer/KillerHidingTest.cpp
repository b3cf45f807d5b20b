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
    // Centred at y = 1 and 4 m high, it covers heights from -1 to 3, so the player looking ahead
    // meets it crouched as well as standing.
    engine::Object* wardrobe = hub_test::box(ctx, "Wardrobe", "HideSpot", hub_test::kInteractLayer, {0, 1, 2}, {1, 4, 0.4f});
    auto* spot = wardrobe->add<game::HideSpot>();
    engine::Object* inside = ctx.create("HidePoint", wardrobe);
    // Behind the wardrobe as seen from the spawn point, facing back towards it.
    inside->transform().setPositionAndRotation({0, 0, 4}, engine::Quat::euler(0, 180, 0));
    engine::Object* outside = ctx.create("ExitPoint", wardrobe);
    // Deliberately away from the origin: a player put out here can be told from one who respawned
    // at (0, 0, 0).
    outside->transform().setPositionAndRotation({1.5f, 0, 0}, engine::Quat::euler(0, 90, 0));
    spot->hidePosition = inside->ref();
    spot->exitPosition = outside->ref();
    spot->hideButton = engine::Ref<engine::Button>(k.s.hideButton);
    return spot;
}

}  // namespace

// Crouching first is what makes the hide wait, since the player has to stand up before he can
// enter. The strike must drop that waiting hide for good, or it would complete after the cancel.
TEST(HidingAndDying, AStrikeDropsAHideThatWaitsAndACancelledStrikeDoesNotHideHimLater) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { spot = addWardrobe(ctx, k); });
    k.movement->ToggleCrouch();
    f.runFor(0.3, kFrame);
    ASSERT_TRUE(k.s.hideShown());
    k.s.hideButton->fireClick();
    ASSERT_TRUE(k.s.hub->IsHidePending());

    // About 1.12 m from the player and in front of the wardrobe, so it is within reach and the
    // wardrobe does not cover him.
    k.placeKiller({0.5f, 0, 1});
    f.step(kFrame);
    ASSERT_TRUE(k.strike->IsAttacking());
    // The hide is looked at one frame after the strike began, which gives the hub a frame to
    // react.
    f.step(kFrame);
    EXPECT_FALSE(k.s.hub->IsHidePending()) << "dropped as soon as the death began";
    k.strike->CancelAttack();
    // Time enough for a hide that was still waiting to go through, so the checks below would catch
    // it.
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
    // Calls the hub directly instead of clicking, so the refusal is shown to lie in the hub and
    // not in a hidden button. Checking the pending flag as well rules out that the hide was merely
    // put off.
    k.s.hub->EnterHideSpot(spot);
    EXPECT_FALSE(k.s.hub->IsPlayerHidden());
    EXPECT_FALSE(k.s.hub->IsHidePending());
    EXPECT_FALSE(spot->IsPlayerHiding());
}

// The player stands, so the click hides him at once. The respawn has to empty the hub and the spot
// without the usual way out, which would place him at the exit point (1.5, 0, 0) instead of the
// spawn pose.
TEST(HidingAndDying, TheRespawnClearsTheHubsHiddenStateWithoutMovingThePlayer) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { spot = addWardrobe(ctx, k); });
    k.s.hideButton->fireClick();
    ASSERT_TRUE(k.s.hub->IsPlayerHidden());

    k.strike->TriggerPitDeath();
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_FALSE(k.s.hub->IsPlayerHidden());
    EXPECT_FALSE(spot->IsPlayerHiding()) << "every hide spot is emptied";
    EXPECT_EQ(k.s.hub->RaycastedHideSpot(), nullptr);
    EXPECT_EQ(k.s.player->transform().position(), Vec3::zero()) << "at the spawn pose, not the old spot's exit";
    EXPECT_TRUE(k.movement->enabled());
    EXPECT_FALSE(k.movement->isHiding());
    EXPECT_TRUE(k.s.mainCanvas->enabled());
    // The target was cleared in the respawn's frame; the hub needs to run again before it finds
    // the wardrobe and shows the button.
    f.steps(2, kFrame);
    EXPECT_TRUE(k.s.hideShown()) << "the hub offers the wardrobe ahead again";
    EXPECT_EQ(k.s.hideText->text(), "Hide");
}

// Covers the whole chain: a seen entry does not protect, the range check forces the player out
// once the cooldown allows it, and the strike itself follows after a grace of 0.4 s.
TEST(HidingAndDying, AHiddenPlayerTheKillerSawIsPulledOutAndStruckOnlyAfterTheExitGrace) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {.withAI = true}, [&](engine::Context& ctx, KillerScene& k) {
        // From the killer's place at (1.5, 0, 1.5) the hide point is about 1.64 m away and the
        // exit point 1.5 m, both within the 2 m reach.
        spot = addWardrobe(ctx, k);
        // Hidden behind the wardrobe, within the killer's reach, who stands right at the exit point.
        spot->hidePosition->transform().setPosition({0.5f, 0, 2.8f});
    });
    k.ai->setEnabled(false);  // the AI only judges whether the killer saw the entry; it does not walk
    k.placeKiller({1.5f, 0, 1.5f});
    k.strike->TriggerAttack();
    ASSERT_TRUE(k.strike->IsAttacking()) << "in reach and in sight: no hiding yet";
    k.strike->CancelAttack();
    EXPECT_TRUE(k.ai->CanSeePlayer());
    f.step(kFrame);

    k.s.hideButton->fireClick();
    // Tells the AI outright that the entry was seen, since its own update is switched off.
    k.ai->NotifyPlayerEnteredHideSpot(spot, true);
    ASSERT_TRUE(k.s.hub->IsPlayerHidden());
    ASSERT_FALSE(k.ai->IsPlayerEffectivelyHiddenToOtherSystems()) << "the killer saw him go in";
    k.placeKiller({1.5f, 0, 1.5f});  // the cancelled strike sent him off on his way again
    // Once the first strike's cooldown has run out, the range check forces him out.
    ASSERT_TRUE(f.stepUntil([&] { return !spot->IsPlayerHiding(); }, 400, kFrame));
    // stepUntil stops in the frame of the exit, so this is the moment from which the grace is
    // measured.
    const double out = f.ctx().time();
    EXPECT_FALSE(k.s.hub->IsPlayerHidden()) << "the hub let him out through the Hide/Exit button";
    EXPECT_FALSE(k.strike->IsAttacking()) << "the exit grace holds the strike back";
    ASSERT_TRUE(f.stepUntil([&] { return k.strike->IsAttacking(); }, 60, kFrame));
    // The small allowance absorbs rounding in the summed frame times; the upper bound leaves two
    // frames for the next check to come round.
    EXPECT_GT(f.ctx().time() - out, 0.4 - 1e-6) << "struck at the first check after the grace";
    EXPECT_LT(f.ctx().time() - out, 0.4 + 2 * kFrame);
}

// The counterpart without an AI, where no grace applies. No frame is stepped between TriggerAttack
// and the checks, so pulling him out and striking him must both happen inside that call.
TEST(HidingAndDying, WithoutTheKillersAIAForcedExitIsStruckInTheSameCall) {
    testing_support::Fixture f;
    game::HideSpot* spot = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        spot = addWardrobe(ctx, k);
        spot->hidePosition->transform().setPosition({0, 0, 3});
    });
    k.s.hideButton->fireClick();
    ASSERT_TRUE(k.s.hub->IsPlayerHidden());
    k.placeKiller({1.5f, 0, 1.5f});
    k.strike->TriggerAttack();
    EXPECT_FALSE(spot->IsPlayerHiding());
    EXPECT_TRUE(k.strike->IsAttacking());
}
