// The death camera on its own: the trap falls with their overlays and sounds, the body's first contact, the
// ground phase with and without a black image, a second start while a death shows, and the reset.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "tests/game/killer/StrikeScene.h"

using namespace strike_test;
using engine::Vec3;

namespace {

/// Without the strike system nobody freezes the player: hold his body still and take his capsule out of the
/// way, as a death's freeze does, so that the camera's body falls on its own.
void freezeByHand(KillerScene& k) {
    k.movement->SetUnderAttack(true);
    k.capsule->setEnabled(false);
}

}  // namespace

// Run once with a floor and once without. With no floor there is no contact, so overlay and impact
// sound stay away, yet the death still completes: its end is timed from the fall and does not
// depend on a landing.
TEST(DeathCamera, APitDeathShowsItsOverlayOnlyWhenTheFallingCameraFirstTouchesSomething) {
    for (const bool floor : {true, false}) {
        testing_support::Fixture f;
        KillerScene k = buildKillerScene(f, {.withStrike = false, .withFloor = floor});
        game::PlayerCameraAttack& cam = *k.deathCamera;
        freezeByHand(k);
        cam.StartPitDeath();
        EXPECT_TRUE(cam.IsPitDeath());
        EXPECT_TRUE(k.look->lockCameraInput);
        EXPECT_EQ(k.s.camera->parent(), nullptr);
        EXPECT_EQ(oneShots(k.cameraAudio, "PitScream"), 1);
        EXPECT_FALSE(k.pitSplash->object().activeSelf()) << "not before the first contact";

        // Chosen just short of the 5 s at which the body is frozen; the 0.2 s below then carry the
        // time to 5.1 s.
        f.runFor(4.9, kFrame);
        EXPECT_EQ(k.pitSplash->object().activeSelf(), floor) << "floor " << floor;
        EXPECT_EQ(oneShots(k.cameraAudio, "FallImpact"), floor ? 1 : 0) << "the pit plays its impact once";
        EXPECT_FALSE(k.blood->object().activeSelf());
        EXPECT_FALSE(cam.IsGroundPhaseComplete());
        f.runFor(0.2, kFrame);
        EXPECT_TRUE(cam.CameraBody()->isKinematic()) << "the body is frozen 5 s after the fall";
        // What remains is the 2 s fade to black, which must end fully opaque.
        ASSERT_TRUE(f.stepUntil([&] { return cam.IsGroundPhaseComplete(); }, 200, kFrame));
        EXPECT_EQ(k.black->colour().a, 1);
        EXPECT_FALSE(k.pitSplash->object().activeSelf()) << "faded out and hidden by the end of the fade";
    }
}

// Unlike the pit, the guillotine does not wait for a contact before it shows its overlay. The
// second half checks that a death in progress cannot be replaced by another.
TEST(DeathCamera, AGuillotineDeathShowsItsOverlayAtOnceAndASecondStartIsIgnored) {
    testing_support::Fixture f;
    KillerScene k = buildKillerScene(f, {.withStrike = false});
    game::PlayerCameraAttack& cam = *k.deathCamera;
    freezeByHand(k);
    cam.StartGuillotineDeath();
    EXPECT_TRUE(cam.IsGuillotineDeath());
    EXPECT_TRUE(k.guillotineSplash->object().activeSelf());
    EXPECT_EQ(oneShots(k.cameraAudio, "Slice"), 1);
    f.runFor(0.2, kFrame);
    EXPECT_FLOAT_EQ(k.guillotineSplash->colour().a, 1) << "faded in over 0.15 s";
    // Kept to compare afterwards: a second start that built a new body would restart the fall, and
    // the pointer would differ.
    engine::RigidBody* body = cam.CameraBody();

    cam.StartPitDeath();
    EXPECT_TRUE(cam.IsGuillotineDeath()) << "a death already shows";
    EXPECT_EQ(cam.CameraBody(), body);
    EXPECT_EQ(oneShots(k.cameraAudio, "PitScream"), 0);
    // The fall of the first death goes on undisturbed and still lands with a single impact sound.
    f.runFor(3, kFrame);
    EXPECT_EQ(oneShots(k.cameraAudio, "FallImpact"), 1);
}

TEST(DeathCamera, WithoutABlackImageTheGroundPhaseEndsWhenTheBodyIsFrozen) {
    testing_support::Fixture f;
    // The death camera looks for its black image by name, so renaming it during the build leaves
    // it with none to find, and the fade is off.
    KillerScene k = buildKillerScene(f, {.withStrike = false}, [](engine::Context&, KillerScene& k) {
        k.black->object().setName("Curtain");
    });
    game::PlayerCameraAttack& cam = *k.deathCamera;
    EXPECT_FALSE(cam.fadeBlackScreen);
    cam.StartPitDeath();
    // With nothing to fade, the phase ends at 5 s instead of 5 + 2 = 7 s. The samples at 4.95 s
    // and 5.05 s enclose that moment.
    f.runFor(4.95, kFrame);
    EXPECT_FALSE(cam.IsGroundPhaseComplete());
    f.runFor(0.1, kFrame);
    EXPECT_TRUE(cam.IsGroundPhaseComplete());
}

// Contrasts with the pit, whose impact sounds once: a strike's fall sounds again for each contact
// that is hard enough.
TEST(DeathCamera, TheStrikeFallFliesAwayFromTheKillerAndRepeatsItsImpactSoundOnHardContacts) {
    testing_support::Fixture f;
    KillerScene k = buildKillerScene(f, {.withStrike = false});
    game::PlayerCameraAttack& cam = *k.deathCamera;
    freezeByHand(k);
    const Vec3 start = k.s.camera->transform().position();
    // No strike system runs here, so the test makes the calls itself, the lock first and then the
    // push, with the same killer.
    cam.StartCameraLock(k.killer);  // the killer stands far along +z
    cam.ApplyCameraPhysics(k.killer);
    f.runFor(0.3, kFrame);
    EXPECT_LT(k.s.camera->transform().position().z, start.z - 0.2f) << "pushed back, away from the killer";
    f.runFor(1.7, kFrame);
    ASSERT_EQ(oneShots(k.cameraAudio, "FallImpact"), 1) << "it lands";
    // Lifts the landed camera by 1.5 m to force a second hard landing. By the end only 3.5 s have
    // passed since the fall began, so the body is not yet frozen and can still drop.
    k.s.camera->transform().setPosition(k.s.camera->transform().position() + Vec3{0, 1.5f, 0});
    f.runFor(1.5, kFrame);
    EXPECT_EQ(oneShots(k.cameraAudio, "FallImpact"), 2) << "and every hard landing sounds again";

    // A separate scene, because the limit has to be in place before the fall starts. At 1000 no
    // landing here is fast enough, so the same fall must stay silent.
    testing_support::Fixture g;
    KillerScene hard = buildKillerScene(g, {.withStrike = false});
    hard.deathCamera->minImpactVelocity = 1000;
    freezeByHand(hard);
    hard.deathCamera->StartCameraLock(hard.killer);
    hard.deathCamera->ApplyCameraPhysics(hard.killer);
    g.runFor(3, kFrame);
    EXPECT_EQ(oneShots(hard.cameraAudio, "FallImpact"), 0) << "contacts below the speed limit are silent";
}

TEST(DeathCamera, TheResetPutsTheCameraBackWithItsRotationAtCreationAndClearsTheScreen) {
    testing_support::Fixture f;
    engine::Canvas* controls = nullptr;
    // Adds a canvas of its own to the list, to see that it is hidden for the death and shown again
    // by the reset.
    KillerScene k = buildKillerScene(f, {.withStrike = false}, [&](engine::Context& ctx, KillerScene& k) {
        controls = testing_support::makeCanvas(ctx, "Pad");
        k.deathCamera->canvasesToHide.push_back(engine::Ref<engine::Canvas>(controls));
    });
    game::PlayerCameraAttack& cam = *k.deathCamera;
    freezeByHand(k);
    cam.StartGuillotineDeath();
    EXPECT_FALSE(controls->enabled());
    ASSERT_TRUE(f.stepUntil([&] { return cam.IsGroundPhaseComplete(); }, 1000, kFrame));
    // Turned after the death so that the two possible results differ: a rotation restored relative
    // to the player would come out at 90 degrees, the recorded world rotation at 0.
    k.s.player->transform().setRotation(engine::Quat::euler(0, 90, 0));

    cam.ResetCamera();
    EXPECT_EQ(k.s.camera->parent(), k.s.player);
    EXPECT_NEAR(engine::Quat::angle(k.s.camera->transform().rotation(), engine::Quat::identity()), 0, 1e-3)
        << "its world rotation at creation, whatever the player's";
    // Body and collider belong to a single fall. The reset has to remove them, or the camera would
    // keep falling instead of following the player.
    EXPECT_EQ(cam.CameraBody(), nullptr);
    EXPECT_EQ(cam.CameraCollider(), nullptr);
    EXPECT_EQ(k.black->colour().a, 0);
    EXPECT_TRUE(k.black->object().activeSelf());
    EXPECT_FALSE(k.guillotineSplash->object().activeSelf());
    EXPECT_TRUE(controls->enabled());
    EXPECT_FALSE(k.look->lockCameraInput);
    EXPECT_FALSE(cam.IsGroundPhaseComplete());
    // A start is ignored while a death shows, so this one succeeds only if the reset has cleared
    // that state completely.
    cam.StartPitDeath();
    EXPECT_TRUE(cam.IsPitDeath()) << "a new death can start after the reset";
}
