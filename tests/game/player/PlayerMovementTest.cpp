// The player's body on the engine's own capsule controller over Bullet: tagged floors, a wall, a step and a
// ledge built from static boxes; the stick reaches the body through the move action.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/CameraLookMobile.h"
#include "tests/game/player/PlayerRig.h"

namespace {

using namespace player_test;

// ---- body on the capsule ----

TEST(PlayerMovement, FallsOntoTheFloorAndHoldsTheGroundedPull) {
    PlayerRig rig;
    rig.build({-3, 1, 0});
    // A single frame is too short to fall the metre to the floor, so the velocity shows gravity
    // alone without any contact.
    rig.step();
    EXPECT_FALSE(rig.capsule->isGrounded());
    EXPECT_NEAR(rig.body->verticalVelocity(), -60.0f / 60.0f, 1e-4);  // one frame of gravity from rest
    rig.step(60);
    EXPECT_TRUE(rig.capsule->isGrounded());
    // On the ground the vertical speed is held at a small constant downward pull. It neither drops
    // to zero nor goes on adding gravity frame after frame.
    EXPECT_FLOAT_EQ(rig.body->verticalVelocity(), -2.0f);
    EXPECT_GE(rig.feet().y, 0.0f);
    EXPECT_LT(rig.feet().y, 0.09f);  // on the floor, within the controller's skin
}

TEST(PlayerMovement, WalksAlongTheCameraHeadingAndStopsAtTheWall) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    // Lets the player drop the last 0.1 m, so the distance measured below starts from rest on the
    // floor.
    rig.step(30);
    // Forward follows the camera's heading flattened: a camera pitched down still walks level.
    rig.camera->transform().setLocalEulerAngles({40, 0, 0});
    rig.stick({0, 1});
    rig.step(30);
    // 30 frames at 3 m/s are 1.5 m. A heading that kept the 40 degree pitch would cover only cos
    // 40, about 0.77 of that, or 1.15 m, which is outside the tolerance.
    EXPECT_NEAR(rig.feet().z, 1.5f, 0.1f);
    EXPECT_NEAR(rig.feet().x, -3, 1e-3);
    EXPECT_TRUE(rig.body->isMoving());
    EXPECT_FALSE(rig.body->isIdle);
    // Two more seconds would carry a free walk to about 7.5, so only the wall can keep the feet
    // short of 5.6.
    rig.step(120);
    EXPECT_LT(rig.feet().z, 6.0f - 0.4f);  // the wall's face is at z = 6, the capsule radius 0.4
    EXPECT_GT(rig.feet().z, 5.0f);

}

// At 3 m/s a frame's move is 0.05 m. The starts from -2.00 to -2.04 shift the meeting point by
// 0.01 m each and so cover the phases within one move; -1 adds a longer run-up.
TEST(PlayerMovement, ClimbsAStepLowerThanTheStepOffset) {
    // Several starting distances, so that the step's edge is met at different points of a frame's move.
    for (float startZ : {-2.0f, -2.01f, -2.02f, -2.03f, -2.04f, -1.0f}) {
        SCOPED_TRACE(startZ);
        PlayerRig rig;
        rig.build({-3, 0.1f, startZ});
        rig.step(30);
        rig.player->transform().setEulerAngles({0, 180, 0});  // face -z, toward the 0.2 m step at z = -4
        rig.stick({0, 1});
        // 0.8 m past the edge is twice the capsule's radius, so the whole capsule is over the step
        // and not balanced on its rim. The 120 frames allow 6 m, more than the 3.8 m the longest
        // run needs.
        const bool onStep = rig.fixture.stepUntil([&] { return rig.feet().z < -4.8f; }, 120);
        ASSERT_TRUE(onStep) << "stopped at " << rig.feet().x << " " << rig.feet().y << " " << rig.feet().z;
        rig.step(3);
        // The step is 0.2 m high; the upper bound leaves room for the gap the controller keeps
        // above the ground.
        EXPECT_GT(rig.feet().y, 0.19f);
        EXPECT_LT(rig.feet().y, 0.3f);
    }
}

TEST(PlayerMovement, WalkingOffALedgeFallsAndTheFootstepsFadeThenResumeOnLanding) {
    PlayerRig rig;
    rig.table = {{"Stone", {clip("stone")}}, {"Wood", {clip("wood")}}};
    rig.build({-21, 2.1f, 0});
    rig.step(20);
    rig.stick({1, 0});  // sideways, toward +x: off the ledge's edge at x = -20
    rig.step(5);
    ASSERT_TRUE(rig.source().isPlaying());
    EXPECT_EQ(rig.source().clip()->name, "stone");
    // Past the edge by more than the capsule's radius: falling.
    ASSERT_TRUE(rig.fixture.stepUntil([&] { return rig.feet().x > -20 + 0.45f; }, 120));
    // The ledge's top is at 2, so feet below 1.9 are clearly falling and not just hovering within
    // the controller's skin.
    ASSERT_TRUE(rig.fixture.stepUntil([&] { return rig.feet().y < 1.9f; }, 30));
    EXPECT_FALSE(rig.capsule->isGrounded());
    float fall = rig.body->verticalVelocity();
    float volume = rig.source().volume();
    bool silenced = false;
    // Stops half a metre above the floor, so that no frame inside the loop can be the landing and
    // the airborne checks hold throughout.
    while (rig.feet().y > 0.5f) {
        rig.step();
        ASSERT_FALSE(rig.capsule->isGrounded());
        EXPECT_NEAR(rig.body->verticalVelocity(), fall - 1.0f, 1e-4);  // gravity -60 over 1/60 s
        fall = rig.body->verticalVelocity();
        EXPECT_TRUE(rig.body->shouldFadeOut());
        // The volume has to drop on each frame until the source stops. After that there is nothing
        // to compare, only the fact that silence was reached.
        if (rig.source().isPlaying()) {
            EXPECT_LT(rig.source().volume(), volume);
            volume = rig.source().volume();
        } else {
            silenced = true;
        }
    }
    // The fade has to finish during the fall itself, not at the landing.
    EXPECT_TRUE(silenced);
    // Waits for both conditions together, because ground contact and the restart of the source
    // need not fall in the same frame.
    ASSERT_TRUE(rig.fixture.stepUntil([&] { return rig.capsule->isGrounded() && rig.source().isPlaying(); }, 60));
    EXPECT_FLOAT_EQ(rig.source().volume(), 1);
    // The floor below the ledge is a different surface, so landing must also have exchanged the
    // clip.
    EXPECT_EQ(rig.source().clip()->name, "wood");
    EXPECT_LT(rig.feet().y, 0.1f);
}

TEST(PlayerMovement, TheCapsuleIgnoresPickablesPresentAtStartOnly) {
    PlayerRig rig;
    Object* early = nullptr;
    // The callback runs before the body starts, so the bottle exists when the body looks for
    // pickables to ignore.
    rig.build({-3, 0.1f, 0}, [&](PlayerMovement&) {
        early = rig.ctx().create("Bottle");
        early->setTag("Pickable");
        early->transform().setPosition({-3, 1, 2});
        early->add<engine::BoxCollider>(Vec3{}, Vec3{1, 2, 0.5f});
        Object* bare = rig.ctx().create("Note");  // no collider: skipped
        bare->setTag("Pickable");
    });
    rig.step();
    EXPECT_TRUE(rig.ctx().system<engine::Physics>().isIgnoring(rig.capsule, early->get<engine::Collider>()));
    // Created after the start, with the same tag and box as the first, so the time of creation is
    // the only difference.
    Object* late = rig.ctx().create("LateBottle");
    late->setTag("Pickable");
    late->transform().setPosition({-3, 1, 4});
    late->add<engine::BoxCollider>(Vec3{}, Vec3{1, 2, 0.5f});
    rig.stick({0, 1});
    // 90 frames at 3 m/s would reach 4.5, past both bottles. The late one's near face is at 3.75,
    // which stops the capsule's centre at about 3.35.
    rig.step(90);
    EXPECT_GT(rig.feet().z, 2.5f);  // walked through the first bottle
    EXPECT_LT(rig.feet().z, 4 - 0.25f - 0.4f + 0.01f);  // stopped by the late one
}

TEST(PlayerMovement, TheStickReachesTheBodyWhileSwitchedOffButTheBodyStaysPut) {
    PlayerRig rig;
    // Switched off before the first frame, so the body has not moved at all when the stick value
    // arrives.
    rig.build({-3, 0.1f, 0}, [](PlayerMovement& b) { b.setEnabled(false); });
    rig.stick({0.3f, -0.6f});
    rig.step(10);
    EXPECT_EQ(rig.body->moveVector(), Vec2(0.3f, -0.6f));
    EXPECT_NEAR(rig.feet().z, 0, 1e-6);
    // No new stick event is sent: the body walks off with the value it stored while switched off,
    // backwards because its y is negative.
    rig.body->setEnabled(true);
    rig.step(10);
    EXPECT_LT(rig.feet().z, -0.1f);
}

TEST(PlayerMovement, AtTimeScaleZeroTheBodyAndTheBobStandStill) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    rig.settleThenWalk({0, 1}, 10);
    rig.ctx().setTimeScale(0);
    // One frame runs at scale zero before the values are taken, so the comparison is between
    // frozen frames only.
    rig.step();
    const Vec3 feet = rig.feet();
    const Vec3 cam = rig.camera->transform().localPosition();
    const engine::Quat camRot = rig.camera->transform().localRotation();
    rig.step(30);
    // Exact equality, here and for the camera: at zero delta time not even a rounding drift may
    // build up.
    EXPECT_EQ(rig.feet(), feet);
    EXPECT_EQ(rig.camera->transform().localPosition(), cam);
    EXPECT_EQ(rig.camera->transform().localRotation(), camRot);
}

// ---- freezes ----

TEST(PlayerMovement, UnderAttackHoldsEverythingStillAndSilencesTheFootstepsAtOnce) {
    PlayerRig rig;
    rig.table = {{"Wood", {clip("wood")}}};
    rig.build({-3, 0.1f, 0});
    rig.settleThenWalk({0, 1}, 5);
    ASSERT_TRUE(rig.source().isPlaying());
    rig.body->SetUnderAttack(true);
    // Checked without stepping a frame: the attack stops the source inside the call, where
    // releasing the stick would fade it out.
    EXPECT_FALSE(rig.source().isPlaying());
    EXPECT_EQ(rig.source().volume(), 0);
    EXPECT_EQ(rig.body->moveVector(), Vec2(0, 0));
    rig.stick({0.5f, 0.5f});  // a new stick value is stored as zero
    // Lift the player: under attack there is no gravity either.
    rig.player->transform().setPosition({-3, 1.5f, 0});
    const Vec3 cam = rig.camera->transform().localPosition();
    rig.step(30);
    EXPECT_EQ(rig.body->moveVector(), Vec2(0, 0));
    // Still at the height it was lifted to after half a second, and not moved sideways by the
    // stick value that was sent.
    EXPECT_EQ(rig.feet(), Vec3(-3, 1.5f, 0));
    EXPECT_EQ(rig.camera->transform().localPosition(), cam);
    EXPECT_TRUE(rig.body->isIdle);
    EXPECT_FALSE(rig.source().isPlaying());
    // Refused completely: neither the stance nor a transition may start, or the pose would change
    // while everything else is held.
    rig.body->ToggleCrouch();
    EXPECT_FALSE(rig.body->IsCrouching());
    EXPECT_FALSE(rig.body->isTransitioning());

    rig.body->SetUnderAttack(false);
    // The value sent during the attack was thrown away, so the stick has to report again before
    // the body can move.
    rig.stick({0, 0.8f});
    rig.step(3);
    EXPECT_EQ(rig.body->moveVector(), Vec2(0, 0.8f));
    EXPECT_LT(rig.feet().y, 1.5f);
}

TEST(PlayerMovement, HidingHoldsTheBodyButKeepsTheIdleSway) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    rig.settleThenWalk({0, 1}, 10);
    rig.body->SetHiding(true);
    // Set to zero by the call itself, with no easing over the following frames.
    EXPECT_EQ(rig.body->currentSpeedFactor, 0);
    EXPECT_TRUE(rig.body->isIdle);
    // Lifted off the floor so that any gravity while hiding would show as a change of height.
    rig.player->transform().setPosition({-3, 1.5f, 0});
    const Vec3 cam = rig.camera->transform().localPosition();
    const float roll = rig.body->currentTiltZ();
    rig.step(30);
    EXPECT_EQ(rig.feet(), Vec3(-3, 1.5f, 0));
    EXPECT_EQ(rig.body->moveVector(), Vec2(0, 0));
    // The difference from the attack freeze: the body holds its place while the camera's position
    // and roll go on swaying.
    EXPECT_NE(rig.camera->transform().localPosition(), cam);
    EXPECT_NE(rig.body->currentTiltZ(), roll);
    rig.body->ToggleCrouch();
    EXPECT_FALSE(rig.body->IsCrouching());

    // A death while hidden: the attack freeze wins and the sway stops too.
    rig.body->SetUnderAttack(true);
    const Vec3 frozen = rig.camera->transform().localPosition();
    rig.step(10);
    EXPECT_EQ(rig.camera->transform().localPosition(), frozen);

    // Ladders switch the bob off: hiding then leaves the camera alone as well.
    rig.body->SetUnderAttack(false);
    // Still hidden at this point, so the sway would run again if the switch did not hold it off.
    rig.body->disableCameraBob = true;
    rig.step(10);
    EXPECT_EQ(rig.camera->transform().localPosition(), frozen);
}

TEST(PlayerMovement, TheHiddenSwayRunsAlsoRightAfterACrouchToggle) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    rig.step(20);
    rig.body->ToggleCrouch();
    // Half a second is well past the 0.2 s transition, so the next toggle starts from the finished
    // crouch.
    rig.step(30);
    // Standing up to hide: the idle sway is still held off by the toggle, the transition still runs.
    rig.body->ToggleCrouch();
    rig.body->SetHiding(true);
    EXPECT_FALSE(rig.body->enableIdleAnim());
    // Half a second later the transition is over, but the idle sway is still held off for its
    // further second. Any movement after this comes from hiding and not from normal idling.
    rig.step(30);
    EXPECT_FALSE(rig.body->enableIdleAnim());
    const float roll = rig.body->currentTiltZ();
    const Vec3 cam = rig.camera->transform().localPosition();
    rig.step();
    EXPECT_NE(rig.body->currentTiltZ(), roll);
    EXPECT_NE(rig.camera->transform().localPosition(), cam);
    // The sway is drawn around the standing pose.
    EXPECT_NEAR(rig.camera->transform().localPosition().y, kCameraStand.y, 0.03f);
}

TEST(PlayerMovement, ResetAfterRespawnClearsTheAttackAndTheGroundButNotHidingOrStance) {
    PlayerRig rig;
    rig.table = {{"Wood", {clip("wood")}}};
    rig.build({-3, 0.1f, 0});
    rig.settleThenWalk({0, 1}, 5);
    rig.stick({0, 0});
    rig.step(30);
    rig.body->ToggleCrouch();
    rig.step(30);
    // Checked first so that the empty tag after the reset is a real change and not a value that
    // was empty all along.
    EXPECT_EQ(rig.body->currentSurfaceTag(), "Wood");
    rig.body->SetHiding(true);
    rig.body->SetUnderAttack(true);
    // Called with both flags set and the body crouched, to show which of them the reset touches.
    // The caller has to end hiding and restore the stance separately.
    rig.body->ResetAfterRespawn();
    EXPECT_FALSE(rig.body->isUnderAttack());
    EXPECT_TRUE(rig.body->isHiding());
    EXPECT_TRUE(rig.body->IsCrouching());
    EXPECT_EQ(rig.body->currentSurfaceTag(), "");
    EXPECT_TRUE(rig.body->isIdle);
    EXPECT_FALSE(rig.body->isMoving());
}

// ---- crouch ----

TEST(PlayerMovement, CrouchEasesOutOverAFifthOfASecondAndEndsOnTheExactPose) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    rig.step(20);
    EXPECT_TRUE(rig.crouchButton->activeSelf());
    EXPECT_FALSE(rig.standButton->activeSelf());
    const float crouchHeight = kStandHeight * 0.45f;
    EXPECT_FLOAT_EQ(rig.body->crouchHeight(), crouchHeight);
    // A centre at half the height keeps the capsule's bottom at the same level, so crouching does
    // not lift or sink the feet.
    EXPECT_EQ(rig.body->crouchCenter(), Vec3(0, crouchHeight * 0.5f, 0));
    EXPECT_EQ(rig.body->cameraCrouchPosition(), kCameraStand + Vec3(0, -2.5f, 0));

    rig.body->ToggleCrouch();
    EXPECT_TRUE(rig.body->IsCrouching());
    EXPECT_TRUE(rig.body->isTransitioning());
    EXPECT_FALSE(rig.body->enableIdleAnim());
    // Crouching replaces moveSpeed, here with a larger value than the standing 3, which is kept
    // apart so that standing up can restore it.
    EXPECT_FLOAT_EQ(rig.body->moveSpeed, 4);
    EXPECT_FLOAT_EQ(rig.body->standMoveSpeed(), 3);
    EXPECT_FALSE(rig.crouchButton->activeSelf());
    EXPECT_TRUE(rig.standButton->activeSelf());

    const Vec3 camFrom = rig.camera->transform().localPosition();  // includes the idle sway's offset
    rig.step();
    const float t = 1.0f / 60.0f / 0.2f;
    // Cubic ease-out. One frame is t = 0.0833, which gives a = 1 - 0.9167 cubed, about 0.23, so
    // almost a quarter of the way is covered in the first of twelve frames.
    const float a = 1 - (1 - t) * (1 - t) * (1 - t);
    EXPECT_NEAR(rig.capsule->height(), kStandHeight + (crouchHeight - kStandHeight) * a, 1e-4);
    // Eases from where the sway had left the camera, not from the standing pose, so the start of a
    // crouch does not make the view jump.
    EXPECT_NEAR(rig.camera->transform().localPosition().y, camFrom.y + (rig.body->cameraCrouchPosition().y - camFrom.y) * a, 1e-4);
    float last = rig.capsule->height();
    int frames = 1;
    while (rig.body->isTransitioning() && frames < 30) {
        rig.step();
        ++frames;
        // The strict decrease is required only while the transition runs; the frame that ends it
        // is covered by the exact checks below.
        if (rig.body->isTransitioning()) {
            EXPECT_LT(rig.capsule->height(), last);
        }
        last = rig.capsule->height();
    }
    // 0.2 s at 60 frames per second is 12 frames; a thirteenth is allowed for rounding in the
    // summed time.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 13);
    // Exact and not near: the end must land on the crouch values themselves, without an
    // interpolation remainder.
    EXPECT_EQ(rig.capsule->height(), crouchHeight);
    EXPECT_EQ(rig.capsule->center(), rig.body->crouchCenter());
    EXPECT_EQ(rig.camera->transform().localPosition(), rig.body->cameraCrouchPosition());
    // The idle sway comes back 1 s after the transition.
    rig.step(58);
    // 58 frames are 0.97 s, just short of the second; three more make 1.02 s.
    EXPECT_FALSE(rig.body->enableIdleAnim());
    rig.step(3);
    EXPECT_TRUE(rig.body->enableIdleAnim());

    // Crouched walking uses the crouch speed.
    const float z = rig.feet().z;
    rig.stick({0, 1});
    rig.step(60);
    // One second at the crouch speed of 4. The tolerance of 0.3 clearly separates it from the 3 m
    // that the standing speed would give.
    EXPECT_NEAR(rig.feet().z - z, 4.0f, 0.3f);
}

TEST(PlayerMovement, ASecondToggleWithinTheTransitionStartsFromTheHalfwayPoseAndWins) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    rig.step(20);
    rig.body->ToggleCrouch();
    rig.step(6);
    // Halfway in time only: 6 of 12 frames give t = 0.5, and the ease-out is then at 1 - 0.125, so
    // the height has covered seven eighths of its change.
    const float halfway = rig.capsule->height();
    EXPECT_LT(halfway, kStandHeight);
    EXPECT_GT(halfway, rig.body->crouchHeight());
    rig.body->ToggleCrouch();
    EXPECT_FALSE(rig.body->IsCrouching());
    EXPECT_FLOAT_EQ(rig.body->moveSpeed, 3);
    // Longer than one whole transition. If the first one were still running beside the second, it
    // would pull the height back to the crouch.
    rig.step(20);
    EXPECT_EQ(rig.capsule->height(), kStandHeight);
    EXPECT_EQ(rig.capsule->center(), kStandCenter);
    EXPECT_FALSE(rig.body->isTransitioning());
    EXPECT_TRUE(rig.crouchButton->activeSelf());
    EXPECT_FALSE(rig.standButton->activeSelf());
}

TEST(PlayerMovement, ForceStandIsImmediateWhenCrouchedAndANoOpWhenStanding) {
    {
        SCOPED_TRACE("crouched, mid-transition");
        PlayerRig rig;
        rig.build({-3, 0.1f, 0});
        rig.step(20);
        rig.body->ToggleCrouch();
        rig.step(4);
        // The attack comes first, as this state refuses ToggleCrouch. Forcing the stand has to
        // work in spite of it.
        rig.body->SetUnderAttack(true);
        rig.body->ForceStandForAttack();
        EXPECT_FALSE(rig.body->IsCrouching());
        EXPECT_FLOAT_EQ(rig.body->moveSpeed, 3);
        EXPECT_FALSE(rig.body->isTransitioning());
        // A forced stand skips the one second wait that follows a normal transition.
        EXPECT_TRUE(rig.body->enableIdleAnim());
        EXPECT_EQ(rig.capsule->height(), kStandHeight);
        EXPECT_EQ(rig.capsule->center(), kStandCenter);
        EXPECT_EQ(rig.camera->transform().localPosition(), kCameraStand);
        EXPECT_TRUE(rig.crouchButton->activeSelf());
        EXPECT_FALSE(rig.standButton->activeSelf());
        rig.step(30);  // the stopped transition no longer moves the pose
        EXPECT_EQ(rig.capsule->height(), kStandHeight);
        EXPECT_EQ(rig.camera->transform().localPosition(), kCameraStand);
        EXPECT_TRUE(rig.body->enableIdleAnim());
    }
    {
        SCOPED_TRACE("standing, with a stand transition running");
        PlayerRig rig;
        rig.build({-3, 0.1f, 0});
        rig.step(20);
        rig.body->ToggleCrouch();
        rig.step(20);
        // From this call on the stance already counts as standing although the pose is still
        // rising, which is the case where forcing a stand must do nothing.
        rig.body->ToggleCrouch();
        rig.step(3);
        const float h = rig.capsule->height();
        rig.body->ForceStandForAttack();
        EXPECT_TRUE(rig.body->isTransitioning());
        // The running transition is neither cut short nor snapped to its end; it goes on and
        // finishes by itself below.
        EXPECT_EQ(rig.capsule->height(), h);
        rig.step(20);
        EXPECT_EQ(rig.capsule->height(), kStandHeight);
        // Only 23 frames after the toggle, so the idle sway is still held off. The no-op must not
        // switch it back on early.
        EXPECT_FALSE(rig.body->enableIdleAnim());
    }
}

// ---- bob and sway ----

TEST(PlayerMovement, WalkingBobsTheCameraAndKeepsTheRollThatIdlingLeft) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0});
    rig.step(40);
    const float idleRoll = rig.body->currentTiltZ();
    EXPECT_NE(idleRoll, 0);
    float roll = rig.camera->transform().localEulerAngles().z;
    // Euler angles are read in the range 0 to 360, so a roll of -5 comes back as 355 and has to be
    // folded before comparing.
    EXPECT_NEAR(roll > 180 ? roll - 360 : roll, idleRoll, 1e-3);

    rig.stick({0, 1});
    float lowest = 10, highest = -10;
    // Two seconds cover more than one full swing of the 5 rad/s walking bob, which takes about
    // 1.26 s, so both extremes are met.
    for (int i = 0; i < 120; ++i) {
        rig.step();
        const float y = rig.camera->transform().localPosition().y - kCameraStand.y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(rig.body->currentSpeedFactor, 1, 1e-3);
    EXPECT_GT(highest, 0.08f);
    EXPECT_LT(lowest, -0.08f);
    EXPECT_LE(highest, 0.1f + 1e-4);
    // Exact, because walking must not touch the roll at all; it stays frozen at what the idle sway
    // left.
    EXPECT_EQ(rig.body->currentTiltZ(), idleRoll);

    rig.stick({0, 0});
    rig.step();
    EXPECT_TRUE(rig.body->isIdle);
    // The factor eases down from 1 instead of dropping to zero, so the bob dies away smoothly.
    EXPECT_LT(rig.body->currentSpeedFactor, 1);
    rig.step(120);
    EXPECT_NE(rig.body->currentTiltZ(), idleRoll);
    // After two seconds only the idle sway is left, whose vertical amplitude is 0.02, far below
    // the 0.1 of walking.
    EXPECT_LT(std::fabs(rig.camera->transform().localPosition().y - kCameraStand.y), 0.021f);
}

TEST(PlayerMovement, TheCrouchScaleShrinksTheWalkingBobButNotTheIdleSway) {
    // Each row gives the amplitudes to expect. Crouching halves both walking offsets, while the
    // two idle rows are the same.
    struct Case {
        const char* name;
        bool crouched;
        Vec2 stick;
        float peakY;     // largest vertical offset from the stance's camera base
        float peakX;     // largest sideways offset
        float peakRoll;  // largest roll change over the run, degrees
    };
    // The smoothing (rate 8 per second) lags the targets; the peaks stay within a few per cent below the amplitudes
    // for the 1 rad/s idle sway and within 16 % for the 5 rad/s walking bob.
    const Case cases[] = {
        {"walking standing", false, {0, 1}, 0.1f, 0.05f, 0},
        {"walking crouched", true, {0, 1}, 0.05f, 0.025f, 0},
        {"idle standing", false, {0, 0}, 0.02f, 0.03f, 20},
        {"idle crouched", true, {0, 0}, 0.02f, 0.03f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        // Marching on the spot, so the bob runs without meeting the wall.
        rig.build({-10, 0.1f, 0}, [](PlayerMovement& b) { b.moveSpeed = 0; b.crouchSpeed = 0; });
        rig.step(20);
        if (c.crouched) rig.body->ToggleCrouch();
        rig.stick(c.stick);
        rig.step(120);  // past the transition and the 1 s before the idle sway returns
        ASSERT_TRUE(rig.body->enableIdleAnim());
        // Offsets are measured from the stance's own camera position, otherwise the 2.5 drop of
        // the crouch would swamp the bob.
        const Vec3 base = c.crouched ? rig.body->cameraCrouchPosition() : rig.body->cameraStandPosition();
        float peakY = 0, peakX = 0, lowRoll = 1e9f, highRoll = -1e9f;
        for (int i = 0; i < 480; ++i) {  // 8 s: more than one full idle period
            rig.step();
            const Vec3 offset = rig.camera->transform().localPosition() - base;
            // Neither bob nor sway moves the camera along its depth axis, so the offset there is
            // exactly zero.
            EXPECT_EQ(offset.z, 0);
            peakY = std::max(peakY, std::fabs(offset.y));
            peakX = std::max(peakX, std::fabs(offset.x));
            lowRoll = std::min(lowRoll, rig.body->currentTiltZ());
            highRoll = std::max(highRoll, rig.body->currentTiltZ());
        }
        EXPECT_LE(peakY, c.peakY + 1e-5f);
        // A first-order smoothing at rate 8 lets through 8 / sqrt(64 + 25), about 0.85 of a 5
        // rad/s swing, which is why the lower bound sits at 0.84.
        EXPECT_GT(peakY, c.peakY * 0.84f);
        EXPECT_LE(peakX, c.peakX + 1e-5f);
        EXPECT_GT(peakX, c.peakX * 0.9f);
        if (c.peakRoll == 0) {
            EXPECT_EQ(highRoll, lowRoll);  // walking keeps the roll the idle sway left
        } else {
            // The spread from lowest to highest roll is compared, not the angle itself, so it does
            // not matter where in the swing the run begins.
            EXPECT_LE(highRoll - lowRoll, c.peakRoll + 1e-3f);
            EXPECT_GT(highRoll - lowRoll, c.peakRoll * 0.95f);
        }
    }
}

TEST(PlayerMovement, DisabledBobLeavesTheCameraAlone) {
    PlayerRig rig;
    rig.build({-3, 0.1f, 0}, [](PlayerMovement& b) { b.disableCameraBob = true; });
    rig.stick({0, 1});
    rig.step(60);
    // Exact equality after a second of walking: the camera must not be written to, not even with a
    // tiny offset.
    EXPECT_EQ(rig.camera->transform().localPosition(), kCameraStand);
    EXPECT_EQ(rig.camera->transform().localRotation(), engine::Quat::identity());
}

// ---- footsteps ----

TEST(PlayerMovement, FootstepPitchAndVolumeFollowTheStickAndStance) {
    struct Case {
        Vec2 stick;
        bool crouched;
        float pitch;
        float volume;
    };
    // Standing pitch is 0.8 + 0.7 times the stick's length, crouched 0.6 + 0.4 times it. A stick
    // of 0.5 gives 1.15 standing and 0.8 crouched. The length is capped at 1, so a stick of 2
    // gives 1.5. Crouching also halves the volume.
    const Case cases[] = {
        {{0, 0.5f}, false, 0.8f + 0.5f * 0.7f, 1},
        {{0.05f, 0}, false, 0.8f + 0.05f * 0.7f, 1},
        {{0, 2}, false, 1.5f, 1},
        {{0, 0.5f}, true, 0.6f + 0.5f * 0.4f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << "," << c.stick.y << (c.crouched ? " crouched" : ""));
        PlayerRig rig;
        rig.table = {{"Wood", {clip("wood")}}};
        // Marching on the spot: the stick drives the footsteps, the capsule rests.
        rig.build({-10, 0.1f, 0}, [](PlayerMovement& b) { b.moveSpeed = 0; b.crouchSpeed = 0; });
        rig.step(20);
        if (c.crouched) rig.body->ToggleCrouch();
        rig.stick(c.stick);
        // Only 0.05 s after the toggle, so the crouched pitch and volume apply while the capsule
        // is still on its way down.
        rig.step(3);
        EXPECT_TRUE(rig.source().isPlaying());
        EXPECT_NEAR(rig.source().pitch(), c.pitch, 1e-5);
        EXPECT_FLOAT_EQ(rig.source().volume(), c.volume);
    }
}

TEST(PlayerMovement, ReleasingTheStickFadesTheFootstepsOutWithinAFifthOfASecond) {
    PlayerRig rig;
    rig.table = {{"Wood", {clip("wood")}}};
    rig.build({-10, 0.1f, 0}, [](PlayerMovement& b) { b.moveSpeed = 0; });
    rig.settleThenWalk({0, 1}, 10);
    ASSERT_TRUE(rig.source().isPlaying());
    EXPECT_TRUE(rig.source().loop());
    EXPECT_FALSE(rig.source().playOnCreate());
    rig.stick({0, 0});
    rig.step();
    EXPECT_TRUE(rig.body->isIdle);
    // The fade takes 5 per second, which leaves 0.917 after the first frame and reaches zero after
    // twelve.
    EXPECT_NEAR(rig.source().volume(), 1 - 5.0f / 60.0f, 1e-5);
    // Eleven frames into the fade the volume is about 0.08, so the source must still be playing.
    // Two more frames pass the twelfth, where it stops.
    rig.step(10);
    EXPECT_TRUE(rig.source().isPlaying());
    rig.step(2);
    EXPECT_FALSE(rig.source().isPlaying());
}

TEST(PlayerMovement, TheFootstepTableChoosesTheFirstMatchingRow) {
    struct Case {
        const char* name;
        float x;                 // where the player goes after standing on wood
        // Moves only the ray's origin, so the capsule stays on the floor and the body does not
        // start to fall.
        bool overVoid;           // the ground ray is moved beside the floor, where it hits nothing
        std::string tag;         // the remembered ground afterwards
        std::string clipPrefix;  // the clip loaded afterwards
    };
    const Case cases[] = {
        {"known ground", 5, false, "Grass", "grass"},
        {"unknown ground keeps the loaded clip", 15, false, "", "wood"},
        {"an empty first row stops the search", 25, false, "", "wood"},
        {"no ground hit changes nothing", -10, true, "Wood", "wood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        // The repeated rows are deliberate. The second "Grass" and the filled "Tiles" must not be
        // reached, because the first row with the tag decides even when it has no clips.
        rig.table = {{"Wood", {clip("wood1"), clip("wood2"), clip("wood3")}},
                     {"Grass", {clip("grass1")}},
                     {"Tiles", {}},
                     {"Tiles", {clip("tiles")}},
                     {"Grass", {clip("other grass")}}};
        rig.build({-10, 0.1f, 0});
        // A barely pushed stick keeps the footsteps playing while the body creeps only a few
        // centimetres, so it stays on its patch of floor.
        rig.stick({0, 0.05f});
        rig.step(20);
        ASSERT_EQ(rig.body->currentSurfaceTag(), "Wood");
        // rfind with position 0 tests for a prefix; which of the three wood clips was drawn is
        // random.
        ASSERT_EQ(rig.source().clip()->name.rfind("wood", 0), 0u);
        const std::string woodClip = rig.source().clip()->name;
        if (c.overVoid)
            rig.foot->transform().setLocalPosition({0, 0.3f, 30});  // beyond the floor's far edge
        else
            rig.player->transform().setPosition({c.x, 0.1f, 0});
        rig.step(5);
        // Ground without a usable row clears the remembered tag, whereas a ray that hits nothing
        // leaves it as it was.
        EXPECT_EQ(rig.body->currentSurfaceTag(), c.tag);
        EXPECT_EQ(rig.source().clip()->name.rfind(c.clipPrefix, 0), 0u) << rig.source().clip()->name;
        // The full name is compared, since a redraw could have chosen another wood clip with the
        // same prefix.
        if (c.clipPrefix == "wood") {
            EXPECT_EQ(rig.source().clip()->name, woodClip);
        }
        EXPECT_TRUE(rig.source().isPlaying());
    }
}

TEST(PlayerMovement, SteppingBackOntoKnownGroundAfterUnknownGroundDrawsAFreshClip) {
    PlayerRig rig;
    rig.table = {{"Wood", {clip("wood1"), clip("wood2"), clip("wood3"), clip("wood4")}}};
    rig.build({-10, 0.1f, 0});
    rig.stick({0, 0.05f});
    rig.step(20);
    // The generator's state is watched instead of the clip's name, because a fresh draw from four
    // clips could pick the same one again.
    const uint64_t drawn = rig.ctx().random().state();
    rig.step(5);
    EXPECT_EQ(rig.ctx().random().state(), drawn);  // the same ground draws nothing
    // Unknown ground empties the remembered tag. The wood therefore counts as new ground on the
    // way back, although its clip is still loaded.
    rig.player->transform().setPosition({15, 0.1f, 0});
    rig.step(5);
    EXPECT_EQ(rig.body->currentSurfaceTag(), "");
    rig.player->transform().setPosition({-10, 0.1f, 0});
    rig.step(5);
    EXPECT_EQ(rig.body->currentSurfaceTag(), "Wood");
    EXPECT_NE(rig.ctx().random().state(), drawn);
}

TEST(PlayerMovement, AnEmptyTableOnlyPlaysTheSourcesOwnClip) {
    PlayerRig rig;
    AudioSource* own = nullptr;
    // The source is added and assigned before the body starts, so the body has to use it and not
    // add a second one.
    rig.build({-10, 0.1f, 0}, [&](PlayerMovement& b) {
        own = rig.player->add<AudioSource>();
        own->setClip(clip("scene clip"));
        own->setPlayOnCreate(false);
        own->setLoop(true);
        b.footstepAudioSource = engine::Ref<AudioSource>(own);
    });
    EXPECT_EQ(rig.player->getAll<AudioSource>().size(), 1u);
    rig.stick({0, 1});
    rig.step(20);
    EXPECT_EQ(rig.source().clip()->name, "scene clip");
    EXPECT_TRUE(rig.source().isPlaying());
    // The player stands on wood, but with no row to match, the tag is not remembered and the
    // source's own clip stays loaded.
    EXPECT_EQ(rig.body->currentSurfaceTag(), "");
}

TEST(PlayerMovement, TheTouchLookAndTheBodyShareTheCamera) {
    PlayerRig rig;
    game::CameraLookMobile* look = nullptr;
    rig.build({-10, 0.1f, 0}, [&](PlayerMovement&) {
        // Both components write to the same camera transform in each frame, so each must leave the
        // other's part of it alone.
        look = rig.player->add<game::CameraLookMobile>();
        look->playerBody = rig.player->ref();
        look->cameraTransform = rig.camera->ref();
    });
    rig.step(20);
    // A rightward, downward-looking drag in the right half while the stick walks forward.
    rig.input().beginTouch(1, {1500, 500});
    rig.stick({0, 1});
    // Lets the touch be seen at its starting point first, so that the moves below count as a drag.
    rig.step();
    for (int i = 0; i < 40; ++i) {
        // Adds to the touch's current position, which gives the same movement on each of the 40
        // frames, 240 by 160 in total.
        rig.input().moveTouch(1, rig.input().touch(1)->position + Vec2(6, 4));
        rig.step();
    }
    const Vec3 feet = rig.feet();
    EXPECT_GT(look->xRotation(), 10);
    const float pitch = rig.camera->transform().localEulerAngles().x;
    EXPECT_GT(pitch, 5);
    // An upward look would read as an angle just below 360, so the upper bound also proves the
    // direction.
    EXPECT_LT(pitch, 90);
    // The body turned right, and walking followed its heading on the level.
    EXPECT_GT(feet.x, -10 + 0.2f);
    EXPECT_GT(feet.z, 1);
    EXPECT_LT(feet.y, 0.1f);
    // The bob owns the camera's position; the look owns its pitch.
    EXPECT_NE(rig.camera->transform().localPosition(), kCameraStand);
    // The roll and the pitch are combined in one rotation, which must stay a usable quaternion
    // after many frames of both.
    EXPECT_TRUE(rig.camera->transform().localRotation().isFinite());
}

}  // namespace
