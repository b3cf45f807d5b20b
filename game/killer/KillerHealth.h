#pragma once
// The killer's takedown and timed respawn, on the killer object. One revolver hit takes him down: his AI,
// strikes and hearing stop, he plays his death animation, falls as a ragdoll, a message tells for how long he
// is out, he lies visible for a while, is hidden for the rest of the respawn time his difficulty sets, and
// comes back at the pose he had before the first frame with his AI reset.
//
// The ragdoll is made of the rigid bodies on the killer's child objects (a body on the killer object itself
// is no bone) and of the colliders on those bodies' objects; every other collider under the killer (hit
// volumes, trigger ranges) is left alone. Units: seconds, metres. Every wait is on scaled time.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "game/common/DifficultyLevel.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class Renderer;
class RigidBody;
class Text;
}  // namespace engine

namespace game {

class ChaseAI;
class KillerAttackSystem;

class KillerHealth : public engine::Behaviour {
public:
    const char* className() const override { return "KillerHealth"; }

    /// Seconds the death clip takes when the machine has no clip of deathAnimationName.
    static constexpr float kFallbackDeathClipSeconds = 1.27f;
    /// Seconds before the placed death effect is destroyed.
    static constexpr double kDeathEffectSeconds = 5;
    /// The push on the ragdoll is spread over this many physics steps.
    static constexpr int kPushSteps = 5;

    // ---- settings (scene-set) ----
    /// The takedown message; hidden before the first frame.
    engine::Ref<engine::Text> incapacitatedMessageText;
    float messageDuration = 3;
    /// How long the downed killer lies visible.
    float incapacitatedDuration = 15;
    float easyRespawnTime = 90;
    /// Also for any difficulty outside the four.
    float normalRespawnTime = 60;
    float hardRespawnTime = 30;
    float expertRespawnTime = 15;
    /// The registered template placed at the killer at the takedown (none when empty); destroyed 5 s later.
    std::string deathEffectTemplate;
    engine::AudioClipRef deathSound;
    /// Added before the first frame (not playing, fully positional) when a death sound is set.
    engine::Ref<engine::AudioSource> audioSource;
    std::string deathAnimationName = "killer_death";
    /// The ragdoll starts this long before the death clip ends.
    float ragdollActivationDelay = 0.1f;
    /// Size of the push given to the ragdoll's first body.
    float ragdollForce = 50;
    /// Linear and angular damping of the ragdoll bodies.
    float ragdollDrag = 2;
    float ragdollAngularDrag = 5;
    /// Physics steps the ragdoll is held in the animated pose before it falls.
    int transitionFrames = 3;
    /// Put the ragdoll bones on the animated pose before they fall.
    bool snapToAnimation = true;
    /// Found before the first frame on the killer object when unset.
    engine::Ref<engine::Collider> mainCollider;

    // ---- operations ----
    /// The revolver's hit: the takedown sequence starts. Ignored while down or waiting to respawn.
    void TakeDown();
    /// Down, from the takedown until the respawn.
    bool IsIncapacitated() const { return isIncapacitated; }
    /// Hidden and waiting for the respawn.
    bool IsWaitingRespawn() const { return isWaitingRespawn; }
    /// True from the takedown until the respawn.
    bool IsDead() const { return isDead; }

    // ---- read-only state ----
    bool IsRagdollActive() const { return ragdollActive; }
    /// Seconds from the end of the fall to the respawn, from the difficulty in force at the last takedown.
    float CurrentTotalRespawnTime() const { return currentTotalRespawnTime; }
    /// The message of a difficulty; fixed texts that do not follow the scene's respawn times.
    static const char* MessageFor(DifficultyLevel difficulty);
    /// The bones' objects, in the order found.
    std::vector<engine::Object*> RagdollBones() const;

protected:
    void onStart() override;

private:
    DifficultyLevel PresentDifficulty() const;
    void SetRespawnTimeFromDifficulty();
    void SetRagdollState(bool on);
    /// Switches the killer's systems off at the takedown: strike, agent, AI, main collider.
    void SwitchSystemsOff();
    void ShowMessage();
    void Hide();
    void Respawn();
    void SetMainCollider(bool on);
    void SetRagdollColliders(bool on);
    void ReportDown();

    engine::Task TakedownSequence();
    engine::Task Ragdoll();
    engine::Task Push(engine::Ref<engine::RigidBody> body, engine::Vec3 force);
    engine::Task HideMessageLater(float delay);

    // ---- run-time state ----
    engine::Ref<ChaseAI> chaseAI;
    engine::Ref<KillerAttackSystem> attackSystem;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::RigidBody>> ragdollRigidbodies;
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;
    std::vector<engine::Ref<engine::Renderer>> allRenderers;
    engine::Vec3 startPosition;
    engine::Quat startRotation;
    bool isIncapacitated = false;
    bool isWaitingRespawn = false;
    bool ragdollActive = false;
    bool isDead = false;
    bool originalCanInvestigateSounds = true;
    struct Bone {
        engine::Ref<engine::Object> object;
        engine::Vec3 localPosition;
        engine::Quat localRotation;
    };
    std::vector<Bone> ragdollBones;
    /// Seconds of the clip named deathAnimationName; negative when there is none.
    float deathClipLength = -1;
    float currentTotalRespawnTime = 60;
    engine::SequenceHandle takedownSequence;
    engine::SequenceHandle messageSequence;
};

}  // namespace game
