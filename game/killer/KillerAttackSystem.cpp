/*
 * Decides when the killer may strike and carries the player through a death to the respawn or the
 * ending. onUpdate runs the cooldown and RangeCheck, which leads through TriggerAttack to the
 * KillerStrike sequence; traps enter through StartTrapDeath instead. Both paths freeze the player,
 * hand the view to PlayerCameraAttack and finish in OnAttackComplete. isAttacking and currentDeath
 * say what is running, while the freeze record holds what was switched off, so that a cancelled
 * strike can be undone exactly. EndSequence breaks off a death, and RespawnPlayerAndKiller
 * rebuilds the starting state.
 */
#include "game/killer/KillerAttackSystem.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/DaySystem.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/killer/PitDeathTrigger.h"
#include "game/killer/PlayerCameraAttack.h"
#include "game/killer/SafeZone.h"
#include "game/killer/TriggerVisibility.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/FlashlightToggle.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "game/player/PlayerMovement.h"
#include "game/world/AudioZoneTrigger.h"
#include "game/world/Door.h"

namespace game {

namespace {

/// The freeze stops the player's behaviours whose class name, lower-cased, holds one of these.
bool FreezesByName(const char* className) {
    std::string lower = className;
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (const char* word : {"controller", "movement", "input", "player"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The lists are kept across frames, so they hold references that can be tested for null instead of
// bare pointers.
template <class T>
std::vector<engine::Ref<T>> RefsOf(const std::vector<T*>& all) {
    std::vector<engine::Ref<T>> out;
    out.reserve(all.size());
    for (T* t : all) out.emplace_back(t);
    return out;
}

}  // namespace

// ---- before the first frame ----

void KillerAttackSystem::onStart() {
    engine::Context& ctx = context();
    if (engine::Object* p = player.get()) {
        // The pose the player has in the scene at this moment is where each later respawn puts
        // him, so nothing may move him before this runs.
        playerSpawnPoint = p->transform().position();
        playerSpawnRotation = p->transform().rotation();
        playerMovement = engine::Ref<PlayerMovement>(p->get<PlayerMovement>());
        cameraLookMobile = engine::Ref<CameraLookMobile>(p->getInChildren<CameraLookMobile>());
    }
    killerSpawnPoint = transform().position();
    killerSpawnRotation = transform().rotation();
    // Kept so that ResetKillerAnimator can put this controller back.
    if (engine::Animator* animator = killerAnimator.get()) originalAnimatorController = animator->controller();

    if (!playerCamera) playerCamera = engine::Ref<engine::Camera>(engine::Camera::main(ctx));
    if (engine::Camera* camera = playerCamera.get()) {
        // The base for the strike's zoom and the value put back on a cancel and on a respawn.
        originalFOV = camera->fieldOfView();
        PlayerCameraAttack* death = camera->object().get<PlayerCameraAttack>();
        // Added when the scene has none, so with a camera present the death effects have their
        // component.
        if (!death) death = camera->object().add<PlayerCameraAttack>();
        cameraAttackScript = engine::Ref<PlayerCameraAttack>(death);
        // Touch look under the player is preferred; the camera's own object is the second choice.
        if (!cameraLookMobile) cameraLookMobile = engine::Ref<CameraLookMobile>(camera->object().get<CameraLookMobile>());
    }

    if (!agent) agent = engine::Ref<engine::NavMeshAgent>(object().get<engine::NavMeshAgent>());
    if (!chaseAI) chaseAI = engine::Ref<ChaseAI>(object().get<ChaseAI>());
    if (!daySystem) daySystem = engine::Ref<DaySystem>(ctx.findFirst<DaySystem>());
    if (!deathEndingCutscene) deathEndingCutscene = engine::Ref<CutsceneDeathEnding>(ctx.findFirst<CutsceneDeathEnding>());
    if (!ladderScript) ladderScript = engine::Ref<Ladder>(ctx.findFirst<Ladder>());
    if (engine::Object* p = player.get()) {
        if (!interactionRaycast) interactionRaycast = engine::Ref<InteractionRaycast>(p->getInChildren<InteractionRaycast>());
        if (!flashlightToggle) flashlightToggle = engine::Ref<FlashlightToggle>(p->getInChildren<FlashlightToggle>());
    }
    hideTriggers = RefsOf(ctx.findAll<TriggerVisibility>());
    hideSpots = RefsOf(ctx.findAll<HideSpot>());
    // With this default the sight ray starts at the killer's own position; lineOfSightHeight is
    // then added only at the player's end.
    if (!attackRaycastOrigin) attackRaycastOrigin = object().ref();
}

// ---- every frame ----

void KillerAttackSystem::onUpdate() {
    // Returns before the cooldown, which therefore stands still while the killer is down.
    if (IsKillerDown()) {
        // Only the strike ends when the killer goes down; a trap death runs to its end.
        if (isAttacking && currentDeath == Death::Strike) CancelAttack();
        return;
    }
    if (!canAttack) {
        // The cooldown also runs during a death, so canAttack may turn true before the death ends;
        // that is why isAttacking is tested separately below.
        cooldownTimer -= context().deltaTime();
        if (cooldownTimer <= 0) canAttack = true;
    }
    if (!isAttacking && canAttack) RangeCheck();
}

void KillerAttackSystem::RangeCheck() {
    engine::Object* p = player.get();
    // The protections and the distance come before the sight test, so the ray is cast only when a
    // strike is otherwise possible.
    if (!p || IsKillerDown() || IsLadderProtecting() || IsPlayerInSafeZone() || IsPlayerHidden()) return;
    if (engine::Vec3::distance(transform().position(), p->transform().position()) > attackRange) return;
    if (!HasLineOfSight()) return;
    TriggerAttack();
}

// ---- protections ----

bool KillerAttackSystem::IsKillerDown() const {
    // The takedown's state lives with the killer's AI; without one he is never down.
    const ChaseAI* ai = chaseAI.get();
    return ai && ai->IsKillerDown();
}

bool KillerAttackSystem::IsLadderProtecting() const {
    const Ladder* ladder = ladderScript.get();
    return ladder && ladder->IsPlayerProtectedFromAttack();
}

// Asks all zones through the context, so this object keeps no zone state that could go stale.
bool KillerAttackSystem::IsPlayerInSafeZone() { return SafeZone::IsPlayerInAnySafeZone(context()); }

bool KillerAttackSystem::IsPlayerHidden() {
    // With an AI present its answer is final, including the exit grace; the visibility zones count
    // only for a killer without one.
    if (const ChaseAI* ai = chaseAI.get()) return ai->IsPlayerEffectivelyHiddenToOtherSystems();
    // An empty list is searched for again on each call, so zones that appear later are still
    // found.
    if (hideTriggers.empty()) hideTriggers = RefsOf(context().findAll<TriggerVisibility>());
    return std::any_of(hideTriggers.begin(), hideTriggers.end(),
                       [](const engine::Ref<TriggerVisibility>& zone) { return zone && zone->playerHidden; });
}

bool KillerAttackSystem::HasLineOfSight() {
    const engine::Object* p = player.get();
    if (!p) return false;
    const engine::Vec3 raise = engine::Vec3::up() * lineOfSightHeight;
    const engine::Object* from = attackRaycastOrigin.get();
    const engine::Vec3 origin = from ? from->transform().position() : transform().position() + raise;
    const engine::Vec3 target = p->transform().position() + raise;
    const engine::Vec3 towards = target - origin;
    auto& physics = context().system<engine::Physics>();
    // The ray ends at the raised point on the player, so geometry behind him cannot block the
    // strike. Triggers are asked for and then skipped in the loop.
    for (const engine::RaycastHit& hit :
         physics.raycastAll(origin, towards, towards.length(), obstacleMask, engine::QueryTriggers::Collide)) {
        const engine::Collider* collider = hit.collider.get();
        const engine::Object* object = hit.object.get();
        // The player's own hierarchy never blocks. The killer's colliders are not skipped here, so
        // keeping them out is up to obstacleMask or the ray's origin.
        if (!collider || !object || object->isSelfOrDescendantOf(p) || collider->isTrigger()) continue;
        return false;
    }
    return true;
}

// Tests neither hiding nor a running death, both of which TriggerAttack checks as well, so true
// here does not promise that a strike starts.
bool KillerAttackSystem::CanAttack() {
    return !IsKillerDown() && !IsLadderProtecting() && !IsPlayerInSafeZone() && HasLineOfSight() && canAttack;
}

// ---- the strike ----

void KillerAttackSystem::TriggerAttack() {
    // The protections are checked again so that a call from elsewhere obeys them too. Distance is
    // not checked here; that belongs to RangeCheck.
    if (IsKillerDown() || isAttacking || !canAttack || IsLadderProtecting() || IsPlayerInSafeZone() || IsPlayerHidden() ||
        !HasLineOfSight())
        return;
    // A player can be inside a spot and yet not count as hidden, for instance when the AI does not
    // accept the hiding. He must be out before the freeze.
    ForceExitHideSpots();
    // Leaving a hide spot starts the killer's exit grace: the player counts as hidden for a moment after it.
    if (IsPlayerHidden() || IsPlayerInSafeZone()) return;
    // The handle is kept because EndSequence needs it to stop the strike midway.
    deathSequence = startSequence(KillerStrike());
}

void KillerAttackSystem::ForceExitHideSpots() {
    if (hideSpots.empty()) hideSpots = RefsOf(context().findAll<HideSpot>());
    engine::Object* p = player.get();
    // The list is copied: a forced exit may reach code that refills it.
    for (const engine::Ref<HideSpot>& ref : std::vector<engine::Ref<HideSpot>>(hideSpots))
        if (HideSpot* spot = ref.get(); spot && spot->IsPlayerHiding()) {
            // May go through the hub's button, so whether the player really left is read from the
            // spot afterwards.
            spot->ForceExitBeforeAttack(p);
            // A spot whose scene gave it no killer to tell, or a killer that would see the exit only at its
            // next frame: the exit grace must start with this exit (a second notice of it does nothing).
            if (ChaseAI* ai = chaseAI.get(); ai && !spot->IsPlayerHiding()) ai->NotifyPlayerExitedHideSpot(spot);
        }
}

// The strike in order: stand the player up, empty his hands, halt and turn the killer, freeze,
// turn the camera, zoom, hit, fall, outcome. CancelAttack can end it at any wait, so whatever is
// changed here must be undone in EndSequence or RestoreFreeze.
engine::Task KillerAttackSystem::KillerStrike() {
    // Marked before the first wait, so that frames passing during the waits do not start a second
    // strike.
    isAttacking = true;
    currentDeath = Death::Strike;
    canAttack = false;
    cooldownTimer = attackCooldown;

    if (PlayerMovement* movement = playerMovement.get()) {
        movement->SetUnderAttack(true);
        if (movement->IsCrouching()) {
            // The wait is spent only on a crouching player; one who stands goes straight on.
            movement->ForceStandForAttack();
            co_await engine::seconds(kStandUpWait);
        }
    }
    if (InteractionRaycast* hub = interactionRaycast.get(); hub && hub->GetHeldObject()) {
        // The item is let go before the player is frozen, with a short wait after it; empty hands
        // cost no time.
        hub->DropObject();
        co_await engine::seconds(kDropWait);
    }
    if (engine::NavMeshAgent* nav = agent.get()) {
        // The killer is halted only now, so the waits above do not stop his agent.
        nav->setStopped(true);
        nav->setVelocity(engine::Vec3::zero());
    }
    if (ChaseAI* ai = chaseAI.get()) {
        ai->NotifyAttackStarted();
        ai->chasingHidingSpot = false;
    }
    if (const engine::Object* p = player.get()) {
        // Height is dropped so that the killer turns without tilting. If both stand at the same x
        // and z no direction is left, and he keeps his rotation.
        const engine::Vec3 facing = (p->transform().position() - transform().position()).horizontal();
        if (facing.sqrLength() > 0) transform().setRotation(engine::Quat::lookRotation(facing));
    }
    FreezePlayer(true);
    HideUiCanvas();
    // Started from time zero, so a strike repeated from the same state plays in full.
    if (engine::Animator* animator = killerAnimator.get()) animator->play(kStrikeState, 0, 0);

    // Without a face target the camera turns to the killer's own object.
    engine::Object* face = killerFaceTarget ? killerFaceTarget.get() : &object();
    if (PlayerCameraAttack* camera = cameraAttackScript.get()) {
        // The turn and the zoom have handles of their own, which EndSequence stops along with the
        // outer sequence.
        turnSequence = startSequence(camera->StartCameraLockSmooth(face->ref(), cameraRotationDuration));
        co_await turnSequence;
    }
    zoomSequence = startSequence(Zoom(lockDuration));
    // The zoom is awaited, so hitDelay counts from its end. With a lockDuration of 1 and a
    // hitDelay of 0.5, the hit lands about 1.5 seconds after the camera turn.
    co_await zoomSequence;

    co_await engine::seconds(hitDelay);
    // The camera script is fetched again after each wait, because it may have gone in the
    // meantime.
    if (PlayerCameraAttack* camera = cameraAttackScript.get()) camera->ApplyHitImpact(&object());
    co_await engine::seconds(afterHitDelay);
    if (PlayerCameraAttack* camera = cameraAttackScript.get()) camera->ApplyCameraPhysics(&object());
    co_await engine::seconds(fallDuration);
    // fallDuration is thus the least time for the fall; a longer ground phase holds the outcome
    // back.
    co_await GroundPhaseComplete();
    OnAttackComplete();
}

engine::Wait KillerAttackSystem::GroundPhaseComplete() const {
    // The condition captures its own copy of the reference, not this object. A camera script that
    // is gone counts as complete, so the death cannot wait forever.
    const engine::Ref<PlayerCameraAttack> camera = cameraAttackScript;
    const auto complete = [camera] { return !camera || camera->IsGroundPhaseComplete(); };
    return engine::until(complete);
}

PlayerCameraAttack* KillerAttackSystem::CameraAttack() const { return cameraAttackScript.get(); }

engine::Task KillerAttackSystem::Zoom(float duration) {
    engine::Camera* camera = playerCamera.get();
    if (!camera) co_return;
    const engine::Ref<engine::Camera> cam = playerCamera;
    // Starts from the current view but aims at a value based on originalFOV, so a zoom begun from
    // an altered view does not add up. With 60 and a zoomAmount of 20 the target is 40, and
    // halfway without a curve the view is at 50.
    const float initial = camera->fieldOfView();
    const float target = originalFOV - zoomAmount;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += context().deltaTime();
        const float t = zoomCurve ? zoomCurve(engine::math::clamp01(elapsed / duration)) : engine::math::clamp01(elapsed / duration);
        // The curve's result is clamped, so a curve that overshoots cannot push the view beyond
        // the target.
        if (engine::Camera* c = cam.get()) c->setFieldOfView(initial + (target - initial) * engine::math::clamp01(t));
        co_await engine::nextFrame();
    }
    // Lands exactly on the target even if the curve ends below 1, and at once when the duration is
    // zero.
    if (engine::Camera* c = cam.get()) c->setFieldOfView(target);
}

// ---- trap deaths ----

void KillerAttackSystem::TriggerPitDeath() { StartTrapDeath(Death::Pit); }
// GhilotinaTrigger calls this when its active blade touches the player.
void KillerAttackSystem::TriggerGuillotineDeath() { StartTrapDeath(Death::Guillotine); }

// Trap deaths ignore the cooldown, the protections and a killer who is down, and they replace a
// death already running.
void KillerAttackSystem::StartTrapDeath(Death kind) {
    // The trap's own freeze follows at once, so the player is not given back in between.
    if (isAttacking) EndSequence(false);
    deathSequence = startSequence(TrapDeath(kind));
}

// Unlike the strike there is no wait before the freeze: the item is dropped and the player stood
// up in the same step, because the trap has already hit.
engine::Task KillerAttackSystem::TrapDeath(Death kind) {
    isAttacking = true;
    currentDeath = kind;
    canAttack = false;
    DropHeldItem();
    if (PlayerMovement* movement = playerMovement.get()) {
        movement->SetUnderAttack(true);
        if (movement->IsCrouching()) movement->ForceStandForAttack();
    }
    // No jump scare here; that sound belongs to the strike.
    FreezePlayer(false);
    HideUiCanvas();
    if (PlayerCameraAttack* camera = cameraAttackScript.get()) {
        if (kind == Death::Pit)
            camera->StartPitDeath();
        else
            camera->StartGuillotineDeath();
    }
    // Ends like the strike, with a least fall time and then the camera's own ground phase.
    co_await engine::seconds(fallDuration);
    co_await GroundPhaseComplete();
    OnAttackComplete();
}

void KillerAttackSystem::DropHeldItem() {
    if (InteractionRaycast* hub = interactionRaycast.get(); hub && hub->GetHeldObject()) hub->DropObject();
}

// ---- the freeze ----

void KillerAttackSystem::FreezePlayer(bool jumpScare) {
    // Can run twice without a restore in between, when a trap takes over from a strike. The record
    // must then still describe the player as he was before the first freeze.
    engine::Object* p = player.get();
    if (!p) return;
    if (engine::AudioSource* source = jumpScareAudioSource.get(); jumpScare && source && jumpScareClip) {
        source->setVolume(jumpScareVolume);
        source->playOneShot(jumpScareClip);
    }
    if (engine::RigidBody* body = p->get<engine::RigidBody>()) {
        // Motion is cleared while the body may still be dynamic, before it is made kinematic.
        body->setVelocity(engine::Vec3::zero());
        body->setAngularVelocity(engine::Vec3::zero());
        // Only the first freeze notes the kinematic flag; a second one would read the true set
        // below and leave the body kinematic after a restore.
        if (!freeze.body) {
            freeze.body = engine::Ref<engine::RigidBody>(body);
            freeze.bodyWasKinematic = body->isKinematic();
        }
        body->setKinematic(true);
    }
    auto switchOff = [this](engine::Collider* collider) {
        // A collider that is already off is not recorded, so a restore does not switch on
        // something the freeze never touched.
        if (!collider || !collider->enabled()) return;
        collider->setEnabled(false);
        freeze.colliders.emplace_back(collider);
    };
    switchOff(p->get<engine::CharacterController>());

    const engine::Behaviour* camera = cameraAttackScript.get();
    const engine::Behaviour* movement = playerMovement.get();
    const engine::Behaviour* look = cameraLookMobile.get();
    for (const engine::Ref<engine::Behaviour>& ref : context().behavioursIn(p)) {
        engine::Behaviour* behaviour = ref.get();
        // These three stay enabled: the camera script plays the death, while movement and look are
        // held by SetUnderAttack and lockCameraInput.
        if (!behaviour || behaviour == camera || behaviour == movement || behaviour == look) continue;
        // Behaviours that were disabled beforehand are left out of the record and so stay off
        // after a cancel.
        if (!behaviour->enabled() || !FreezesByName(behaviour->className())) continue;
        behaviour->setEnabled(false);
        freeze.behaviours.push_back(ref);
    }
    if (CameraLookMobile* lookMobile = cameraLookMobile.get()) lookMobile->lockCameraInput = true;
    for (const engine::Ref<engine::Collider>& collider : context().system<engine::Physics>().collidersIn(p))
        switchOff(collider.get());
}

void KillerAttackSystem::HideUiCanvas() {
    engine::Object* canvas = uiCanvas.get();
    // A canvas that something else had hidden is not marked, so RestoreFreeze leaves it hidden.
    if (!canvas || !canvas->activeSelf()) return;
    canvas->setActive(false);
    freeze.canvasHidden = true;
}

// Undoes exactly what the record lists, for a strike cancelled with the player still alive. The
// respawn does not use it and switches everything on instead.
void KillerAttackSystem::RestoreFreeze() {
    for (const engine::Ref<engine::Behaviour>& behaviour : freeze.behaviours)
        if (engine::Behaviour* b = behaviour.get()) b->setEnabled(true);
    for (const engine::Ref<engine::Collider>& collider : freeze.colliders)
        if (engine::Collider* c = collider.get()) c->setEnabled(true);
    if (engine::RigidBody* body = freeze.body.get()) body->setKinematic(freeze.bodyWasKinematic);
    if (engine::Object* canvas = uiCanvas.get(); canvas && freeze.canvasHidden) canvas->setActive(true);
    // A hide dropped by the death took the main controls with it.
    if (InteractionRaycast* hub = interactionRaycast.get(); hub && !hub->IsPlayerHidden()) hub->ResetHidingState();
    // Emptied so that the next freeze notes the body's state afresh.
    freeze = {};
}

// ---- cancel ----

void KillerAttackSystem::CancelAttack() {
    // Trap deaths cannot be cancelled this way, and a call with no strike running does nothing.
    if (!isAttacking || currentDeath != Death::Strike) return;
    EndSequence(true);
}

// Breaks off whatever death is running. With restore false the freeze and its record stay in place
// for the trap death that follows; otherwise the player gets his controls back.
void KillerAttackSystem::EndSequence(bool restore) {
    // All three are stopped before the resets below, so no remaining step of the zoom or turn can
    // write to the camera after it has been put back.
    deathSequence.stop();
    turnSequence.stop();
    zoomSequence.stop();
    isAttacking = false;
    currentDeath = Death::None;
    // A strike stopped during its zoom would otherwise leave the view narrowed.
    if (engine::Camera* camera = playerCamera.get()) camera->setFieldOfView(originalFOV);
    if (PlayerMovement* movement = playerMovement.get()) movement->SetUnderAttack(false);
    if (CameraLookMobile* look = cameraLookMobile.get()) look->lockCameraInput = false;
    ResetKillerAnimator();
    // A killer who is down stays still.
    if (engine::NavMeshAgent* nav = agent.get(); nav && !IsKillerDown()) nav->setStopped(false);
    ResetAI(false);
    if (PlayerCameraAttack* camera = cameraAttackScript.get()) camera->ResetCamera();
    if (restore) RestoreFreeze();
}

void KillerAttackSystem::ResetKillerAnimator() {
    engine::Animator* animator = killerAnimator.get();
    if (!animator) return;
    // Rebinding and evaluating with zero time put the default pose in place at once, not at the
    // next animation update.
    animator->rebind();
    animator->evaluate(0);
    if (const auto& controller = animator->controller())
        for (const char* speed : {"Speed", "speed"})
            if (controller->parameterIndex(speed) >= 0) animator->setFloat(speed, 0);
    if (originalAnimatorController) {
        // The controller is removed before being set, so the same one is assigned anew and a
        // swapped one is replaced.
        animator->removeController();
        animator->setController(originalAnimatorController);
    }
    // Comes last, since the controller change above would discard a state chosen earlier.
    animator->play(kIdleState, 0, 0);
}

void KillerAttackSystem::ResetAI(bool newDayFollows) {
    ChaseAI* ai = chaseAI.get();
    if (!ai) return;
    // The reset ends a timeline pause that another owner (a day's title, the grave dig) still holds, so it is
    // held again. When a new day follows, its title takes the killer over and ends the hold, and the old owner
    // (a dig still running) must not end it early: a new pause. Otherwise it stays its owner's to end.
    const uint64_t pause = ai->TimelinePauseId();
    // The pause number has to be read before this point, because the resets that follow clear it.
    ai->NotifyAttackEnded();
    ai->chasingHidingSpot = false;
    ai->ResetForNewDay();
    // A killer who is down stays down: no patrol until his own respawn.
    if (IsKillerDown()) ai->StopAllActivities();
    // Zero means that no pause was held, so there is nothing to take up again.
    if (pause == 0) return;
    if (newDayFollows) {
        ai->PauseAIForTimeline();
    } else {
        ai->RestoreTimelinePause(pause);
    }
}

// ---- the death outcome ----

void KillerAttackSystem::OnAttackComplete() {
    // Cleared before the outcome, so the ending or the new day does not find a death still marked
    // as running.
    isAttacking = false;
    currentDeath = Death::None;
    DaySystem* days = daySystem.get();
    // With maxDays at 5, a death on day 4 leads to a respawn and day 5, while a death on day 5
    // leads to the ending. Without a day system each death simply respawns the player.
    if (days && days->currentDay >= days->maxDays) {
        if (CutsceneDeathEnding* ending = deathEndingCutscene.get()) {
            ending->PlayDeathEndingCutscene();
        } else {
            context().log().error("[KillerAttackSystem] No CutsceneDeathEnding in the scene: the game stops on the last day");
            context().setTimeScale(0);
        }
        // There is no respawn on the last day: the player stays frozen and the canvas hidden while
        // the ending plays.
        return;
    }
    // The respawn comes first, so the next day starts with everyone at his spawn and the AI
    // already reset.
    RespawnPlayerAndKiller();
    if (days) days->NextDay();
}

// Rebuilds the starting state instead of undoing the freeze, so it does not depend on the record.
// The order is fixed at several points: player pose, camera, switching on, killer, then the
// physics sync and the zones that are asked about the new position.
void KillerAttackSystem::RespawnPlayerAndKiller() {
    engine::Context& ctx = context();
    if (engine::Camera* camera = playerCamera.get()) camera->setFieldOfView(originalFOV);
    if (FlashlightToggle* flashlight = flashlightToggle.get()) {
        flashlight->ForceTurnOff();
        flashlight->ShowButton(false);
    }

    engine::Object* p = player.get();
    if (p) {
        if (engine::RigidBody* body = p->get<engine::RigidBody>()) body->setKinematic(false);
        engine::CharacterController* controller = p->get<engine::CharacterController>();
        // The controller is off while the transform is set, the same way HideSpot moves the
        // player.
        if (controller) controller->setEnabled(false);
        p->transform().setPositionAndRotation(playerSpawnPoint, playerSpawnRotation);
        if (controller) controller->setEnabled(true);
    }
    // The camera goes back under the player before the player's hierarchy is switched on, so that what the
    // freeze switched off under the camera is switched on too; and after the player is posed, so that touch
    // look takes its body rotation from the spawn pose.
    if (PlayerCameraAttack* camera = cameraAttackScript.get()) camera->ResetCamera();

    if (p) {
        // Switches on everything under the player, including what was already off before the
        // death.
        for (const engine::Ref<engine::Behaviour>& behaviour : ctx.behavioursIn(p))
            if (engine::Behaviour* b = behaviour.get()) b->setEnabled(true);
        for (const engine::Ref<engine::Collider>& collider : ctx.system<engine::Physics>().collidersIn(p))
            if (engine::Collider* c = collider.get()) c->setEnabled(true);
        if (PlayerMovement* movement = playerMovement.get()) movement->ResetAfterRespawn();
        // The hub's own hiding state would otherwise outlive the death: it would never target anything again.
        if (InteractionRaycast* hub = interactionRaycast.get()) hub->ResetHidingState();
    }
    // Everything is on again, so an old record must not reach the next freeze or restore.
    freeze = {};

    // The agent is off while the killer is moved and comes back on at the spawn point, with its
    // old path and speed cleared.
    if (engine::NavMeshAgent* nav = agent.get()) nav->setEnabled(false);
    transform().setPositionAndRotation(killerSpawnPoint, killerSpawnRotation);
    ResetKillerAnimator();
    if (engine::NavMeshAgent* nav = agent.get()) {
        nav->setEnabled(true);
        // A killer who is down is put back at his spawn but not set moving.
        nav->setStopped(IsKillerDown());
        nav->resetPath();
        nav->setVelocity(engine::Vec3::zero());
    }
    // OnAttackComplete runs the next day after this when there is a day system.
    ResetAI(daySystem.alive());

    if (CameraLookMobile* look = cameraLookMobile.get()) look->lockCameraInput = false;
    // Shown whether or not the freeze was what hid it.
    if (engine::Object* canvas = uiCanvas.get()) canvas->setActive(true);

    // Searched for again, so spots added since the last search are reset as well.
    hideSpots = RefsOf(ctx.findAll<HideSpot>());
    for (const engine::Ref<HideSpot>& spot : hideSpots)
        if (HideSpot* s = spot.get()) s->ResetForNewDay();
    // The player stands at his spawn again: no ladder may still count him at its top or mid-climb.
    for (Ladder* ladder : ctx.findAll<Ladder>()) ladder->ResetForNewDay();
    for (MetalLadder* ladder : ctx.findAll<MetalLadder>()) ladder->ResetForNewDay();
    Door::ResetAllDoors(ctx);
    // Physics queries later in this frame see the player where he now stands.
    ctx.system<engine::Physics>().sync();
    // Silenced first, then started by position, because a player moved by hand gives no reliable
    // trigger notices. This needs the sync above.
    AudioZoneTrigger::ResetAllZones(ctx);
    if (p) AudioZoneTrigger::ForceTriggersAtPosition(ctx, p->transform().position());
    SafeZone::ResetAllZones(ctx);
    for (PitDeathTrigger* pit : ctx.findAll<PitDeathTrigger>()) pit->ResetTrigger();

    // No cooldown is carried over from the death: the killer may strike again as soon as range and
    // protections allow it.
    cooldownTimer = 0;
    isAttacking = false;
    canAttack = true;
    currentDeath = Death::None;
    hideTriggers = RefsOf(ctx.findAll<TriggerVisibility>());
}

}  // namespace game
