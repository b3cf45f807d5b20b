#pragma once
// The death camera on the player's camera. For the killer's strike it turns the view to the killer, jolts it
// with a head hit and lets it drop away as a loose body; for the pit and the guillotine it drops at once.
// While the body lies the screen fades to black, and the end of that fade raises IsGroundPhaseComplete, on
// which every death waits. ResetCamera puts the camera back on the player. It never changes the field of view.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
class CapsuleCollider;
class Canvas;
class Image;
class RigidBody;
struct ContactNotice;
}  // namespace engine

namespace game {

class CameraLookMobile;

/// Units: degrees, seconds, metres; impulses in kilogram metres per second. Timed parts run on scaled time.
class PlayerCameraAttack : public engine::Behaviour {
public:
    const char* className() const override { return "PlayerCameraAttack"; }

    // ---- settings ----
    /// Added to the killer's position as the point the camera turns to.
    engine::Vec3 lookAtOffset;
    bool debugMode = true;
    /// Head hit: the kick (pitch down, yaw applied as its negative), its time, the partial return.
    float hitPitchAngle = 35;
    float hitYawAngle = 20;
    float hitRotationTime = 0.08f;
    float recoveryTime = 0.15f;
    /// Share of the way back to the rotation before the kick, 0..1.
    float recoveryFactor = 0.4f;
    /// Strike fall: impulses away from the killer, down, and at most this far sideways (random side).
    float hitForceBackward = 5;
    float hitForceDown = 3;
    float hitForceSideways = 2.5f;
    /// Strike fall: relative torque impulses; the roll's sign is random.
    float torquePitch = 120;
    float torqueRoll = 80;
    float pitForceDown = 8;
    float pitTorquePitch = 150;
    float pitTorqueRoll = 100;
    float guillotineForceDown = 6;
    float guillotineTorquePitch = 100;
    float guillotineTorqueRoll = 70;
    /// The falling body: kilograms, linear and angular damping, spin limit (radians per second).
    float mass = 1.5f;
    float drag = 2;
    float angularDrag = 3;
    float maxAngularVelocity = 10;
    /// From the fall to the freeze of the body and the start of the fade to black.
    float forceCompleteAfterSeconds = 5;
    float fadeToBlackDuration = 2;
    /// Set to the layers "Default" and "Ground" at creation when empty; nothing else reads it.
    uint32_t groundLayer = 0;
    /// Full-screen black image; searched at creation when empty (first image whose name holds "black").
    engine::Ref<engine::Image> fadeBlackScreen;
    engine::Ref<engine::Image> bloodScreenImage;
    float bloodFadeInDuration = 0.1f;
    engine::Ref<engine::Image> pitBloodSplashImage;
    float pitBloodSplashFadeInDuration = 0.2f;
    engine::Ref<engine::Image> guillotineBloodSplashImage;
    float guillotineBloodSplashFadeInDuration = 0.15f;
    /// Plays every sound of this component.
    engine::Ref<engine::AudioSource> hitAudioSource;
    engine::AudioClipRef hitSound;
    engine::AudioClipRef fallImpactSound;
    engine::AudioClipRef pitFallScreamSound;
    engine::AudioClipRef guillotineSliceSound;
    /// Metres per second: least contact speed for the impact sound of a strike fall.
    float minImpactVelocity = 2;
    /// Hidden at the start of every death, shown again by the reset.
    std::vector<engine::Ref<engine::Canvas>> canvasesToHide;

    // ---- operations ----
    /// The smooth lock-on, as a sequence for the caller to start and await: locks the look, hides the
    /// canvases and turns the camera to the killer over rotationDuration. Ends at once while a death shows.
    engine::Task StartCameraLockSmooth(engine::Ref<engine::Object> killer, float rotationDuration);
    /// The same lock-on without the turn: the view is set at once (not when the killer is at the camera).
    void StartCameraLock(engine::Object* killer);
    /// Starts the head hit: kick, hit sound, blood screen fade-in, partial recovery.
    void ApplyHitImpact(engine::Object* attacker);
    /// The strike fall: away from the attacker (without one, backward), down and sideways.
    void ApplyCameraPhysics(engine::Object* attacker);
    /// The pit and guillotine deaths: each locks the look, hides the canvases and falls at once. Ignored while
    /// a death is being shown.
    void StartPitDeath();
    void StartGuillotineDeath();
    bool IsGroundPhaseComplete() const { return isGroundPhaseComplete; }
    bool IsPitDeath() const { return isPitDeath; }
    bool IsGuillotineDeath() const { return isGuillotineDeath; }
    bool IsAttackActive() const { return isAttackActive; }
    /// Stops everything, removes the fall's body and collider, puts the camera back under its parent with its
    /// pose at creation, unlocks the look and clears the overlays.
    void ResetCamera();
    /// The present world and local rotation become the ones the reset restores.
    void SaveInitialRotation();

    // ---- read-only state ----
    /// The fall's body and collider while they exist, else nullptr.
    engine::RigidBody* CameraBody() const;
    engine::CapsuleCollider* CameraCollider() const;
    engine::Object* OriginalParent() const { return originalParent.get(); }

    void onCreate() override;
    void onContactBegin(const engine::ContactNotice& notice) override;

private:
    enum class Fall { Strike, Pit, Guillotine };
    void LockLook(const char* logLine);
    void ShowCanvases(bool on);
    void PlayOnce(const engine::AudioClipRef& clip);
    void ShowOverlay(engine::Ref<engine::Image> image, float fadeInSeconds);
    void StartTrapDeath(Fall kind);
    void CameraBodyFall(engine::Vec3 impulse, engine::Vec3 torque);
    float RandomRollSign();
    engine::Task HeadHit();
    engine::Task FadeIn(engine::Ref<engine::Image> image, float duration);
    engine::Task GroundPhase();
    engine::Ref<engine::Image> OverlayShown() const;
    void Log(const std::string& line) const;

    engine::Ref<engine::RigidBody> cameraRigidbody;
    engine::Ref<engine::CapsuleCollider> cameraCollider;
    engine::Ref<engine::Object> originalParent;
    engine::Vec3 originalLocalPosition;
    engine::Quat originalLocalRotation;
    engine::Vec3 originalWorldEulerAngles;
    engine::Ref<CameraLookMobile> cameraLookScript;
    engine::Ref<engine::Object> currentKiller;
    bool isAttackActive = false;
    bool isGroundPhaseComplete = false;
    bool isPitDeath = false;
    bool isGuillotineDeath = false;
    bool hasPlayedImpactEffect = false;
};

}  // namespace game
