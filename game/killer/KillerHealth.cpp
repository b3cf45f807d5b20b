/*
 * Takes the killer out of play for a time and brings him back. At start it gathers the components,
 * bones and poses that the later steps work on, and puts the ragdoll to rest. TakeDown starts one
 * sequence that stops AI and agent, plays the death animation, hands the skeleton to physics,
 * shows a message, hides the body and finally respawns him at his starting pose. Two flags, down
 * and waiting for respawn, block a second takedown and are passed to ChaseAI whenever they change,
 * so the AI's view follows this class.
 */
#include "game/killer/KillerHealth.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/flow/DifficultyManager.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerAttackSystem.h"

namespace game {

// ---- before the first frame ----

void KillerHealth::onStart() {
    engine::Object& killer = object();
    chaseAI = engine::Ref<ChaseAI>(killer.get<ChaseAI>());
    attackSystem = engine::Ref<KillerAttackSystem>(killer.get<KillerAttackSystem>());
    agent = engine::Ref<engine::NavMeshAgent>(killer.get<engine::NavMeshAgent>());
    animator = engine::Ref<engine::Animator>(killer.getInChildren<engine::Animator>(true));
    for (engine::Renderer* renderer : killer.getAllInChildren<engine::Renderer>(true)) allRenderers.emplace_back(renderer);
    // A collider set beforehand is kept; otherwise the first one found on the killer object
    // serves. It must be settled before the bones are gathered, because the loop below leaves it
    // out of the ragdoll's colliders.
    if (!mainCollider) mainCollider = engine::Ref<engine::Collider>(killer.get<engine::Collider>());

    // The bones are the bodies under the killer; their colliders are the ones on the bones' own objects, so a
    // hit volume or a hearing range elsewhere on the figure keeps working.
    for (engine::RigidBody* body : killer.getAllInChildren<engine::RigidBody>(true)) {
        // The killer's own body is not a bone: the ragdoll switches must not make it fall, nor the
        // respawn treat it as part of the skeleton.
        if (&body->object() == &killer) continue;
        ragdollRigidbodies.emplace_back(body);
        engine::Object& bone = body->object();
        // Local poses are kept, so the respawn can rebuild the skeleton relative to its parents
        // after the root has been moved.
        ragdollBones.push_back({bone.ref(), bone.transform().localPosition(), bone.transform().localRotation()});
        for (engine::Collider* collider : bone.getAll<engine::Collider>())
            if (collider != mainCollider.get()) ragdollColliders.emplace_back(collider);
    }

    if (engine::Animator* machine = animator.get(); machine && !deathAnimationName.empty())
        for (const engine::AnimClip& clip : machine->clips())
            if (clip.name == deathAnimationName) {
                deathClipLength = clip.length;
                break;
            }

    // This pose is where every respawn puts him, wherever he was taken down.
    startPosition = transform().position();
    startRotation = transform().rotation();
    if (engine::Text* text = incapacitatedMessageText.get()) text->object().setActive(false);
    if (!audioSource && deathSound) {
        auto* source = killer.add<engine::AudioSource>();
        source->setPlayOnCreate(false);
        source->setSpatialBlend(1);
        audioSource = engine::Ref<engine::AudioSource>(source);
    }
    // Remembered because the takedown switches the AI's hearing off; the respawn gives back this
    // value rather than simply true.
    if (const ChaseAI* ai = chaseAI.get()) originalCanInvestigateSounds = ai->canInvestigateSounds;
    // Needs the collider and bone lists filled above: bodies become kinematic, bone colliders go
    // off, and the animator drives the skeleton.
    SetRagdollState(false);
    SetRespawnTimeFromDifficulty();
}

// ---- difficulty ----

DifficultyLevel KillerHealth::PresentDifficulty() const {
    // The difficulty manager decides when there is one, then the AI's own setting; with neither,
    // Easy applies.
    if (const DifficultyManager* holder = DifficultyManager::Instance(context())) return holder->GetDifficulty();
    if (const ChaseAI* ai = chaseAI.get()) return ai->currentDifficulty;
    return DifficultyLevel::Easy;
}

// Runs at start and again at each takedown, so a difficulty changed in between counts for the next
// one. Without an AI the total stays as it was.
void KillerHealth::SetRespawnTimeFromDifficulty() {
    if (!chaseAI) return;
    switch (PresentDifficulty()) {
        case DifficultyLevel::Easy: currentTotalRespawnTime = easyRespawnTime; break;
        case DifficultyLevel::Hard: currentTotalRespawnTime = hardRespawnTime; break;
        case DifficultyLevel::Expert: currentTotalRespawnTime = expertRespawnTime; break;
        default: currentTotalRespawnTime = normalRespawnTime; break;
    }
}

// The durations are written into the texts, not read from the respawn times, so a changed time
// needs its text changed here too.
const char* KillerHealth::MessageFor(DifficultyLevel difficulty) {
    switch (difficulty) {
        case DifficultyLevel::Easy: return "Hollowmaw is incapacitated for 1 minute 30 seconds";
        case DifficultyLevel::Hard: return "Hollowmaw is incapacitated for 30 seconds";
        case DifficultyLevel::Expert: return "Hollowmaw is incapacitated for 15 seconds";
        default: return "Hollowmaw is incapacitated for 1 minute";
    }
}

// ---- the ragdoll ----

void KillerHealth::SetRagdollState(bool on) {
    // Main collider and animator are on exactly when the ragdoll is off, so physics and animation
    // do not both move the bones.
    ragdollActive = on;
    SetMainCollider(!on);
    for (const engine::Ref<engine::RigidBody>& ref : ragdollRigidbodies) {
        engine::RigidBody* body = ref.get();
        if (!body) continue;
        body->setKinematic(!on);
        body->setUseGravity(on);
        if (on) {
            body->setLinearDamping(ragdollDrag);
            body->setAngularDamping(ragdollAngularDrag);
        } else {
            body->setVelocity(engine::Vec3::zero());
            body->setAngularVelocity(engine::Vec3::zero());
        }
    }
    SetRagdollColliders(on);
    if (engine::Animator* machine = animator.get()) machine->setEnabled(!on);
}

void KillerHealth::SetMainCollider(bool on) {
    if (engine::Collider* collider = mainCollider.get()) collider->setEnabled(on);
}

void KillerHealth::SetRagdollColliders(bool on) {
    for (const engine::Ref<engine::Collider>& ref : ragdollColliders)
        if (engine::Collider* collider = ref.get()) collider->setEnabled(on);
}

std::vector<engine::Object*> KillerHealth::RagdollBones() const {
    std::vector<engine::Object*> out;
    for (const Bone& bone : ragdollBones)
        if (engine::Object* o = bone.object.get()) out.push_back(o);
    return out;
}

// ---- the takedown ----

void KillerHealth::TakeDown() {
    // A takedown while he is already down or hidden is ignored, so neither the effect, the sound
    // nor the sequence starts twice.
    if (isIncapacitated || isWaitingRespawn) return;
    SetRespawnTimeFromDifficulty();
    if (!deathEffectTemplate.empty())
        if (engine::Object* effect = context().instantiate(deathEffectTemplate, transform().position(), engine::Quat::identity()))
            context().destroy(effect, kDeathEffectSeconds);
    if (engine::AudioSource* source = audioSource.get(); source && deathSound) source->playOneShot(deathSound);
    takedownSequence = startSequence(TakedownSequence());
}

void KillerHealth::ReportDown() {
    if (ChaseAI* ai = chaseAI.get()) ai->SetKillerDown(isIncapacitated, isWaitingRespawn);
}

void KillerHealth::SwitchSystemsOff() {
    // A strike is cancelled first: its restore resets the AI and would otherwise release the agent and start a
    // patrol after they were stopped. Being down already, the restore leaves him still.
    if (KillerAttackSystem* strike = attackSystem.get(); strike && strike->IsAttacking()) strike->CancelAttack();
    if (engine::NavMeshAgent* nav = agent.get(); nav && nav->isLive()) {
        nav->setStopped(true);
        nav->resetPath();
        nav->setVelocity(engine::Vec3::zero());
    }
    if (ChaseAI* ai = chaseAI.get()) {
        ai->StopAllActivities();
        ai->ForceFadeOutChaseMusic();
        ai->canInvestigateSounds = false;
    }
    SetMainCollider(false);
}

engine::Task KillerHealth::TakedownSequence() {
    isIncapacitated = true;
    isDead = true;
    // The AI must know he is down before the systems go off, because cancelling a strike there
    // relies on it.
    ReportDown();
    SwitchSystemsOff();

    if (engine::Animator* machine = animator.get(); machine && !deathAnimationName.empty()) {
        machine->setEnabled(true);
        machine->play(deathAnimationName, 0, 0);
        // The ragdoll takes over ragdollActivationDelay seconds before the clip ends: a 2 s clip
        // with a delay of 0.3 waits 1.7 s. A clip shorter than the delay still gets 0.1 s, and a
        // negative length means the fallback is used.
        const float clip = deathClipLength >= 0 ? deathClipLength : kFallbackDeathClipSeconds;
        co_await engine::seconds(std::max(0.1f, clip - ragdollActivationDelay));
    }
    co_await startSequence(Ragdoll());

    ShowMessage();
    co_await engine::seconds(incapacitatedDuration);
    Hide();
    // The total counts from the message, not from the hit, and includes the time the body lies
    // visible. With a total of 30 and 10 visible, he is hidden for 20 s; with 15 and 20, the
    // difference is -5 and he respawns on the next frame.
    const double hidden = currentTotalRespawnTime - incapacitatedDuration;
    if (hidden > 0)
        co_await engine::seconds(hidden);
    else
        co_await engine::nextFrame();
    Respawn();
}

engine::Task KillerHealth::Ragdoll() {
    struct Pose {
        engine::Ref<engine::Object> bone;
        engine::Vec3 position;
        engine::Quat rotation;
    };
    std::vector<Pose> poses;
    // Brings the bones to the animation's present pose without advancing it, so that the world
    // poses recorded next are the ones to fall from.
    if (engine::Animator* machine = animator.get()) machine->evaluate(0);
    for (const Bone& bone : ragdollBones)
        if (engine::Object* o = bone.object.get()) poses.push_back({bone.object, o->transform().position(), o->transform().rotation()});

    if (engine::Animator* machine = animator.get()) machine->setEnabled(false);
    for (const engine::Ref<engine::RigidBody>& ref : ragdollRigidbodies)
        if (engine::RigidBody* body = ref.get()) {
            // Bodies stay kinematic while the colliders come on and the bones are set, and through
            // the physics steps waited below, so nothing moves before the release.
            body->setKinematic(true);
            body->setUseGravity(false);
        }
    SetRagdollColliders(true);
    SetMainCollider(false);
    if (snapToAnimation)
        for (const Pose& pose : poses)
            if (engine::Object* o = pose.bone.get()) o->transform().setPositionAndRotation(pose.position, pose.rotation);

    for (int i = 0; i < transitionFrames; ++i) co_await engine::nextPhysicsStep();

    for (const engine::Ref<engine::RigidBody>& ref : ragdollRigidbodies)
        if (engine::RigidBody* body = ref.get()) {
            body->setLinearDamping(ragdollDrag);
            body->setAngularDamping(ragdollAngularDrag);
            body->setKinematic(false);
            body->setUseGravity(true);
            // The fall starts from rest; the only impulse of its own is the push that follows.
            body->setVelocity(engine::Vec3::zero());
            body->setAngularVelocity(engine::Vec3::zero());
        }
    ragdollActive = true;
    co_await engine::seconds(0.1);

    if (ragdollForce > 0 && !ragdollRigidbodies.empty() && ragdollRigidbodies.front()) {
        // Backward with a little lift: facing (0, 0, 1) gives (0, 0.3, -1), normalised to about
        // (0, 0.29, -0.96). Only the first body found is pushed.
        const engine::Vec3 direction = (engine::Vec3::up() * 0.3f - transform().forward()).normalised();
        // The push runs on by itself; the fall does not wait for it.
        startSequence(Push(ragdollRigidbodies.front(), direction * ragdollForce));
    }
}

engine::Task KillerHealth::Push(engine::Ref<engine::RigidBody> body, engine::Vec3 force) {
    for (int i = 0; i < kPushSteps; ++i) {
        engine::RigidBody* b = body.get();
        // Ends the push early once the body is gone or has been made kinematic again by hiding or
        // respawning.
        if (!b || b->isKinematic()) co_return;
        // Each physics step applies an equal share, so the shares add up to the given force.
        b->addForce(force / static_cast<float>(kPushSteps), engine::ForceMode::Force);
        co_await engine::nextPhysicsStep();
    }
}

// ---- message, hiding and respawn ----

void KillerHealth::ShowMessage() {
    engine::Text* text = incapacitatedMessageText.get();
    if (!text) return;
    text->setText(MessageFor(PresentDifficulty()));
    text->object().setActive(true);
    // An older timer still running would hide the new message too early.
    messageSequence.stop();
    messageSequence = startSequence(HideMessageLater(messageDuration));
}

engine::Task KillerHealth::HideMessageLater(float delay) {
    co_await engine::seconds(delay);
    if (engine::Text* text = incapacitatedMessageText.get()) text->object().setActive(false);
}

void KillerHealth::Hide() {
    for (const engine::Ref<engine::Renderer>& ref : allRenderers)
        if (engine::Renderer* renderer = ref.get()) renderer->setEnabled(false);
    SetRagdollColliders(false);
    SetMainCollider(false);
    // Without their colliders the bones would fall through the floor for the rest of the wait.
    for (const engine::Ref<engine::RigidBody>& ref : ragdollRigidbodies)
        if (engine::RigidBody* body = ref.get()) body->setKinematic(true);
    // The down flag stays set as well, so both hold until the respawn clears them together.
    isWaitingRespawn = true;
    ReportDown();
}

void KillerHealth::Respawn() {
    // The bodies must be kinematic before the bones are put back, or physics would go on moving
    // them.
    SetRagdollState(false);

    engine::NavMeshAgent* nav = agent.get();
    // The agent is off while the root is moved, then switched on and warped to the same point, so
    // it does not carry on from where he fell.
    if (nav) nav->setEnabled(false);
    transform().setPositionAndRotation(startPosition, startRotation);
    for (const Bone& bone : ragdollBones)
        if (engine::Object* o = bone.object.get()) {
            o->transform().setLocalPosition(bone.localPosition);
            o->transform().setLocalRotation(bone.localRotation);
        }

    for (const engine::Ref<engine::Renderer>& ref : allRenderers)
        if (engine::Renderer* renderer = ref.get()) renderer->setEnabled(true);
    SetMainCollider(true);
    if (engine::Animator* machine = animator.get()) {
        machine->setEnabled(true);
        // Drops what is left of the death animation; evaluating at once poses the skeleton before
        // it is next seen.
        machine->rebind();
        machine->evaluate(0);
    }

    if (nav) {
        nav->setEnabled(true);
        nav->warp(startPosition);
        nav->setStopped(false);
    }

    // The reset would end a timeline pause that another owner (a day's title, the grave dig) still holds:
    // it is put back as the same pause, which its owner ends.
    ChaseAI* ai = chaseAI.get();
    // Read before the reset, which would end the pause and lose its id.
    const uint64_t pause = ai ? ai->TimelinePauseId() : 0;
    if (ai) {
        ai->canInvestigateSounds = originalCanInvestigateSounds;
        ai->ResetForNewDay();
        ai->ResetMusicState();
    }
    // Cleared after the AI's reset, so the reset still runs with him reported as down; only then
    // is he reported up and the pause put back.
    isIncapacitated = false;
    isWaitingRespawn = false;
    isDead = false;
    ReportDown();
    if (ai) ai->RestoreTimelinePause(pause);
}

}  // namespace game
