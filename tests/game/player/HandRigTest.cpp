// The hand rig on real frames: the hand bobbing with the body's walk and idling, swaying against camera turns,
// the held item shown at its fixed scale and kept out of walls, the loose item's pulsing marker, the weapon
// holder trailing the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/HandBob.h"
#include "game/player/HandSway.h"
#include "game/player/HeldObjectCollisionFix.h"
#include "game/player/HeldObjectScaler.h"
#include "game/player/HighlightController.h"
#include "game/player/WeaponFollow.h"
#include "tests/game/HubScene.h"
#include "tests/game/player/PlayerRig.h"
#include "tests/support/PhysicsBoxes.h"

namespace {

using engine::Quat;
using engine::Vec3;
using player_test::PlayerRig;

// The step for the scenes built straight on a Fixture, at 60 frames per second. The walking rig is
// stepped through its own step() instead.
constexpr double kFrame = 1.0 / 60.0;

/// The player rig with a hand holder under the camera carrying HandBob.
struct BobRig {
    // The hand hangs under the rig's camera and so has the player's body above it, which HandBob
    // needs: without one it logs an error and leaves the hand where it is.
    PlayerRig rig;
    engine::Object* hand = nullptr;
    game::HandBob* bob = nullptr;

    BobRig() {
        rig.build({-10, 0.1f, 0}, [&](game::PlayerMovement& body) {
            hand = body.context().create("HandHolder", rig.camera);
            hand->transform().setLocalPosition({0.3f, -0.3f, 0.5f});
            bob = hand->add<game::HandBob>();
        });
        // Twenty frames pass before a test touches the stick, so the start-up frames stay out of
        // the measured bob.
        rig.step(20);
    }
    // The subtracted vector must equal the local position set in the constructor. If one changes
    // without the other, the resting place itself reads as bob.
    Vec3 offset() const { return hand->transform().localPosition() - Vec3{0.3f, -0.3f, 0.5f}; }
    /// The largest sideways and vertical offsets over these frames.
    engine::Vec2 extent(int frames) {
        // Keeps the largest absolute value on each axis, so the result is the swing to one side of
        // rest and not the full width: a hand moving between -0.024 and 0.024 gives 0.024.
        // Measuring moves the scene on by the same number of frames.
        engine::Vec2 most;
        for (int i = 0; i < frames; ++i) {
            rig.step();
            most.x = std::max(most.x, std::fabs(offset().x));
            most.y = std::max(most.y, std::fabs(offset().y));
        }
        return most;
    }
};

TEST(HandBob, WalkingCrouchedBobsAtPointFiveFiveOfStandingAndSwaysTheSame) {
    BobRig stand;
    stand.rig.stick({0, 1});
    // The first 60 frames of walking are left out of the measurement, so the bob's build-up does
    // not count. The 240 frames after them give the peaks time to show.
    stand.rig.step(60);
    const engine::Vec2 standing = stand.extent(240);
    BobRig crouch;
    crouch.rig.body->ToggleCrouch();
    // The crouch gets its own 60 frames before the stick moves, so the second rig is already down
    // when it starts to walk.
    crouch.rig.step(60);
    crouch.rig.stick({0, 1});
    crouch.rig.step(60);
    const engine::Vec2 crouched = crouch.extent(240);
    ASSERT_GT(standing.y, 0.03f) << "the walking bob is about bobAmount";
    EXPECT_NEAR(standing.y, 0.038f, 0.004f);
    // The sideways peak should be 0.8 times 0.03, which is 0.024, give or take 0.003.
    EXPECT_NEAR(standing.x, 0.8f * 0.03f, 0.003f);
    // Compares the height-to-width ratio of the two bobs, so a factor that scales both axes alike
    // cancels out. With standing peaks of 0.038 and 0.024 the ratio is about 1.58, and crouched it
    // should be about 0.87.
    EXPECT_NEAR(crouched.y / crouched.x, 0.55f * standing.y / standing.x, 0.05f);
}

TEST(HandBob, StoppingEasesTheHandTowardTheSmallIdleDrift) {
    BobRig r;
    r.rig.stick({0, 1});
    r.rig.step(100);
    r.rig.stick({0, 0});
    // The 120 frames let the walking bob die away first. Because extent() keeps the largest value,
    // one leftover swing would otherwise decide the result.
    r.rig.step(120);
    const engine::Vec2 idle = r.extent(300);
    // The upper limits lie well under the walking peaks of about 0.038 and 0.024, while the lower
    // limit on the sum catches a hand that has stopped dead.
    EXPECT_LT(idle.y, 0.012f);
    EXPECT_LT(idle.x, 0.017f);
    EXPECT_GT(idle.y + idle.x, 0.004f) << "it still drifts";
}

// The hand is created with no parent, so there is no body to find. Ten frames with a count of
// exactly one show that the error is not repeated every frame, and the unchanged position shows
// that the hand is left alone.
TEST(HandBob, WithoutABodyAboveItLogsOnceAndStaysPut) {
    testing_support::Fixture f;
    engine::Object* hand = nullptr;
    f.build([&](engine::Context& ctx) {
        hand = ctx.create("LooseHand");
        hand->transform().setLocalPosition({1, 2, 3});
        hand->add<game::HandBob>();
    });
    f.steps(10, kFrame);
    EXPECT_EQ(f.log().count(engine::LogLevel::Error, game::HandBob::kNoBodyError), 1);
    EXPECT_EQ(hand->transform().localPosition(), Vec3(1, 2, 3));
}

struct SwayRig {
    testing_support::Fixture f;
    engine::Object* camera = nullptr;
    engine::Object* hand = nullptr;

    // The camera gets its starting yaw before the first frame, and that frame runs before a test
    // turns it. The hand has then seen the starting direction, so a start at 179 degrees is not
    // itself taken for a turn.
    explicit SwayRig(float yaw = 0) {
        f.build([&](engine::Context& ctx) {
            camera = ctx.create("Camera");
            camera->setTag("MainCamera");
            camera->add<engine::Camera>();
            camera->transform().setRotation(Quat::euler(0, yaw, 0));
            hand = ctx.create("Hand", camera);
            hand->transform().setLocalPosition({0.3f, -0.3f, 0.5f});
            hand->add<game::HandSway>();
        });
        f.step(kFrame);
    }
    // Adds to the yaw and keeps the pitch, with roll set to zero. A positive angle turns to the
    // right.
    void turnBy(float degrees) {
        const Vec3 e = camera->transform().eulerAngles();
        camera->transform().setRotation(Quat::euler(e.x, e.y + degrees, 0));
    }
    // Measured from the 0.3 that the constructor sets as the resting x, so a negative value means
    // the hand has shifted to the left.
    float lagX() const { return hand->transform().localPosition().x - 0.3f; }
};

TEST(HandSway, ATurnPushesTheHandAgainstItAndItEasesBackWhenTheCameraStops) {
    SwayRig r;
    // Ten frames of 2 degrees make a steady turn of 20 degrees in a sixth of a second. The sway is
    // read straight after the last turned frame, before it has had time to ease back.
    for (int i = 0; i < 10; ++i) {
        r.turnBy(2);
        r.f.step(kFrame);
    }
    EXPECT_LT(r.lagX(), -0.02f) << "turning right, the hand lags to the left";
    EXPECT_GT(Quat::angle(r.hand->transform().localRotation(), Quat::identity()), 1.0f);
    // A second and a half without a turn must bring both the position and the tilt back to rest.
    r.f.steps(90, kFrame);
    EXPECT_NEAR(r.lagX(), 0, 1e-3f);
    EXPECT_NEAR(Quat::angle(r.hand->transform().localRotation(), Quat::identity()), 0, 0.1f);
}

TEST(HandSway, ATurnAcrossHalfARoundIsSmallNotAFullCircle) {
    SwayRig r(179);
    r.turnBy(2);  // to 181, read as -179
    r.f.step(kFrame);
    // Subtracting the raw angles would give -179 - 179 = -358 degrees, a huge turn to the left,
    // where the real one is 2 degrees to the right. The first check catches the size and the
    // second the direction.
    EXPECT_LT(std::fabs(r.lagX()), 0.02f);
    EXPECT_LT(r.lagX(), 0) << "still a small turn to the right";
}

// ---- the held item's scale and its follower ----

TEST(HeldObjectScaler, TheHeldItemShowsAtItsFixedScaleAcrossPickUpDropAndRePick) {
    testing_support::Fixture f;
    engine::Object* key = nullptr;
    engine::Object* mesh = nullptr;
    hub_test::HubScene s = hub_test::buildHub(f, [&](engine::Context& ctx, hub_test::HubScene& scene) {
        mesh = ctx.create("HandMesh", scene.hand);  // the hand's own model, the holder's first child
        scene.hand->add<game::HeldObjectScaler>();
        key = hub_test::box(ctx, "Key", "KeyItem", hub_test::kInteractLayer, hub_test::ahead(2), {0.4f, 0.4f, 0.4f});
        // Without gravity the key stays in front of the eye until the button is pressed. Its scale
        // of 2 is far from the held 0.3 and from the mesh's 1, so each check can tell which scale
        // was applied.
        key->add<engine::RigidBody>()->setUseGravity(false);
        key->transform().setLocalScale({2, 2, 2});
        scene.hand->transform().setLocalPosition({0, 0, 1});  // the held item sits in the look ray
    });
    f.step(kFrame);
    s.actionButton->fireClick();
    ASSERT_EQ(s.hub->GetHeldObject(), key);
    // Picking up leaves the scale alone. The scaler works on the frame, so the size changes with
    // the next step.
    EXPECT_EQ(key->transform().localScale(), Vec3(2, 2, 2)) << "from the frame after the pick-up";
    f.step(kFrame);
    EXPECT_EQ(key->transform().localScale(), Vec3(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(mesh->transform().localScale(), Vec3(1, 1, 1)) << "the hand's own child is never scaled";
    // The scale from before the pick-up is remembered apart from the shown one, and is still 2
    // while the key itself stands at 0.3.
    EXPECT_EQ(s.hand->get<game::HeldObjectScaler>()->GetOriginalScale(), Vec3(2, 2, 2));

    // Looking at the held key offers taking it again: one press drops it and takes the same key back.
    s.hub->ClearUIAndReset();
    f.step(kFrame);
    ASSERT_TRUE(s.actionShown());
    // The press lets the key go and takes it again with no frame between. The scale of 2 has to be
    // back before the re-pick, or 0.3 would be remembered as the original and the last drop would
    // leave the key small.
    s.actionButton->fireClick();
    ASSERT_EQ(s.hub->GetHeldObject(), key);
    f.step(kFrame);
    EXPECT_EQ(key->transform().localScale(), Vec3(0.3f, 0.3f, 0.3f)) << "scaled again after the re-pick";

    s.hub->DropObject();
    // Checked with no frame since the drop, so the old scale is restored within DropObject()
    // itself. The step after it shows that the scaler no longer touches a key that was let go.
    EXPECT_EQ(key->transform().localScale(), Vec3(2, 2, 2));
    f.step(kFrame);
    EXPECT_EQ(key->transform().localScale(), Vec3(2, 2, 2));
}

TEST(HeldObjectCollisionFix, AFollowerAgainstAWallStaysWhollyBeforeItFrameAfterFrame) {
    testing_support::Fixture f;
    engine::Object* follower = nullptr;
    engine::Object* target = nullptr;
    f.build([&](engine::Context& ctx) {
        engine::Object* camera = ctx.create("Camera");
        camera->setTag("MainCamera");
        camera->add<engine::Camera>();
        camera->transform().setPosition({0, 1.6f, 0});
        target = ctx.create("HandTarget", camera);
        // The target sits at z = 0.8, exactly on the wall's near face (0.9 less half of 0.2). A
        // follower that simply copied it would have half its sphere inside the wall.
        target->transform().setLocalPosition({0, -0.2f, 0.8f});
        testing_support::makeBox(ctx, "Wall", {0, 1.5f, 0.9f}, {4, 3, 0.2f})->setLayer(9);
        // The follower has no parent, so the camera does not carry it along and its world position
        // shows what the component itself decides.
        follower = ctx.create("HandHolder");
        auto* fix = follower->add<game::HeldObjectCollisionFix>();
        fix->handHolder = target->ref();
        // A bit mask and not a layer number: bit 9 matches the layer given to the wall above.
        fix->obstacleLayers = 1u << 9;
        fix->sphereRadius = 0.1f;
        fix->offset = 0.05f;
    });
    // Thirty frames and not one, because a follower whose own last position feeds the next frame
    // could jump in and out or creep away. With a radius of 0.1, its centre has to stay between
    // 0.5 and about 0.7 on each of them.
    for (int i = 0; i < 30; ++i) {
        f.step(kFrame);
        const float z = follower->transform().position().z;
        ASSERT_LT(z + 0.1f, 0.8f + 1e-3f) << "frame " << i << ": the whole sphere stays before the wall's face";
        ASSERT_GT(z, 0.5f) << "frame " << i << ": it does not sink back either";
    }
    // At 0.5 the sphere reaches to 0.6, well before the face at 0.8. One frame must be enough to
    // put the follower exactly on the target again.
    target->transform().setLocalPosition({0, -0.2f, 0.5f});  // the hand comes back clear of the wall
    f.step(kFrame);
    EXPECT_NEAR(follower->transform().position().z, 0.5f, 1e-4f);
}

// ---- the loose item's marker ----

struct MarkerRig {
    // The body's kinematic flag stands for being held: the tests switch it to pick the item up or
    // let it go, with no hand or hub in the scene.
    testing_support::Fixture f;
    engine::Object* item = nullptr;
    engine::RigidBody* body = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    game::HighlightController* marker = nullptr;

    explicit MarkerRig(bool heldAtStart = true) {
        f.build([&](engine::Context& ctx) {
            engine::Object* camera = ctx.create("Camera");
            camera->setTag("MainCamera");
            camera->add<engine::Camera>();
            item = ctx.create("Item");
            body = item->add<engine::RigidBody>();
            body->setUseGravity(false);
            body->setKinematic(heldAtStart);
            engine::Object* mark = ctx.create("Marker", item);
            sprite = mark->add<engine::SpriteRenderer>("Marker");
            // The opacity of 0.8 is set before the marker's first frame, after which a held item's
            // sprite is at 0. The pulse has to return to this value and not to 1.
            sprite->setColour({1, 1, 1, 0.8f});
            marker = mark->add<game::HighlightController>();
            marker->spriteRenderer = engine::Ref<engine::SpriteRenderer>(sprite);
        });
        f.step(kFrame);
    }
    float alpha() const { return sprite->colour().a; }
};

TEST(HighlightController, ADroppedItemWaitsFiveSecondsThenPulsesAtItsAuthoredOpacity) {
    MarkerRig r;
    EXPECT_EQ(r.alpha(), 0);
    r.body->setKinematic(false);  // dropped
    // The checks fall at 4.9, 5.5, 6.1, 7.3, 8.3 and 9.8 s after the drop. With the wait over at 5
    // s and a fade of 1 s, the one at 5.5 s should find about half of 0.8, which is 0.4, and the
    // one at 6.1 s the full 0.8.
    r.f.runFor(4.9);
    EXPECT_EQ(r.alpha(), 0) << "invisible for 5 s";
    r.f.runFor(0.6);
    EXPECT_GT(r.alpha(), 0.2f);
    EXPECT_LT(r.alpha(), 0.6f) << "fading in over 1 s";
    r.f.runFor(0.6);
    EXPECT_NEAR(r.alpha(), 0.8f, 1e-5f) << "full is the sprite's own 0.8";
    r.f.runFor(1.2);
    EXPECT_GT(r.alpha(), 0.0f);
    EXPECT_LT(r.alpha(), 0.8f) << "fading out";
    r.f.runFor(1.0);
    EXPECT_EQ(r.alpha(), 0) << "off for 1.5 s";
    r.f.runFor(1.5);
    EXPECT_GT(r.alpha(), 0) << "and again";
    // Picked up in the middle of a pulse, the marker must go dark within one frame and not finish
    // its fade.
    r.body->setKinematic(true);  // picked up
    r.f.step(kFrame);
    EXPECT_EQ(r.alpha(), 0);
    EXPECT_FALSE(r.marker->IsPulsing());
}

TEST(HighlightController, PickedUpAgainWithinFiveSecondsItNeverShowsAndALooseStartShowsNothing) {
    MarkerRig r;
    r.body->setKinematic(false);
    r.f.runFor(3);
    r.body->setKinematic(true);
    // This reaches 7 s after the drop, well past the 5 s wait. The pick-up must have cancelled
    // that wait, not merely delayed it.
    r.f.runFor(4);
    EXPECT_EQ(r.alpha(), 0);
    EXPECT_FALSE(r.marker->IsWaiting());

    MarkerRig loose(false);
    // The 8 s outlast the wait, so a countdown begun at start-up would have run out by now. What
    // starts one here is the change from held to loose, not being loose.
    loose.f.runFor(8);
    EXPECT_EQ(loose.alpha(), 0) << "loose from the start: no highlight until held and let go";
}

TEST(HighlightController, SwitchedOnAgainAfterAFreezeItStartsOverFromTheItemsState) {
    MarkerRig r;
    // The drop happens while the component is off, so it cannot see the change from held to loose.
    // On being switched on it must look at the body's present state. Loose at that moment starts
    // the wait, unlike loose at the very start, which shows nothing.
    r.marker->setEnabled(false);  // a death's freeze while held
    r.body->setKinematic(false);  // the death drops the item
    r.f.runFor(1);
    r.marker->setEnabled(true);  // the respawn
    r.f.runFor(5.6);
    EXPECT_TRUE(r.marker->IsPulsing()) << "the pulse restarts";

    r.marker->setEnabled(false);  // frozen mid-pulse while loose
    r.f.runFor(1);
    r.marker->setEnabled(true);
    // No frame has run since the marker was switched on, so the sprite must already be dark and
    // the wait already begun when setEnabled() returns.
    EXPECT_EQ(r.alpha(), 0);
    EXPECT_TRUE(r.marker->IsWaiting()) << "waits its delay again";
    r.f.runFor(5.6);
    EXPECT_TRUE(r.marker->IsPulsing());
}

// ---- the weapon holder ----

TEST(WeaponFollow, TrailsTheCameraAtItsOffsetAndHoldsTheWeaponAtItsForcedScale) {
    testing_support::Fixture f;
    engine::Object* camera = nullptr;
    engine::Object* holder = nullptr;
    engine::Object* gun = nullptr;
    f.build([&](engine::Context& ctx) {
        camera = ctx.create("Camera");
        camera->setTag("MainCamera");
        camera->add<engine::Camera>();
        // Turned by 90 degrees, the camera's axes differ from the world's, so an offset applied
        // along the world's axes would put the holder in the wrong place.
        camera->transform().setPositionAndRotation({1, 1.6f, 0}, Quat::euler(0, 90, 0));
        holder = ctx.create("WeaponHolder");
        holder->add<game::WeaponFollow>();
        gun = ctx.create("Gun");
        gun->transform().setLocalScale({3, 3, 3});
    });
    f.step(kFrame);
    // The parent, position and scale are checked before another frame runs, so AttachWeapon() has
    // to set them itself. The gun starts at scale 3 to make the forced 1 visible.
    holder->get<game::WeaponFollow>()->AttachWeapon(gun);
    EXPECT_EQ(gun->parent(), holder);
    EXPECT_EQ(gun->transform().localPosition(), Vec3::zero());
    EXPECT_EQ(gun->transform().localScale(), Vec3(1, 1, 1));
    // The holder trails the camera, so it gets half a second to catch up before its place is
    // measured.
    f.steps(30, kFrame);
    // Facing +x: forward is +x, right is -z.
    const Vec3 expected{1 + 0.5f, 1.6f - 0.2f, -0.3f};
    // The offset is 0.5 forward, 0.2 down and 0.3 to the right of the camera, which gives (1.5,
    // 1.4, -0.3) here. Taken along the world's axes it would have given (1.3, 1.4, 0.5).
    EXPECT_LT((holder->transform().position() - expected).length(), 1e-3f);
    EXPECT_NEAR(Quat::angle(holder->transform().rotation(), camera->transform().rotation()), 0, 0.01f);
}

}  // namespace
