/*
 * Drives the player from a stored stick value: the input callback only records it, and the frame
 * update then applies fall speed, moves the controller, offsets the camera and handles footsteps,
 * in that order. Three holds replace that chain, checked in the order attack, hiding, climb.
 * Stance changes run as a sequence over several frames and write the same camera position as the
 * walking bob, which therefore pauses until the sequence reaches its pose. The standing pose and
 * speed captured in onStart are the base both work from.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace game {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {
// One full turn in radians, the upper end of the idle sway's random starting phase.
constexpr float kTwoPi = 6.2831855f;
/// Grounded fall speed: a steady pull that keeps the capsule on the ground.
constexpr float kGroundedVerticalVelocity = -2.0f;
/// The footstep source stops once its fading volume is this low.
constexpr float kFootstepSilentVolume = 0.01f;
/// Flattened directions at most this long count as none.
constexpr float kFlatEpsilon = 1e-5f;

// Looking down must not slow the walk, so (0, -0.8, 0.6) becomes (0, 0, 1). A vector that is
// almost vertical gives zero instead of a direction blown up from rounding noise.
Vec3 flattened(Vec3 v) {
    Vec3 flat = v.horizontal();
    return flat.length() <= kFlatEpsilon ? Vec3::zero() : flat.normalised();
}
}  // namespace

void PlayerMovement::onCreate() {
    Object& self = object();
    controller_ = engine::Ref<engine::CharacterController>(self.get<engine::CharacterController>());
    if (!footstepAudioSource) {
        auto* source = self.add<engine::AudioSource>();
        source->setPlayOnCreate(false);
        source->setLoop(true);
        footstepAudioSource = engine::Ref<engine::AudioSource>(source);
    }
    if (!footPosition) footPosition = self.ref();
    // The move action reaches the body also while it is switched off; the binding dies with the component.
    context().system<engine::Input>().bindMove(this, [this](Vec2 value) { InputPlayer(value); });
}

void PlayerMovement::onDestroy() {
    // The lookup may give null here, unlike in onCreate, so teardown does not depend on the input
    // system still being there.
    if (auto* input = context().findSystem<engine::Input>()) input->unbindMove(this);
}

void PlayerMovement::onStart() {
    if (auto* ctrl = controller_.get()) {
        standHeight_ = ctrl->height();
        standCenter_ = ctrl->center();
    }
    crouchHeight_ = standHeight_ * crouchHeightRatio;
    // Half the height puts the capsule's bottom at the object's origin: a standing height of 2
    // gives 0.9 crouched and a centre at 0.45.
    crouchCenter_ = Vec3(0, crouchHeight_ * 0.5f, 0);

    standMoveSpeed_ = moveSpeed;
    isCrouching_ = false;
    showStanceButtons(false);

    if (Object* cam = cameraTransform.get()) cameraStandPosition_ = cam->transform().localPosition();
    cameraCrouchPosition_ = cameraStandPosition_ + Vec3(0, cameraCrouchOffset, 0);

    idleTimer_ = context().random().range(0.0f, kTwoPi);

    auto* ctrl = controller_.get();
    if (!ctrl) return;
    auto& physics = context().system<engine::Physics>();
    for (Object* pickable : context().findAllWithTag("Pickable"))
        if (auto* collider = pickable->get<engine::Collider>()) physics.ignoreCollision(ctrl, collider, true);
}

// ---- operations ----

void PlayerMovement::InputPlayer(Vec2 value) {
    // A NaN let through would stick: currentSpeedFactor is smoothed from its own last value and
    // would never recover.
    const bool finite = std::isfinite(value.x) && std::isfinite(value.y);
    moveVector_ = (isUnderAttack_ || isHiding_ || !finite) ? Vec2::zero() : value;
}

void PlayerMovement::ToggleCrouch() {
    if (isUnderAttack_ || isHiding_) return;
    if (isCrouching_)
        Stand();
    else
        Crouch();
}

void PlayerMovement::ForceStandForAttack() {
    if (!isCrouching_) return;
    // A transition left running would overwrite the pose set below at its next step. Since it no
    // longer reaches its own end, the flags it would have restored are reset here.
    stopAllSequences();
    moveSpeed = standMoveSpeed_;
    if (auto* ctrl = controller_.get()) {
        ctrl->setHeight(standHeight_);
        ctrl->setCenter(standCenter_);
    }
    if (Object* cam = cameraTransform.get()) cam->transform().setLocalPosition(cameraStandPosition_);
    showStanceButtons(false);
    isCrouching_ = false;
    isTransitioning_ = false;
    enableIdleAnim_ = true;
}

void PlayerMovement::SetUnderAttack(bool state) {
    isUnderAttack_ = state;
    if (!state) return;
    moveVector_ = Vec2::zero();
    StopFootstepsImmediate();
}

void PlayerMovement::ResetAfterRespawn() {
    isUnderAttack_ = false;
    isHeldByAnimation_ = false;
    moveVector_ = Vec2::zero();
    StopFootstepsImmediate();
    currentSurfaceTag_.clear();
    isMoving_ = false;
    isIdle = true;
    // Play begins again on a level view (the spawn animation and the death camera leave it so): the idle
    // roll starts from level and sways out from there. Kept from before, it would tip the view sideways by
    // up to its whole amplitude in the first frames.
    currentTiltZ_ = 0;
    idleTimer_ = 0;
}

void PlayerMovement::SetHiding(bool state) {
    isHiding_ = state;
    if (!state) return;
    isMoving_ = false;
    isIdle = true;
    moveVector_ = Vec2::zero();
    currentSpeedFactor = 0;
    StopFootstepsImmediate();
}

void PlayerMovement::SetHeldByAnimation(bool state) {
    isHeldByAnimation_ = state;
    verticalVelocity_ = 0;
    moveVector_ = Vec2::zero();
    if (state) StopFootstepsImmediate();
}

// ---- crouch and stand ----

void PlayerMovement::Crouch() {
    moveSpeed = crouchSpeed;
    enableIdleAnim_ = false;
    startSequence(SmoothTransition(crouchHeight_, crouchCenter_, cameraCrouchPosition_));
    showStanceButtons(true);
    isCrouching_ = true;
}

void PlayerMovement::Stand() {
    moveSpeed = standMoveSpeed_;
    enableIdleAnim_ = false;
    startSequence(SmoothTransition(standHeight_, standCenter_, cameraStandPosition_));
    showStanceButtons(false);
    isCrouching_ = false;
}

engine::Task PlayerMovement::SmoothTransition(float targetHeight, Vec3 targetCenter, Vec3 targetCamera) {
    isTransitioning_ = true;
    const auto* ctrl = controller_.get();
    // Starts from the present pose, not from an assumed stance. A missing controller or camera
    // starts at its target, so the blend has nothing to move.
    const float fromHeight = ctrl ? ctrl->height() : targetHeight;
    const Vec3 fromCenter = ctrl ? ctrl->center() : targetCenter;
    const Object* cam = cameraTransform.get();
    const Vec3 fromCamera = cam ? cam->transform().localPosition() : targetCamera;

    // Re-reads the handles at every step: the capsule or the camera may be gone after a wait.
    auto setPose = [this](float height, Vec3 center, Vec3 camera) {
        if (auto* c = controller_.get()) {
            c->setHeight(height);
            c->setCenter(center);
        }
        if (Object* o = cameraTransform.get()) o->transform().setLocalPosition(camera);
    };

    float t = 0;
    while (t < kCrouchTransitionTime) {
        // Cubic ease-out, quick at first and soft at the end: at t = 0.1 of 0.2, rest is 0.5 and a
        // is 1 - 0.125 = 0.875.
        const float rest = 1.0f - t / kCrouchTransitionTime;
        const float a = math::clamp01(1.0f - rest * rest * rest);
        setPose(math::lerpUnclamped(fromHeight, targetHeight, a), Vec3::lerpUnclamped(fromCenter, targetCenter, a),
                Vec3::lerpUnclamped(fromCamera, targetCamera, a));
        t += context().deltaTime();
        co_await engine::nextFrame();
    }
    // The loop ends without ever drawing a = 1, so the exact target is set here.
    setPose(targetHeight, targetCenter, targetCamera);
    isTransitioning_ = false;
    // The walking bob may resume at once, but the idle sway stays off for another second.
    co_await engine::seconds(1);
    enableIdleAnim_ = true;
}

void PlayerMovement::showStanceButtons(bool crouched) {
    if (Object* b = crouch_Button.get()) b->setActive(!crouched);
    if (Object* b = stand_Button.get()) b->setActive(crouched);
}

// ---- per frame ----

void PlayerMovement::onUpdate() {
    const float dt = context().deltaTime();
    if (isUnderAttack_) {
        freezeFrame();
        return;
    }
    if (isHiding_) {
        freezeFrame();
        // Hiding still lets the view sway; the other two holds leave the camera untouched.
        if (!disableCameraBob) ForceIdleBobState(dt);
        return;
    }
    if (isHeldByAnimation_) {
        freezeFrame();
        return;
    }
    ApplyGravity(dt);
    MovePlayer(dt);
    if (!disableCameraBob) UpdateBobAndIdle(dt);
    HandleFootsteps(dt);
}

// Repeated on each held frame because InputPlayer does not check for a climb's hold and can store
// a new stick value in between.
void PlayerMovement::freezeFrame() {
    isMoving_ = false;
    isIdle = true;
    moveVector_ = Vec2::zero();
    StopFootstepsImmediate();
}

void PlayerMovement::ApplyGravity(float dt) {
    const auto* ctrl = controller_.get();
    // Without this reset the fall speed would keep growing while standing, and stepping off a
    // ledge would start at that speed. An upward speed is left for gravity to wear down.
    if (ctrl && ctrl->isGrounded() && verticalVelocity_ < 0)
        verticalVelocity_ = kGroundedVerticalVelocity;
    else
        verticalVelocity_ += gravity * dt;
}

void PlayerMovement::MovePlayer(float dt) {
    Vec3 forward;
    Vec3 right;
    if (const Object* cam = cameraTransform.get()) {
        forward = flattened(cam->transform().forward());
        right = flattened(cam->transform().right());
    }
    if (auto* ctrl = controller_.get()) {
        // The stick's length scales the speed: half a push at a moveSpeed of 55 walks at 27.5.
        const Vec3 walk = (right * moveVector_.x + forward * moveVector_.y) * moveSpeed;
        ctrl->move((walk + Vec3(0, verticalVelocity_, 0)) * dt);
    }
    // Judged after the move: a stick below the threshold still shifts the body slightly but counts
    // as idle for bob and footsteps.
    isIdle = moveVector_.length() < kIdleThreshold;
    isMoving_ = !isIdle;
}

// The clamp matters because the blends are unclamped: at rate 8, a frame longer than 0.125 s would
// overshoot its target. A frame of 0.02 s closes 0.16 of the gap.
float PlayerMovement::smoothFactor(float dt) const { return math::clamp(dt * tiltSmoothFactor, 0.0f, 1.0f); }

void PlayerMovement::UpdateBobAndIdle(float dt) {
    const float smooth = smoothFactor(dt);
    // Updated before the transition check, so the bob resumes at the current walking intensity.
    currentSpeedFactor = math::lerpUnclamped(currentSpeedFactor, std::min(moveVector_.length(), 1.0f), smooth);
    if (isTransitioning_) return;

    const float scale = isCrouching_ ? crouchBobModifier : 1.0f;
    // The phase advances with walking intensity, so it slows and halts with the player instead of
    // jumping when he sets off again.
    bobTimer_ += dt * bobSpeed * currentSpeedFactor;
    Vec2 target;
    if (isIdle && enableIdleAnim_) {
        target = idleSwayTarget(dt, smooth);
    } else {
        // The roll keeps the value the idle sway last gave it.
        target.y = scale * currentSpeedFactor * std::sin(bobTimer_) * bobAmount;
        // Half the vertical frequency: one sideways swing spans two vertical bobs.
        target.x = scale * currentSpeedFactor * std::sin(bobTimer_ * 0.5f) * bobAmountX;
    }
    applyCameraOffset(target, smooth);
}

// Unlike UpdateBobAndIdle, it ignores enableIdleAnim_ and leaves the bob's phase alone while the
// walking intensity drains to zero.
void PlayerMovement::ForceIdleBobState(float dt) {
    const float smooth = smoothFactor(dt);
    currentSpeedFactor = math::lerpUnclamped(currentSpeedFactor, 0.0f, smooth);
    applyCameraOffset(idleSwayTarget(dt, smooth), smooth);
}

Vec2 PlayerMovement::idleSwayTarget(float dt, float smooth) {
    idleTimer_ += dt;
    // The roll is smoothed here, whereas the returned offset is still raw and is smoothed by
    // applyCameraOffset.
    currentTiltZ_ = math::lerpUnclamped(currentTiltZ_, std::sin(idleTimer_ * idleTiltSpeed) * idleTiltAmount, smooth);
    return {std::sin(idleTimer_ * idleSwaySpeed) * idleSwayAmount, std::sin(idleTimer_ * idleBobSpeed) * idleBobAmount};
}

void PlayerMovement::applyCameraOffset(Vec2 target, float smooth) {
    currentBobOffset_ = Vec2::lerpUnclamped(currentBobOffset_, target, smooth);
    Object* cam = cameraTransform.get();
    if (!cam) return;
    const Vec3 base = isCrouching_ ? cameraCrouchPosition_ : cameraStandPosition_;
    engine::Transform& t = cam->transform();
    t.setLocalPosition(base + Vec3(currentBobOffset_.x, currentBobOffset_.y, 0));
    // Pitch and yaw are read back and kept; only the roll is replaced.
    const Vec3 euler = t.localEulerAngles();
    t.setLocalEulerAngles(Vec3(euler.x, euler.y, currentTiltZ_));
}

// ---- footsteps ----

void PlayerMovement::HandleFootsteps(float dt) {
    const auto* ctrl = controller_.get();
    if (!ctrl || !ctrl->isGrounded()) {
        // Leaving the ground fades the sound out instead of cutting it.
        shouldFadeOut_ = true;
        HandleFootstepFade(dt);
        return;
    }

    const Object* foot = footPosition.get();
    const Vec3 origin = (foot ? foot : &object())->transform().position();
    // When the ray hits nothing, the last surface and its clip stay in force.
    if (auto hit = context().system<engine::Physics>().raycast(origin, Vec3::down(), raycastDistance)) {
        const Object* ground = hit->object.get();
        const std::string_view tag = ground ? std::string_view(ground->tag()) : std::string_view();
        const auto row = std::find_if(footstepSurfaces.begin(), footstepSurfaces.end(),
                                      [&](const SurfaceAudio& s) { return s.surfaceTag == tag; });
        if (row != footstepSurfaces.end() && !row->footstepSounds.empty()) {
            // A clip is picked only when the ground changes, so the same one loops across a whole
            // stretch of one surface.
            if (tag != currentSurfaceTag_) {
                currentSurfaceTag_ = tag;
                const int pick = context().random().range(0, static_cast<int>(row->footstepSounds.size()));
                if (auto* source = footstepAudioSource.get()) source->setClip(row->footstepSounds[pick]);
            }
        } else {
            // Forgotten, so that the next known ground picks a fresh clip; the loaded clip stays.
            currentSurfaceTag_.clear();
        }
    }

    auto* source = footstepAudioSource.get();
    if (isMoving_) {
        shouldFadeOut_ = false;
        const float m = std::min(moveVector_.length(), 1.0f);
        const bool crouched = isCrouching_;
        const float lo = crouched ? crouchPitchMin : standPitchMin;
        const float hi = crouched ? crouchPitchMax : standPitchMax;
        if (source) {
            // Half a push gives 0.8 + 0.5 * 0.7 = 1.15 standing and 0.6 + 0.5 * 0.4 = 0.8
            // crouched, with the default pitches.
            source->setPitch(lo + m * (hi - lo));
            // Set on each walking frame, which also undoes a fade that was cut short by moving
            // again.
            source->setVolume(crouched ? crouchVolume : standVolume);
            if (!source->isPlaying()) source->play();
        }
    } else {
        shouldFadeOut_ = true;
    }
    HandleFootstepFade(dt);
}

void PlayerMovement::HandleFootstepFade(float dt) {
    auto* source = footstepAudioSource.get();
    if (!shouldFadeOut_ || !source || !source->isPlaying()) return;
    // At the default 5 per second, full volume takes about 0.2 s to fade.
    source->setVolume(std::max(0.0f, source->volume() - footstepFadeSpeed * dt));
    if (source->volume() <= kFootstepSilentVolume) source->stop();
}

// The source is left at volume 0; HandleFootsteps raises it again on the next walking frame. The
// fade flag is cleared because nothing is left to fade.
void PlayerMovement::StopFootstepsImmediate() {
    if (auto* source = footstepAudioSource.get(); source && source->isPlaying()) {
        source->stop();
        source->setVolume(0);
    }
    isMoving_ = false;
    shouldFadeOut_ = false;
}

}  // namespace game
