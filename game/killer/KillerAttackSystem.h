#pragma once
// The killer's strike and the player's deaths. On the killer object: every frame it decides whether the
// killer strikes (within reach, in sight, after the cooldown, and only while no protection holds); before a
// strike it forces the player out of an occupied hide spot. It runs the three deaths -- the strike and the pit
// and guillotine deaths the traps ask for -- each of which freezes the player and drives the death camera,
// and, once the camera's ground phase is over, the death outcome: the last-day ending, or the respawn of
// player and killer at the poses recorded before the first frame and the next day.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AnimatorController;
class AudioSource;
class Camera;
class CharacterController;
class Collider;
class NavMeshAgent;
class RigidBody;
}  // namespace engine

namespace game {

class CameraLookMobile;
class ChaseAI;
class CutsceneDeathEnding;
class DaySystem;
class FlashlightToggle;
class HideSpot;
class InteractionRaycast;
class Ladder;
class PlayerCameraAttack;
class PlayerMovement;
class TriggerVisibility;

/// Units: metres, seconds, degrees. Every timed part runs on scaled time.
class KillerAttackSystem : public engine::Behaviour {
public:
    /// The killer's strike, played on its animation state machine.
    static constexpr const char* kStrikeState = "Stable Sword Outward Slash";
    static constexpr const char* kIdleState = "Idle";
    /// Seconds a crouched player takes to stand before the strike goes on, and a dropped item to fall away.
    static constexpr double kStandUpWait = 0.25;
    static constexpr double kDropWait = 0.1;

    /// Which death runs.
    enum class Death { None, Strike, Pit, Guillotine };

    const char* className() const override { return "KillerAttackSystem"; }

    // ---- settings (scene-set; empty references are found before the first frame where stated) ----
    /// The player's root object; without it nothing strikes.
    engine::Ref<engine::Object> player;
    /// Found: the main camera. Its field of view is zoomed; it carries the death camera.
    engine::Ref<engine::Camera> playerCamera;
    /// Found: on the killer object.
    engine::Ref<engine::NavMeshAgent> agent;
    /// Found: on the killer object. It also carries the takedown's down state.
    engine::Ref<ChaseAI> chaseAI;
    /// Hidden during every death, shown at the respawn.
    engine::Ref<engine::Object> uiCanvas;
    /// The point the death camera turns to; the killer itself when empty.
    engine::Ref<engine::Object> killerFaceTarget;
    engine::Ref<engine::Animator> killerAnimator;
    /// Found: the first in the scene. Each death costs a day; without one deaths never end the game.
    engine::Ref<DaySystem> daySystem;
    /// Found: the first in the scene. Plays when the player dies on the last day.
    engine::Ref<CutsceneDeathEnding> deathEndingCutscene;
    /// Found: the first in the scene. The one ladder whose climb protects the player from the strike.
    engine::Ref<Ladder> ladderScript;
    /// Straight-line reach between the killer's and the player's origins.
    float attackRange = 2;
    /// From the start of one strike to the earliest start of the next.
    float attackCooldown = 5;
    /// Layers whose colliders block the line of sight; empty: nothing blocks.
    uint32_t obstacleMask = 0;
    /// Start of the sight ray; found: the killer itself.
    engine::Ref<engine::Object> attackRaycastOrigin;
    /// Height above the player's origin aimed at by the sight ray.
    float lineOfSightHeight = 1.5f;
    float cameraRotationDuration = 0.3f;
    /// Length of the zoom.
    float lockDuration = 0.5f;
    /// From the end of the zoom to the head hit, and from the hit to the fall.
    float hitDelay = 0.5f;
    float afterHitDelay = 0.3f;
    /// From the fall (or a trap death) to the start of the wait for the camera's ground phase.
    float fallDuration = 2.5f;
    /// Degrees taken off the original field of view by the zoom.
    float zoomAmount = 15;
    /// Zoom progress over normalised time; ease-in-out by default.
    std::function<float(float)> zoomCurve = [](float t) { return engine::math::easeInOut(t); };
    engine::Ref<engine::AudioSource> jumpScareAudioSource;
    engine::AudioClipRef jumpScareClip;
    /// 0..1, set on the source before the jump scare.
    float jumpScareVolume = 1;
    /// Found: in the player and its children. Its held item is dropped before a death.
    engine::Ref<InteractionRaycast> interactionRaycast;
    /// Replaced before the first frame by every hide spot of the scene.
    std::vector<engine::Ref<HideSpot>> hideSpots;
    /// Found: in the player and its children. Switched off, with its button hidden, at the respawn.
    engine::Ref<FlashlightToggle> flashlightToggle;

    // ---- operations ----
    /// A death runs.
    bool IsAttacking() const { return isAttacking; }
    Death CurrentDeath() const { return currentDeath; }
    /// Re-checks the strike's conditions (not the reach), forces the player out of occupied hide spots and
    /// starts the strike when still allowed.
    void TriggerAttack();
    /// A trap's death: ends a running death first, then starts its own; no other guard.
    void TriggerPitDeath();
    void TriggerGuillotineDeath();
    /// Ends a running strike: the look, the killer and the camera are put back, and what the freeze switched off
    /// on the player is switched on again. A trap death is not cancelled: it always runs to its end.
    void CancelAttack();
    /// Killer not down, no ladder protection, player in no safe zone, line of sight, cooldown over (reach and
    /// hiding are not asked).
    bool CanAttack();
    /// The death outcome, once the camera's ground phase is complete: on the last day the death ending (none:
    /// the game halts at time scale 0, with an error line); otherwise the respawn, then the next day.
    void OnAttackComplete();
    /// Player and killer back at their recorded poses and the world reset, all in one frame.
    void RespawnPlayerAndKiller();

    // ---- read-only state ----
    bool CanAttackFlag() const { return canAttack; }
    float CooldownTimer() const { return cooldownTimer; }
    PlayerCameraAttack* CameraAttack() const;
    engine::Vec3 PlayerSpawnPoint() const { return playerSpawnPoint; }
    engine::Vec3 KillerSpawnPoint() const { return killerSpawnPoint; }
    float OriginalFOV() const { return originalFOV; }

    void onStart() override;
    void onUpdate() override;

private:
    /// What a freeze switched off, so that a cancel can give exactly that back.
    struct FreezeRecord {
        std::vector<engine::Ref<engine::Behaviour>> behaviours;
        std::vector<engine::Ref<engine::Collider>> colliders;
        engine::Ref<engine::RigidBody> body;
        bool bodyWasKinematic = false;
        bool canvasHidden = false;
    };

    bool IsKillerDown() const;
    bool IsLadderProtecting() const;
    bool IsPlayerInSafeZone();
    bool IsPlayerHidden();
    bool HasLineOfSight();
    void RangeCheck();
    void ForceExitHideSpots();

    engine::Task KillerStrike();
    engine::Task TrapDeath(Death kind);
    void StartTrapDeath(Death kind);
    engine::Task Zoom(float duration);
    /// Holds until the death camera's ground phase is complete (at once without a death camera).
    engine::Wait GroundPhaseComplete() const;
    /// Stops the running death; restore gives the frozen player back (no trap death follows).
    void EndSequence(bool restore);
    void FreezePlayer(bool jumpScare);
    void RestoreFreeze();
    void HideUiCanvas();
    void DropHeldItem();
    void ResetKillerAnimator();
    /// newDayFollows: the next day's title takes over a timeline pause held across the reset.
    void ResetAI(bool newDayFollows);

    // ---- run-time state ----
    bool isAttacking = false;
    bool canAttack = true;
    float cooldownTimer = 0;
    Death currentDeath = Death::None;
    engine::Ref<PlayerCameraAttack> cameraAttackScript;
    engine::Vec3 playerSpawnPoint;
    engine::Quat playerSpawnRotation;
    engine::Vec3 killerSpawnPoint;
    engine::Quat killerSpawnRotation;
    /// Every hiding zone of the scene; asked only without a killer AI.
    std::vector<engine::Ref<TriggerVisibility>> hideTriggers;
    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<CameraLookMobile> cameraLookMobile;
    std::shared_ptr<const engine::AnimatorController> originalAnimatorController;
    float originalFOV = 60;
    FreezeRecord freeze;
    engine::SequenceHandle deathSequence;
    engine::SequenceHandle turnSequence;
    engine::SequenceHandle zoomSequence;
};

}  // namespace game
