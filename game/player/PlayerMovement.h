#pragma once
// The player's first-person body: walks a capsule controller by the move stick, crouches and stands, falls
// by its own gravity, bobs and sways the camera and plays one looping footstep sound chosen by the ground.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/CharacterController.h"
#include "game/player/SurfaceAudio.h"

namespace game {

/// On the player object (tagged "Player"), beside its character controller; the camera is a child object.
/// Units: metres, seconds, degrees; rates are per second of scaled frame time. Two freezes stop it: under
/// attack (a death) and hiding; both hold the body still and silence the footsteps. A ladder climb holds the
/// body for its animation: no gravity and no controller moves while the animation carries it.
class PlayerMovement : public engine::Behaviour {
public:
    const char* className() const override { return "PlayerMovement"; }

    // ---- settings ----
    /// Current walking speed, metres per second: the scene's value is the standing speed, taken before the
    /// first frame; crouching sets crouchSpeed here and standing puts the standing speed back.
    float moveSpeed = 55;
    /// Vertical acceleration, metres per second squared.
    float gravity = -60;
    /// Walking speed while crouched.
    float crouchSpeed = 4;
    /// Shown while standing.
    engine::Ref<engine::Object> crouch_Button;
    /// Shown while crouched.
    engine::Ref<engine::Object> stand_Button;
    /// The player camera: its local position and roll are driven here.
    engine::Ref<engine::Object> cameraTransform;
    /// Crouched capsule height as a share of the standing height.
    float crouchHeightRatio = 0.45f;
    /// Vertical camera offset when crouched.
    float cameraCrouchOffset = -2.5f;
    float bobSpeed = 5;
    float bobAmount = 0.1f;
    float bobAmountX = 0.05f;
    float crouchBobModifier = 0.5f;
    /// Radians per second.
    float idleBobSpeed = 1;
    float idleBobAmount = 0.02f;
    /// Degrees.
    float idleTiltAmount = 10;
    float idleTiltSpeed = 1.5f;
    /// Rate of every smoothing step (speed factor, offsets, roll).
    float tiltSmoothFactor = 8;
    float idleSwayAmount = 0.03f;
    float idleSwaySpeed = 1;
    /// The looping footstep source; one is added to the player object at creation when missing.
    engine::Ref<engine::AudioSource> footstepAudioSource;
    /// Origin of the ground ray; the player object itself when missing.
    engine::Ref<engine::Object> footPosition;
    float raycastDistance = 1.5f;
    /// Searched in order; the first row with the ground's tag decides.
    std::vector<SurfaceAudio> footstepSurfaces;
    float standPitchMin = 0.8f;
    float standPitchMax = 1.5f;
    float standVolume = 1;
    float crouchPitchMin = 0.6f;
    float crouchPitchMax = 1;
    float crouchVolume = 0.5f;
    /// Footstep volume lost per second while fading out.
    float footstepFadeSpeed = 5;

    // ---- public state ----
    /// Smoothed walk intensity 0..1.
    float currentSpeedFactor = 0;
    /// Stick magnitude below 0.05.
    bool isIdle = false;
    /// No bob, sway or roll reaches the camera (ladders).
    bool disableCameraBob = false;

    // ---- operations ----
    /// The move action's callback, bound when the component is created and called also while it is switched
    /// off: stores the stick value (x sideways, y forward), or (0, 0) while frozen. A non-finite value stores (0, 0).
    void InputPlayer(engine::Vec2 value);
    /// The crouch and stand buttons: stands when crouched, else crouches; nothing while frozen.
    void ToggleCrouch();
    bool IsCrouching() const { return isCrouching_; }
    /// A crouched player stands at once (any crouch transition ends where it is); nothing when standing.
    void ForceStandForAttack();
    /// The death freeze; on also clears the stick and silences the footsteps at once.
    void SetUnderAttack(bool state);
    /// Clears the death freeze, a climb's hold, the stick, the footsteps and the ground, and levels the idle
    /// roll to sway out afresh; leaves hiding, stance and fall.
    void ResetAfterRespawn();
    /// The hiding freeze; on also clears the stick and the walk and silences the footsteps at once.
    void SetHiding(bool state);
    /// A climb's hold: while on, neither gravity nor the stick moves the controller, so that the climb's
    /// animation alone moves the player; off, he stands where the animation left him, with no fall speed kept.
    void SetHeldByAnimation(bool state);

    // ---- read-only state ----
    engine::Vec2 moveVector() const { return moveVector_; }
    float currentMoveSpeed() const { return moveSpeed; }
    float standMoveSpeed() const { return standMoveSpeed_; }
    float verticalVelocity() const { return verticalVelocity_; }
    bool isTransitioning() const { return isTransitioning_; }
    bool enableIdleAnim() const { return enableIdleAnim_; }
    bool isMoving() const { return isMoving_; }
    bool isUnderAttack() const { return isUnderAttack_; }
    bool isHiding() const { return isHiding_; }
    bool isHeldByAnimation() const { return isHeldByAnimation_; }
    bool shouldFadeOut() const { return shouldFadeOut_; }
    const std::string& currentSurfaceTag() const { return currentSurfaceTag_; }
    float standHeight() const { return standHeight_; }
    float crouchHeight() const { return crouchHeight_; }
    engine::Vec3 standCenter() const { return standCenter_; }
    engine::Vec3 crouchCenter() const { return crouchCenter_; }
    engine::Vec3 cameraStandPosition() const { return cameraStandPosition_; }
    engine::Vec3 cameraCrouchPosition() const { return cameraCrouchPosition_; }
    engine::Vec2 currentBobOffset() const { return currentBobOffset_; }
    float currentTiltZ() const { return currentTiltZ_; }
    float bobTimer() const { return bobTimer_; }
    float idleTimer() const { return idleTimer_; }
    engine::CharacterController* controller() const { return controller_.get(); }

    /// Length of a crouch transition, seconds.
    static constexpr float kCrouchTransitionTime = 0.2f;
    /// Stick magnitudes below this count as idle.
    static constexpr float kIdleThreshold = 0.05f;

    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onUpdate() override;

private:
    void Crouch();
    void Stand();
    engine::Task SmoothTransition(float targetHeight, engine::Vec3 targetCenter, engine::Vec3 targetCamera);
    void showStanceButtons(bool crouched);
    void freezeFrame();
    void ApplyGravity(float dt);
    void MovePlayer(float dt);
    void UpdateBobAndIdle(float dt);
    void ForceIdleBobState(float dt);
    /// Idle sway targets and roll (the walking bob's step 5).
    engine::Vec2 idleSwayTarget(float dt, float smooth);
    /// Smooths the offset toward target and puts the camera at base + offset with the current roll.
    void applyCameraOffset(engine::Vec2 target, float smooth);
    void HandleFootsteps(float dt);
    void HandleFootstepFade(float dt);
    void StopFootstepsImmediate();
    float smoothFactor(float dt) const;

    engine::Ref<engine::CharacterController> controller_;
    engine::Vec2 moveVector_;
    float standMoveSpeed_ = 55;
    float verticalVelocity_ = 0;
    bool isCrouching_ = false;
    engine::Vec3 cameraStandPosition_;
    engine::Vec3 cameraCrouchPosition_;
    float standHeight_ = 0;
    float crouchHeight_ = 0;
    engine::Vec3 standCenter_;
    engine::Vec3 crouchCenter_;
    bool isTransitioning_ = false;
    float bobTimer_ = 0;
    float idleTimer_ = 0;
    engine::Vec2 currentBobOffset_;
    float currentTiltZ_ = 0;
    bool enableIdleAnim_ = true;
    std::string currentSurfaceTag_;
    bool isMoving_ = false;
    bool shouldFadeOut_ = false;
    bool isUnderAttack_ = false;
    bool isHiding_ = false;
    bool isHeldByAnimation_ = false;
};

}  // namespace game
