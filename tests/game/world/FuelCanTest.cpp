// The fuel tank: the hub shows its fill button while the tank is looked at; a finger held on the button with
// the fuel can in hand fills it, letting go or looking away drains it.
#include <gtest/gtest.h>

#include "engine/ui/PointerReceiver.h"
#include "engine/ui/UIRect.h"
#include "game/player/PlayerMovement.h"
#include "game/world/FuelCan.h"
#include "tests/game/world/PuzzleScene.h"
#include "tests/support/UiDriver.h"

namespace {

using namespace puzzle_test;
using engine::Vec3;
using game::FuelCan;

// Checks when a tank fills, drains or refuses a press, in a scene with the tank straight ahead at
// yaw 0 and pickups at yaw 90. buildTank builds the UI, the items and the tank and returns raw
// pointers into the fixture's scene, so the fixture must outlive them. Tests turn the player with
// look and then step a frame, because the button follows the hub's current target and not the view
// itself. Presses go through UiDriver and last until release, so the time run between the two is
// the time the button is held.
struct TankScene {
    PuzzleScene p;
    FuelCan* tank = nullptr;
    engine::Object* button = nullptr;
    engine::Object* bar = nullptr;
    engine::Object* fill = nullptr;
    engine::Object* cap = nullptr;
    engine::Object* highlight = nullptr;
    engine::Object* crouchButton = nullptr;
    engine::Object* standButton = nullptr;
    engine::Object* joystick = nullptr;
    engine::Object* can = nullptr;
    engine::Object* bottle = nullptr;
    game::PlayerMovement* movement = nullptr;
};

// With the default capacity of 100 the tests expect 20 units per second while filling, so 5 s from
// empty to full, and 15 per second while draining.
TankScene buildTank(testing_support::Fixture& f, float maxFuel = 100) {
    TankScene t;
    // The callback runs while buildPuzzle is still working, so it must use the scene passed in as
    // p. t.p is assigned only when the call returns; the callback fills the other members of t,
    // which that assignment leaves alone.
    t.p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene& p) {
        engine::Object* zone = hub_test::box(ctx, "FuelTank", FuelCan::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f),
                                             {0.5f, 2, 0.5f});  // tall enough for a crouched view
        t.cap = ctx.create("Cap", zone);
        t.highlight = ctx.create("Highlight", zone);
        t.highlight->transform().setLocalPosition({0, 0.5f, 0});

        engine::Object* canvas = &testing_support::makeCanvas(ctx, "FuelUI", 5)->object();
        t.button = &testing_support::makeImage(canvas, "FillButton", 1400, 200, 200, 200)->object();
        t.bar = &testing_support::makeImage(canvas, "FuelBar", 100, 300, 40, 400)->object();
        t.fill = &testing_support::makeImage(t.bar, "FuelBarFill", 0, 0, 40, 400)->object();
        t.crouchButton = &testing_support::makeImage(canvas, "CrouchButton", 100, 100, 80, 80)->object();
        t.standButton = &testing_support::makeImage(canvas, "StandButton", 200, 100, 80, 80)->object();
        // Starts off, as for a standing player. The full-fill test relies on this: afterwards the
        // crouch button must come back and this one must not.
        t.standButton->setActive(false);
        t.joystick = &testing_support::makeImage(canvas, "Joystick", 300, 100, 80, 80)->object();

        // One movement component serves both the hub and the tank, so a crouch toggled by a test
        // is the same crouch the tank checks on a press.
        t.movement = p.s.player->add<game::PlayerMovement>();
        t.movement->cameraTransform = p.s.camera->ref();
        t.movement->cameraCrouchOffset = -0.5f;
        p.s.hub->playerMovement = engine::Ref<game::PlayerMovement>(t.movement);

        t.tank = zone->add<FuelCan>();
        t.tank->maxFuel = maxFuel;
        t.tank->fuelBarFill = engine::Ref<engine::UIRect>(t.fill->get<engine::UIRect>());
        t.tank->fuelBarBackground = t.bar->ref();
        t.tank->fillButton = t.button->ref();
        t.tank->interactionRaycast = engine::Ref<game::InteractionRaycast>(p.s.hub);
        t.tank->highlightObject = t.highlight->ref();
        t.tank->capObject = t.cap->ref();
        t.tank->fillSound = engine::Ref<engine::AudioSource>(sound(*zone, "Pouring"));
        t.tank->uiToHide.push_back(t.joystick->ref());
        t.tank->crouchButton = t.crouchButton->ref();
        t.tank->standButton = t.standButton->ref();
        t.tank->playerMovement = engine::Ref<game::PlayerMovement>(t.movement);
        // The two names are crossed on purpose: the right can is called "Fuel Can" as an object
        // but shows "Jerrycan", while the bottle only shows "Fuel Can". A tank that compared
        // display names would accept the wrong one.
        t.can = item(ctx, "Fuel Can", "Jerrycan", {5, 0.2f, 5});
        t.bottle = item(ctx, "Bottle", "Fuel Can", {6, 0.2f, 5});
    });
    return t;
}

TEST(FuelCanTest, TheHubShowsTheButtonOnlyWhileTheTankIsLookedAt) {
    testing_support::Fixture f;
    TankScene t = buildTank(f);
    // buildPuzzle has already run two frames with the player facing yaw 180, so the tank has
    // started and found no one looking at it.
    EXPECT_FALSE(t.button->activeSelf());
    // buildTank adds no receiver to the button, so one found here was put there by the tank
    // itself.
    EXPECT_NE(t.button->get<engine::PointerReceiver>(), nullptr) << "a press-and-release receiver is added";
    t.p.s.look(0);
    f.step(kFrame);
    EXPECT_TRUE(t.button->activeSelf());
    EXPECT_TRUE(t.bar->activeSelf());
    t.p.s.look(180);
    f.step(kFrame);
    EXPECT_FALSE(t.button->activeSelf()) << "nothing targeted";
    t.p.s.look(90);  // the items along +x
    t.p.s.player->transform().setPosition({0, 0, 0});
    hub_test::box(f.ctx(), "Crate", "Pickable", hub_test::kInteractLayer, hub_test::right(2));
    // Back to the tank for a frame first, so that the button is on again and the turn to the crate
    // has something to switch off.
    t.p.s.look(0);
    f.step(kFrame);
    t.p.s.look(90);
    f.step(kFrame);
    EXPECT_FALSE(t.button->activeSelf()) << "another target";
}

TEST(FuelCanTest, PressRefusalsAndAFullFillWithTheRightCan) {
    testing_support::Fixture f;
    TankScene t = buildTank(f);
    testing_support::UiDriver ui(f);

    t.p.s.look(0);
    f.step(kFrame);
    // A refused press still leaves the finger down, so each refusal below is followed by a release
    // before the next press.
    ui.press(*t.button);
    EXPECT_EQ(t.p.message(), FuelCan::kNeedItemMessage) << "nothing held";
    EXPECT_FALSE(t.tank->isButtonHeld);
    ui.release();

    pickUp(t.p, t.bottle);  // "Fuel Can" is only its display name
    // pickUp leaves the player facing yaw 90, so the tank has to be targeted again before its
    // button can be pressed.
    t.p.s.look(0);
    f.step(kFrame);
    ui.press(*t.button);
    EXPECT_EQ(t.p.message(), FuelCan::kNeedItemMessage);
    ui.release();

    pickUp(t.p, t.can);
    t.movement->ToggleCrouch();
    // One second lets the crouch finish. The assertion after it stops the test if the player is
    // still standing, since the stand-up message could not be expected then.
    f.runFor(1, kFrame);
    ASSERT_TRUE(t.movement->IsCrouching());
    t.p.s.look(0);
    f.step(kFrame);
    ui.press(*t.button);
    EXPECT_EQ(t.p.message(), FuelCan::kStandUpMessage) << "crouched, even with the can";
    EXPECT_FALSE(t.tank->isButtonHeld);
    ui.release();
    t.movement->ToggleCrouch();
    f.runFor(1, kFrame);

    // The player has faced the tank since the crouched attempt, so no new look is needed after
    // standing up.
    ui.press(*t.button);
    EXPECT_TRUE(t.tank->isButtonHeld);
    EXPECT_FALSE(t.joystick->activeSelf());
    EXPECT_FALSE(t.crouchButton->activeSelf());
    EXPECT_FALSE(t.highlight->activeSelf());
    f.runFor(2.5, kFrame);
    // 2.5 s at 20 per second gives 50 of 100, and the bar's vertical scale follows as 50 / 100 =
    // 0.5. The tolerance of 1.5 covers a few frames of about 0.33 each.
    EXPECT_NEAR(t.tank->currentFuel, 50, 1.5);
    EXPECT_NEAR(t.fill->transform().localScale().y, 0.5f, 0.02f);
    EXPECT_GT(t.cap->transform().localPosition().y, 0.1f) << "the cap lifts while fuel flows";
    EXPECT_TRUE(t.tank->fillSound->isPlaying());
    // 5.1 s of holding in all, just past the 5 s a full tank takes. The level must stop at exactly
    // 100 and not run on to 102.
    f.runFor(2.6, kFrame);
    EXPECT_TRUE(t.tank->isFilled);
    EXPECT_EQ(t.tank->currentFuel, 100);
    // The finger is still down here: the tank ends the fill by itself and restores the controls
    // without waiting for a release.
    EXPECT_EQ(t.p.message(), FuelCan::kFilledMessage);
    EXPECT_FALSE(t.button->activeSelf());
    EXPECT_FALSE(t.bar->activeSelf());
    EXPECT_EQ(t.cap->transform().localPosition(), Vec3::zero());
    EXPECT_TRUE(t.joystick->activeSelf());
    EXPECT_TRUE(t.crouchButton->activeSelf());
    EXPECT_FALSE(t.standButton->activeSelf());
    ui.release();
    f.runFor(1, kFrame);
    EXPECT_FALSE(t.tank->fillSound->isPlaying()) << "faded out";
    EXPECT_FALSE(t.button->activeSelf()) << "a full tank never offers its button again";
    EXPECT_FALSE(t.p.ai->IsInvestigatingSound()) << "filling raises no alert";
}

TEST(FuelCanTest, LettingGoOrLookingAwayDrainsAndAPressGoesOnFromWhatIsLeft) {
    testing_support::Fixture f;
    TankScene t = buildTank(f);
    testing_support::UiDriver ui(f);
    pickUp(t.p, t.can);
    t.p.s.look(0);
    f.step(kFrame);

    ui.press(*t.button);
    f.runFor(3, kFrame);  // about 60
    ui.release();
    EXPECT_TRUE(t.joystick->activeSelf());
    // The drain is measured from the level at release, so a small error in the 3 s fill does not
    // add to the error of the drain.
    const float atRelease = t.tank->currentFuel;
    f.runFor(1, kFrame);
    EXPECT_NEAR(t.tank->currentFuel, atRelease - 15, 1.5) << "drains at 15 per second";

    // About 60 less 15 leaves 45, so the half second that follows should end near 55. A press that
    // started again from zero would end near 10.
    ui.press(*t.button);
    const float atPress = t.tank->currentFuel;
    EXPECT_GT(atPress, 30);
    f.runFor(0.5, kFrame);
    EXPECT_NEAR(t.tank->currentFuel, atPress + 10, 1.5) << "goes on from the drained level";

    // The finger stays on the button during this turn, so only the lost target can end the hold.
    // The release at the end of the test just lifts the pointer.
    t.p.s.look(180);
    f.step(kFrame);
    EXPECT_FALSE(t.tank->isButtonHeld) << "looking away ends the hold at once";
    EXPECT_TRUE(t.joystick->activeSelf());
    const float away = t.tank->currentFuel;
    f.runFor(0.5, kFrame);
    EXPECT_LT(t.tank->currentFuel, away);
    ui.release();
}

TEST(FuelCanTest, ATankWithoutCapacityCountsAsFullAndItsBarStaysInRange) {
    testing_support::Fixture f;
    // With no capacity, level over capacity would be 0 / 0, which is not a number and would spread
    // to the bar's scale. The expected fraction is 1, and the tank counts as filled after a frame
    // without any press.
    TankScene t = buildTank(f, /*maxFuel=*/0);
    f.step(kFrame);
    EXPECT_TRUE(t.tank->isFilled);
    EXPECT_EQ(t.tank->FillFraction(), 1);
    EXPECT_EQ(t.fill->transform().localScale().y, 1);
    EXPECT_TRUE(std::isfinite(t.tank->currentFuel));
}

}  // namespace
