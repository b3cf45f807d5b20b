// The hiding flow: the Hide/Exit button offered at a hide spot, standing up first, the deferred hide and its
// races, the Exit offer while hidden and the forced exit by the button's click from code.
#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "game/killer/HideSpot.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/HubScene.h"
#include "tests/support/UiDriver.h"

using namespace hub_test;
using engine::Vec3;

namespace {

// World positions, although the points are children of the wardrobe: they are set through the
// world pose, and the player is later expected at exactly these values.
constexpr Vec3 kInside{0, 0, 4};
constexpr Vec3 kOutside{1.5f, 0, 0};

// The pointers refer to objects in the fixture passed to buildHideRig, so a rig must not outlive
// it. movement stays null when the rig is built without it.
struct HideRig {
    HubScene s;
    game::HideSpot* spot = nullptr;
    game::PlayerMovement* movement = nullptr;
    engine::CharacterController* capsule = nullptr;

    bool canvasShown() const { return s.mainCanvas->enabled(); }
    float yaw() const { return s.player->transform().eulerAngles().y; }
};

/// A wardrobe 2 m ahead with its hide position behind it (facing back, yaw 180) and its exit position to the
/// side (yaw 90); a floor; the player with a capsule controller and his body.
HideRig buildHideRig(testing_support::Fixture& f, bool withMovement = true) {
    HideRig r;
    r.s = buildHub(f, [&](engine::Context& ctx, HubScene& s) {
        // One metre thick and centred at y = -0.5, which puts the walking surface at y = 0, level
        // with the player's start and both hide points.
        box(ctx, "Floor", "Untagged", engine::kLayerDefault, {0, -0.5f, 0}, {40, 1, 40});
        r.capsule = s.player->add<engine::CharacterController>();
        r.capsule->setCenter({0, 1, 0});
        r.capsule->setRadius(0.4f);
        if (withMovement) {
            r.movement = s.player->add<game::PlayerMovement>();
            r.movement->cameraTransform = s.camera->ref();
            r.movement->cameraCrouchOffset = -0.5f;
            s.hub->playerMovement = engine::Ref<game::PlayerMovement>(r.movement);
        }
        // Four metres tall around y = 1, so it reaches from -1 to 3. The look ray still meets it
        // when crouching lowers the camera by half a metre.
        engine::Object* wardrobe = box(ctx, "Wardrobe", "HideSpot", kInteractLayer, {0, 1, 2}, {1, 4, 0.4f});
        r.spot = wardrobe->add<game::HideSpot>();
        engine::Object* inside = ctx.create("HidePoint", wardrobe);
        inside->transform().setPositionAndRotation(kInside, engine::Quat::euler(0, 180, 0));
        engine::Object* outside = ctx.create("ExitPoint", wardrobe);
        outside->transform().setPositionAndRotation(kOutside, engine::Quat::euler(0, 90, 0));
        r.spot->hidePosition = inside->ref();
        r.spot->exitPosition = outside->ref();
        // The spot gets the same button as the hub. That is why a click on this one button can
        // both hide the player and let him out.
        r.spot->hideButton = engine::Ref<engine::Button>(s.hideButton);
    });
    // The frames let the hub find the wardrobe, so the Hide offer is already up when a test gets
    // the rig.
    f.steps(2);
    return r;
}

// The hidden state is held by the hub, the spot and the movement, and mirrored by the main canvas.
// They are checked together because a flow that stopped halfway would leave them disagreeing.
void expectHidden(const HideRig& r, bool hidden, const char* story) {
    EXPECT_EQ(r.s.hub->IsPlayerHidden(), hidden) << story;
    EXPECT_EQ(r.spot->IsPlayerHiding(), hidden) << story;
    if (r.movement) {
        EXPECT_EQ(r.movement->enabled(), !hidden) << story;
        EXPECT_EQ(r.movement->isHiding(), hidden) << story;
    }
    EXPECT_EQ(r.canvasShown(), !hidden) << story;
}

// Needs a rig with movement. 0.3 s is enough for the crouch to finish. A failed ASSERT here leaves
// just this helper and the calling test goes on.
void crouch(testing_support::Fixture& f, HideRig& r) {
    r.movement->ToggleCrouch();
    f.runFor(0.3);
    ASSERT_TRUE(r.movement->IsCrouching());
}

}  // namespace

TEST(Hiding, StandingHideHidesAtOnceAndOnlyExitIsOfferedUntilHeLeaves) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    ASSERT_TRUE(r.s.hideShown());
    EXPECT_EQ(r.s.hideText->text(), "Hide");
    EXPECT_EQ(r.s.nameText->text(), "Wardrobe");
    EXPECT_FALSE(r.s.actionShown()) << "the hide spot leaves the action button alone";
    EXPECT_EQ(r.s.crosshair->colour(), game::InteractionRaycast::kCrosshairOn);

    testing_support::UiDriver(f).click(r.s.hideButton->object());
    expectHidden(r, true, "after Hide");
    EXPECT_EQ(r.s.player->transform().position(), kInside);
    EXPECT_NEAR(r.yaw(), 180, 1e-3);
    EXPECT_EQ(r.s.nameText->text(), "");
    f.steps(5);
    EXPECT_TRUE(r.s.hideShown());
    EXPECT_EQ(r.s.hideText->text(), "Exit");
    EXPECT_FALSE(r.s.actionShown());
    EXPECT_EQ(r.s.player->transform().position(), kInside) << "no gravity, no movement while hidden";

    testing_support::UiDriver(f).click(r.s.hideButton->object());
    expectHidden(r, false, "after Exit");
    EXPECT_EQ(r.s.player->transform().position(), kOutside);
    EXPECT_NEAR(r.yaw(), 90, 1e-3);
    EXPECT_FALSE(r.s.hideShown());
    f.step();
    EXPECT_EQ(r.s.hub->CurrentTarget(), nullptr) << "looking along +x from outside: the next frame targets nothing";

    // Forward input follows the way the player faces. The exit turned him to yaw 90, so walking
    // forward has to increase x.
    r.movement->InputPlayer({0, 1});
    f.runFor(0.3);
    EXPECT_GT(r.s.player->transform().position().x, kOutside.x + 0.5f) << "he walks again";
}

TEST(Hiding, LookingAwayFromTheSpotWithdrawsTheHideOffer) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    ASSERT_TRUE(r.s.hideShown());
    r.s.look(180);
    f.step();
    EXPECT_FALSE(r.s.hideShown());
    // Hiding the button is not enough, because code can still fire its click. With the listener
    // gone such a click can't hide a player who is looking elsewhere.
    EXPECT_EQ(r.s.hideButton->listenerCount(), 0u);
    EXPECT_EQ(r.s.hub->RaycastedHideSpot(), nullptr);
    EXPECT_EQ(r.s.crosshair->colour(), game::InteractionRaycast::kCrosshairOff);
    EXPECT_EQ(r.s.nameText->text(), "");
}

TEST(Hiding, ACrouchedPlayerStandsUpAndIsHiddenAQuarterSecondLater) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    crouch(f, r);
    f.step();
    r.s.hideButton->fireClick();
    EXPECT_FALSE(r.canvasShown()) << "the main controls go at once";
    EXPECT_EQ(r.s.nameText->text(), "");
    EXPECT_FALSE(r.movement->IsCrouching()) << "the stand transition has begun";
    EXPECT_FALSE(r.s.hub->IsPlayerHidden());
    // The hide is due 0.25 s after the click, so the checks stand on both sides of it, at 0.2 s
    // and 0.3 s.
    f.runFor(0.2);
    EXPECT_FALSE(r.s.hub->IsPlayerHidden());
    f.runFor(0.1);
    expectHidden(r, true, "0.3 s after Hide");
    EXPECT_EQ(r.s.hideText->text(), "Exit");
}

TEST(Hiding, ASecondTapWhileTheHideWaitsHidesOnceAndAnExitIsNotUndone) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    crouch(f, r);
    f.step();
    r.s.hideButton->fireClick();
    f.runFor(0.1);
    r.s.hideButton->fireClick();  // the button still reads "Hide"
    EXPECT_TRUE(r.s.hub->IsHidePending());
    // Steps until the first wait ends, with 60 frames as the limit so that a hide that never comes
    // fails the test instead of hanging it.
    ASSERT_TRUE(f.stepUntil([&] { return r.s.hub->IsPlayerHidden(); }, 60));
    expectHidden(r, true, "hidden once");
    r.s.hideButton->fireClick();  // Exit, before a second wait begun by the second tap could end
    expectHidden(r, false, "after Exit");
    // A second wait begun by the tap at 0.1 s would end at about 0.35 s. Running half a second
    // past the Exit covers that, so a leftover wait would hide him again and be noticed.
    f.runFor(0.5);
    expectHidden(r, false, "the Exit stands");
    EXPECT_EQ(r.s.player->transform().position(), kOutside);
}

TEST(Hiding, TheExitIsBoundTheMomentHeHides) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    // No frame runs between this click and the next, so the new text and the Exit handler have to
    // be in place before the first click returns.
    r.s.hideButton->fireClick();
    ASSERT_TRUE(r.s.hub->IsPlayerHidden());
    EXPECT_EQ(r.s.hideText->text(), "Exit");
    r.s.hideButton->fireClick();  // a forced exit before the hub's next frame
    expectHidden(r, false, "out again");
}

TEST(Hiding, ADeathInTheWaitHidesNothing) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    crouch(f, r);
    f.step();
    r.s.hideButton->fireClick();
    // Set while the hide is still waiting. The wait runs out at 0.25 s, finds him under attack and
    // gives up without touching the canvas.
    r.movement->SetUnderAttack(true);
    f.runFor(0.5);
    EXPECT_FALSE(r.s.hub->IsPlayerHidden());
    EXPECT_FALSE(r.spot->IsPlayerHiding());
    EXPECT_FALSE(r.canvasShown()) << "the controls stay with the death, which shows them at the respawn";
}

TEST(Hiding, ASpotGoneDuringTheWaitGivesTheControlsBack) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    crouch(f, r);
    f.step();
    r.s.hideButton->fireClick();
    ASSERT_FALSE(r.canvasShown());
    // The wait goes on without its spot and finds it gone when it ends. Nobody else would show the
    // main controls again in this case, so the hub has to do it itself.
    f.ctx().destroy(&r.spot->object());
    f.runFor(0.3);
    EXPECT_FALSE(r.s.hub->IsPlayerHidden());
    EXPECT_TRUE(r.canvasShown());
    EXPECT_TRUE(r.movement->enabled());
}

TEST(Hiding, AResetWhileHiddenKeepsTheWayOutAndTheForcedExitGoesThroughTheButton) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    r.s.hideButton->fireClick();
    f.step();
    r.s.hub->ClearUIAndReset();  // a one-shot object's delayed reset
    // While he is hidden the reset must keep the spot, since the Exit button is his way out and
    // needs to know which spot to leave.
    EXPECT_EQ(r.s.hub->RaycastedHideSpot(), r.spot);
    EXPECT_TRUE(r.s.hideShown());
    f.step();
    EXPECT_EQ(r.s.hideText->text(), "Exit");
    // One listener and no more: after the reset and another frame a doubled binding would run the
    // exit twice on a single click.
    ASSERT_EQ(r.s.hideButton->listenerCount(), 1u);

    r.s.hideButton->fireClick();  // the killer's forced exit clicks the same button from code
    expectHidden(r, false, "after the forced exit");
    EXPECT_EQ(r.s.player->transform().position(), kOutside);
    EXPECT_EQ(r.s.hub->RaycastedHideSpot(), nullptr);
    EXPECT_FALSE(r.s.hideShown());
}

TEST(Hiding, WithoutAPlayerObjectEnteringStopsWithAnErrorLine) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f, false);
    r.s.hub->playerObject = nullptr;
    r.s.hideButton->fireClick();
    EXPECT_FALSE(r.s.hub->IsPlayerHidden());
    EXPECT_FALSE(r.spot->IsPlayerHiding());
    // The wording has to follow the hub's own message, so a change of the text there must be made
    // here as well.
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "PlayerObject nu este setat în InteractionRaycast!"));
}

TEST(Hiding, WithoutPlayerMovementThePlayerCountsAsStanding) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f, false);
    // With no movement there is no crouch to end, so the hide is complete when the click returns
    // and needs no frame. The shared check skips the movement part.
    r.s.hideButton->fireClick();
    expectHidden(r, true, "hidden at once");
}

// ---- the hide spot's own placement ----

TEST(HideSpotPlacement, ThePlayerKeepsHisPitchAndIsSeenAtTheNewPlaceInTheSameFrame) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f, false);
    // Both angles differ from zero, so the test can tell that the spot replaces the yaw of 30 with
    // its own 180 and leaves the pitch of 10 alone.
    r.s.player->transform().setRotation(engine::Quat::euler(10, 30, 0));
    r.spot->EnterHideSpot(r.s.player);
    const Vec3 e = r.s.player->transform().eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 180, 1e-3);
    EXPECT_TRUE(r.capsule->enabled());
    // The ray falls from 5 m above the hide point and no frame has run since the move. If physics
    // still had the player at his old place, it would pass on to the floor and return that object.
    const auto hit = f.ctx().system<engine::Physics>().raycast(kInside + Vec3{0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object.get(), r.s.player) << "the physics scene saw the move at once";
}

TEST(HideSpotPlacement, MissingPositionsChangeNothing) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f, false);
    const Vec3 start = r.s.player->transform().position();
    r.spot->hidePosition = nullptr;
    r.spot->EnterHideSpot(r.s.player);
    r.spot->EnterHideSpot(nullptr);
    EXPECT_FALSE(r.spot->IsPlayerHiding());
    EXPECT_EQ(r.s.player->transform().position(), start);

    // A second, complete rig in the same fixture, because the first one has lost its hide
    // position. Its exit position is removed later, once he is inside, so that leaving is the step
    // under test.
    HideRig q = buildHideRig(f, false);
    q.s.hideButton->fireClick();
    ASSERT_TRUE(q.spot->IsPlayerHiding());
    q.spot->exitPosition = nullptr;
    q.spot->ExitHideSpot(q.s.player);
    EXPECT_TRUE(q.spot->IsPlayerHiding()) << "without an exit position he stays inside";
    EXPECT_EQ(q.s.player->transform().position(), kInside);
}

TEST(Hiding, ATargetMetWhileHeStandsUpIsLetGoWhenHeHides) {
    testing_support::Fixture f;
    HideRig r = buildHideRig(f);
    // Added after the rig is built, off to the right and out of the first view. Its height of 2 m
    // gives the ray something to meet while the camera is still rising from the crouch.
    engine::Object* lamp = box(f.ctx(), "Lamp", "Pickable", kInteractLayer, right(2), {0.4f, 2, 0.4f});
    crouch(f, r);
    f.step();
    r.s.hideButton->fireClick();
    r.s.look(90);  // the view meets the lamp during the quarter second
    f.step();
    // Makes sure the lamp really was taken as a target during the wait. Without that, the checks
    // after the hide would pass with nothing to let go of.
    ASSERT_EQ(r.s.hub->CurrentTarget(), lamp);
    ASSERT_TRUE(r.s.actionShown());
    f.runFor(0.3);
    expectHidden(r, true, "after the wait");

    EXPECT_FALSE(r.s.actionShown());
    // The handler must be gone as well as the button, since the click fired below from code would
    // otherwise still pick up the lamp.
    EXPECT_EQ(r.s.actionHandlers(), 0u);
    EXPECT_EQ(r.s.hub->CurrentTarget(), nullptr);
    r.s.actionButton->fireClick();
    EXPECT_EQ(r.s.hub->GetHeldObject(), nullptr) << "nothing is picked up from inside the wardrobe";
    EXPECT_EQ(lamp->parent(), nullptr);
    // Further frames while hidden must not bring the action offer back, and the Exit offer has to
    // last through them.
    f.steps(3);
    EXPECT_FALSE(r.s.actionShown());
    EXPECT_TRUE(r.s.hideShown());
    EXPECT_EQ(r.s.hideText->text(), "Exit");
}
