// The level's furnishings played by touches, the stick and frames: the hand bobs and sways with the held item,
// which keeps its size; the player pushes the living room's crate,
// the wardrobe's doors swing open and shut as he hides in it and as he leaves, a kitchen drawer opens and
// closes, the shed's door opens and the drive's barrier lifts, the fan's switch and the radio answer the
// action button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/gameplay/LevelLayout.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/world/BarierTrigger.h"
#include "game/world/CeilingFanController.h"
#include "game/world/Radio.h"
#include "game/world/Drawer.h"
#include "game/world/OutsideDoor.h"
#include "game/world/Wardrobe.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

// Waypoints inside the house stand at this height; those out on the drive are given at 0.
constexpr float g0 = level::kGroundFloorY;

/// From the start in the hall into the living room through its door.
void enterLivingRoom(GameplayFixture& g) {
    // The ASSERT_ macros need a function that returns void. A failure here ends this helper alone,
    // so the calling test still runs its next line.
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-1.1f, g0, -3}));
    ASSERT_TRUE(g.walkTo({-3.2f, g0, -3}, 0.3f));
}

/// How far the hinge stands turned from its closed pose, in degrees.
float swungBy(engine::Object& hinge, engine::Quat closed) { return engine::Quat::angle(hinge.transform().localRotation(), closed); }

}  // namespace

// Going in and coming out each run a full open-and-shut swing, and both are measured the same way:
// the widest angle seen over 90 frames proves the opening, the angle left at the end proves the
// shutting.
TEST(FurnishingsE2E, TheWardrobesDoorsOpenWhenHeHidesAndCloseAfterAndAgainWhenHeLeaves) {
    GameplayFixture g;
    g.load();
    enterLivingRoom(g);
    engine::Object* hinge = g.ctx().find("LivingRoomWardrobeDoorLeftHinge");
    ASSERT_NE(hinge, nullptr);
    // The reference pose has to be read before he hides, while the door is still shut; each later
    // angle is measured from it.
    const engine::Quat closed = hinge->transform().localRotation();
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    // The door is open for just part of the window, so the largest angle is kept frame by frame. A
    // single reading at the end would give about 0 and miss the opening.
    float widest = 0;
    for (int i = 0; i < 90; ++i) {
        g.f.step(kFrame);
        widest = std::max(widest, swungBy(*hinge, closed));
    }
    EXPECT_NEAR(widest, 90, 0.5f) << "opened as he went in";
    EXPECT_NEAR(swungBy(*hinge, closed), 0, 0.5f) << "and shut behind him";

    g.tap(controls::kHideButton);  // Exit
    ASSERT_FALSE(g.hub().IsPlayerHidden());
    // Without this reset the 90 degrees kept from the first swing would pass the second check even
    // if the door stayed shut.
    widest = 0;
    for (int i = 0; i < 90; ++i) {
        g.f.step(kFrame);
        widest = std::max(widest, swungBy(*hinge, closed));
    }
    EXPECT_NEAR(widest, 90, 0.5f) << "opened as he came out";
    EXPECT_NEAR(swungBy(*hinge, closed), 0, 0.5f);
}

TEST(FurnishingsE2E, AKitchenDrawerOpensAndClosesByTheActionButton) {
    GameplayFixture g;
    g.load();
    ASSERT_TRUE(g.openDoor("KitchenDoor", {-1.1f, g0, 3}));
    ASSERT_TRUE(g.walkTo({-6.3f, g0, 2.2f}, 0.3f));
    engine::Object* drawer = g.ctx().find("KitchenDrawer1");
    ASSERT_NE(drawer, nullptr);
    // Serves twice: as the point to look at and as the baseline for the slide out and the return.
    const Vec3 shut = drawer->transform().position();
    ASSERT_TRUE(g.lookAt(shut, 2));
    // Makes sure the tap that follows acts on the drawer and not on something else in view.
    ASSERT_EQ(g.target(), drawer);
    g.tap(controls::kActionButton);
    g.f.runFor(0.8);
    EXPECT_TRUE(drawer->get<game::Drawer>()->IsOpen());
    // The difference is signed, so a drawer that slid 0.3 into the cabinet, giving -0.3, would
    // fail as well.
    EXPECT_NEAR(drawer->transform().position().x - shut.x, 0.3f, 0.01f) << "out toward the player";
    // The open drawer stands nearer: the look finds it again wherever the idle sway has carried the view.
    ASSERT_TRUE(g.lookAt(drawer->transform().position(), 2));
    ASSERT_EQ(g.target(), drawer);
    g.tap(controls::kActionButton);
    g.f.runFor(0.8);
    EXPECT_FALSE(drawer->get<game::Drawer>()->IsOpen());
    EXPECT_NEAR(drawer->transform().position().x, shut.x, 0.01f);
}

// The stops follow the way out of the house: the front door, the barrier, the drive beyond it,
// then the shed.
TEST(FurnishingsE2E, TheShedDoorOpensAndTheDriveBarrierLiftsOnce) {
    GameplayFixture g;
    g.load();
    ASSERT_TRUE(g.openDoor("FrontDoor", {0, g0, -5}));
    ASSERT_TRUE(g.walkTo({0, 0, -14.5f}, 0.3f));
    engine::Object* trigger = g.ctx().find(level::kDriveBarrierTriggerName);
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(g.lookAt(trigger->transform().position(), 2));
    ASSERT_EQ(g.target(), trigger);
    g.tap(controls::kActionButton);
    // Set as soon as the tap is handled, while the trigger's leaving play is checked after the two
    // seconds in which the boom rises.
    EXPECT_TRUE(trigger->get<game::BarierTrigger>()->HasPlayed());
    g.f.runFor(2.0);
    EXPECT_FALSE(trigger->activeInHierarchy()) << "the trigger leaves play once the boom is up";
    ASSERT_TRUE(g.walkTo({0, 0, -18}, 0.3f)) << "the lifted boom lets him through";

    const Vec3 shed = level::kGardenShed;
    ASSERT_TRUE(g.walkTo(shed + Vec3{3, 0, 0}, 0.3f));
    engine::Object* door = g.ctx().find(level::kGardenShedDoorName);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(g.lookAt(door->transform().position(), 2));
    ASSERT_EQ(g.target(), door);
    g.tap(controls::kActionButton);
    g.f.runFor(0.8);
    EXPECT_TRUE(door->get<game::OutsideDoor>()->IsOpen());
    EXPECT_FALSE(door->get<game::OutsideDoor>()->IsAnimating());
    // The absolute value accepts a leaf facing either way along z. For a unit vector, a z part
    // within 0.001 of 1 means the leaf is within about 2.6 degrees of that axis.
    EXPECT_NEAR(std::fabs(door->transform().forward().z), 1, 1e-3f) << "the leaf stands open across the shed's front";
}

TEST(FurnishingsE2E, ThePlayerPushesTheCrateAcrossTheLivingRoom) {
    GameplayFixture g;
    g.load();
    enterLivingRoom(g);
    engine::Object* crate = g.ctx().find(level::kPushCrateName);
    ASSERT_NE(crate, nullptr);
    const Vec3 before = crate->transform().position();
    // He stands 1.3 to the east of the crate at the same z, so that facing it turns him west and
    // pushing the stick forward drives it along -x.
    ASSERT_TRUE(g.walkTo({before.x + 1.3f, g0, before.z}, 0.2f));
    ASSERT_TRUE(g.lookAt(before + Vec3{0, 0.2f, 0}, 3));
    g.stick({0, 1});
    g.f.runFor(1.0);
    g.stick({0, 0});
    // A second with the stick at rest lets the crate come to a stop before its place is read.
    g.f.runFor(1.0);
    const Vec3 after = crate->transform().position();
    // A crate that began at x = -5 would have to end below -5.3; the next check allows it 0.3 of
    // sideways drift.
    EXPECT_LT(after.x, before.x - 0.3f) << "pushed west, the way he faces";
    EXPECT_NEAR(after.z, before.z, 0.3f);
}

TEST(FurnishingsE2E, TheFanSwitchAndTheRadioAnswerTheActionButton) {
    GameplayFixture g;
    g.load();
    ASSERT_TRUE(g.openDoor("DiningRoomDoor", {1.1f, g0, 4.2f}));
    ASSERT_TRUE(g.walkTo({3.0f, g0, level::kFanSwitch.z}, 0.3f));
    engine::Object* fanSwitch = g.ctx().find(level::kFanSwitchName);
    ASSERT_NE(fanSwitch, nullptr);
    auto* fan = fanSwitch->get<game::CeilingFanController>();
    // The fan is already running when the level loads, so the first tap switches it off.
    ASSERT_TRUE(fan->IsOn());
    ASSERT_TRUE(g.lookAt(level::kFanSwitch, 1.5f));
    ASSERT_EQ(g.target(), fanSwitch);
    g.tap(controls::kActionButton);
    EXPECT_FALSE(fan->IsOn());
    g.f.runFor(1.2);
    // The switch flips at the tap but the fader needs time, hence the run before this check. The
    // comparison is exact: the fade must reach 0, not just come near it.
    EXPECT_EQ(fan->Fader(), 0) << "the hum has faded out";

    // Back to the side of the dining-room door he came from, before crossing to the kitchen door.
    ASSERT_TRUE(g.walkTo({1.2f, g0, 3}, 0.3f));
    ASSERT_TRUE(g.openDoor("KitchenDoor", {-1.1f, g0, 3}));
    ASSERT_TRUE(g.walkTo({-6.4f, g0, level::kRadio.z}, 0.3f));
    engine::Object* set = g.ctx().find(level::kRadioName);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(g.lookAt(level::kRadio, 1.5f));
    ASSERT_EQ(g.target(), set);
    auto* radio = set->get<game::Radio>();
    g.tap(controls::kActionButton);
    EXPECT_EQ(radio->CurrentTrackIndex(), 0);
    g.f.runFor(0.3);
    EXPECT_TRUE(set->get<engine::AudioSource>()->isPlaying());
    // No fresh look is taken: the view has been left alone since the first tap, so this one is
    // meant for the radio too and moves it from track 0 to 1.
    g.tap(controls::kActionButton);
    EXPECT_EQ(radio->CurrentTrackIndex(), 1);
}

TEST(FurnishingsE2E, TheHandBobsAndSwaysWithTheHeldItemWhichKeepsItsSize) {
    GameplayFixture g;
    g.load();
    engine::Object* axe = g.ctx().find("Axe");
    ASSERT_NE(axe, nullptr);
    const Vec3 lying = axe->transform().position();
    ASSERT_TRUE(g.walkTo({lying.x + 0.2f, g0, lying.z - 1.3f}, 0.3f));
    ASSERT_TRUE(g.lookAt(lying, 2));
    ASSERT_EQ(g.target(), axe);
    g.tap(controls::kActionButton);
    ASSERT_EQ(g.hub().GetHeldObject(), axe);
    g.f.step(kFrame);  // shown at its size from the frame after the pick-up
    const Vec3 shown{0.3f, 0.3f, 0.3f};
    EXPECT_EQ(axe->transform().localScale(), shown);

    engine::Object* target = g.ctx().find(controls::kHandTargetName);
    engine::Object* sway = g.ctx().find(controls::kHandSwayName);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(sway, nullptr);
    // Both rest positions are read with the axe already in hand and before the stick moves, so the
    // bob and the lag are measured from a standing pose.
    const Vec3 rest = target->transform().localPosition();
    const Vec3 swayRest = sway->transform().localPosition();
    // Walking back down the hall: the hand bobs, and the item rides in it at its size.
    g.stick({0, -1});
    float bob = 0;
    for (int i = 0; i < 90; ++i) {
        g.f.step(kFrame);
        // The absolute value counts a rise and a dip alike, and the largest over the walk is kept,
        // since the hand may be passing through its rest height on the last frame.
        bob = std::max(bob, std::fabs(target->transform().localPosition().y - rest.y));
        // Checked on each frame, so that a size that slips for a moment is caught; the fatal form
        // stops at the first bad frame instead of reporting up to 90.
        ASSERT_EQ(axe->transform().localScale(), shown) << "frame " << i;
        ASSERT_LT((g.hub().handHolder->transform().position() - target->transform().position()).length(), 0.05f)
            << "frame " << i << ": the held item follows the hand";
    }
    // The walk ends before the drag begins, so the sway is measured with the stick at rest.
    g.stick({0, 0});
    EXPECT_GT(bob, 0.02f) << "the walk bobs the hand";
    // A finger drags the view round to the right: the hand lags to the left, then settles.
    auto& in = g.ctx().system<engine::Input>();
    engine::Vec2 finger{1300, 700};
    in.beginTouch(9, finger);
    // The touch gets a frame of its own before it moves. The drag then covers 20 steps of 15,
    // taking the finger from x = 1300 to 1600.
    g.f.step(kFrame);
    float lag = 0;
    for (int i = 0; i < 20; ++i) {
        finger.x += 15;
        in.moveTouch(9, finger);
        g.f.step(kFrame);
        // Left is negative x here. Starting from 0 and keeping the minimum, a hand that swung
        // right instead would leave the lag at 0 and fail the check.
        lag = std::min(lag, sway->transform().localPosition().x - swayRest.x);
    }
    // The finger is lifted before the settling time, so nothing turns the view while the hand
    // comes back to rest.
    in.endTouch(9);
    EXPECT_LT(lag, -0.01f) << "the hand lags against the turn";
    g.f.runFor(1.5);
    EXPECT_LT(std::fabs(sway->transform().localPosition().x - swayRest.x), 0.005f) << "and settles once the view stops";
    EXPECT_EQ(axe->transform().localScale(), shown);
}
