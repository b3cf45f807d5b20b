// Freezing the AI around timeline sequences, the strike notices, the stops and resets used by deaths,
// the takedown and respawns, and the chase music that swells while the killer chases the player nearby.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/killer/TriggerVisibility.h"
#include "game/world/Door.h"

namespace game {

namespace {
/// Below this the chase music counts as silent.
constexpr float kSilentVolume = 0.01f;
/// The forced fade-out: its time-out and its rate against the normal fade.
constexpr float kForcedFadeTimeout = 2;
constexpr float kForcedFadeRate = 2;
}  // namespace

// ---- timeline pause ----

void ChaseAI::PauseAIForTimeline() {
    if (isPausedByTimeline || !object().activeInHierarchy()) return;
    // A pause that comes before the first frame (a skipped intro) must not snapshot an idle, unset killer.
    SetUp();
    engine::NavMeshAgent* navAgent = agent.get();
    savedState.wasChasing = chasing;
    savedState.wasInvestigatingSound = isInvestigatingSound;
    savedState.wasPatrolling = isPatrolling;
    savedState.wasChasingHidingSpot = chasingHidingSpot;
    savedState.wasHandlingDoor = isHandlingDoor;
    savedState.wasWaitingAtPatrol = isWaitingAtPatrol;
    savedState.hadLastKnownPosition = hasLastKnownPosition;
    savedState.lastKnownPos = lastKnownPosition;
    savedState.memTimer = memoryTimer;
    savedState.soundTarget = soundInvestigationTarget;
    savedState.soundTimer = soundInvestigationTimer;
    savedState.hadArrivedAtSound = hasArrivedAtSound;
    savedState.patrolIndex = currentPatrolIndex;
    savedState.patrolWaitTimer = patrolWaitTimer;
    savedState.savedSpeed = navAgent ? navAgent->speed() : idleSpeed;
    savedState.hadPath = navAgent && navAgent->hasPath();
    savedState.destination = savedState.hadPath ? navAgent->destination() : KillerPosition();

    isPausedByTimeline = true;
    timelinePauseId = ++timelinePausesBegun;
    if (navAgent && navAgent->isOnNavMesh()) {
        navAgent->setStopped(true);
        navAgent->resetPath();
        navAgent->setVelocity(engine::Vec3::zero());
    }
    if (engine::Animator* animator = killerAnimator.get()) {
        animator->setFloat(ANIM_SPEED, 0);
        animator->setSpeed(idleAnimationSpeed);
    }
    StopChaseMusic();
}

void ChaseAI::RestoreTimelinePause(uint64_t pause) {
    if (pause == 0 || isPausedByTimeline) return;
    PauseAIForTimeline();
    if (isPausedByTimeline) timelinePauseId = pause;
}

void ChaseAI::ResumeAIFromTimeline() {
    if (!isPausedByTimeline || !object().activeInHierarchy()) return;
    isPausedByTimeline = false;
    isWaitingAtPatrol = savedState.wasWaitingAtPatrol;
    chasing = savedState.wasChasing;
    isInvestigatingSound = savedState.wasInvestigatingSound;
    isPatrolling = savedState.wasPatrolling;
    chasingHidingSpot = savedState.wasChasingHidingSpot;
    // The door flag keeps its live value: a door sequence that ended during the pause has cleared it, and
    // writing the old value back would leave the door search and the alert step waiting for good.
    lastKnownPosition = savedState.lastKnownPos;
    hasLastKnownPosition = savedState.hadLastKnownPosition;
    soundInvestigationTarget = savedState.soundTarget;
    soundInvestigationTimer = savedState.soundTimer;
    memoryTimer = savedState.memTimer;
    hasArrivedAtSound = savedState.hadArrivedAtSound;
    currentPatrolIndex = savedState.patrolIndex;
    patrolWaitTimer = savedState.patrolWaitTimer;
    if (chasing) {
        lastPlayerPositionWhenPathSet = player ? PlayerPosition() : KillerPosition();
        pathRecalcTimer = 0;
    }
    engine::NavMeshAgent* navAgent = agent.get();
    if (navAgent && navAgent->isOnNavMesh()) {
        SetAgentStopped(false);
        navAgent->setSpeed(savedState.savedSpeed);
        if (savedState.hadPath) {
            lastDestinationSet = MeshPointNear(savedState.destination);
            navAgent->setDestination(lastDestinationSet);
        }
    }
    // A mode that ended during the pause (a lost-player search that went on to patrol) is written back as
    // the snapshot's "not patrolling": a killer left with nothing to do patrols instead of standing still.
    const bool busy = chasing || isInvestigatingSound || isPatrolling || isHandlingDoor || isInvestigatingLastKnownPosition ||
                      isSearchingAfterHide || attackInProgress || IsKillerDown();
    if (!busy && patrolWhenIdle) StartPatrolling(false);
}

// ---- strike notices ----

void ChaseAI::NotifyAttackStarted() {
    // The agent is halted after the activities are stopped, so nothing done to it while they end
    // can undo the halt.
    attackInProgress = true;
    StopActivities();
    SetAgentStopped(true);
    StopChaseMusic();
}

// Unlike the timeline resume, this restores no snapshot: a chase or investigation cut off by the
// strike does not come back, and the killer patrols if patrolWhenIdle is set.
void ChaseAI::NotifyAttackEnded() {
    attackInProgress = false;
    SetAgentStopped(false);
    if (patrolWhenIdle) StartPatrolling(false);
}

// ---- stops and resets ----

void ChaseAI::StopAllActivities() {
    // The takedown follows this with ForceFadeOutChaseMusic, which needs the music still playing to fade it.
    StopActivities();
}

// The common stop behind strikes, takedowns and resets. Silencing the music is left to the
// callers, because one of them needs it to play on for a fade.
void ChaseAI::StopActivities() {
    StopLostPlayerSearch();
    EndLastKnownPositionInvestigation();
    hideSpotEntryProtected = false;
    StopChase();
    ClearSoundInvestigation();
    isPatrolling = false;
    isWaitingAtPatrol = false;
    chasingHidingSpot = false;
    pendingDoorOnPath = nullptr;
}

// Sequences are stopped first, so none can write state again after the clearing. A sequence cut
// short cannot finish its own tidying, hence the flags cleared by hand: isHandlingDoor left true,
// for example, would keep UpdateSoundInvestigation returning early.
void ChaseAI::ForceStopAllSequencesAndReset() {
    stopAllSequences();
    isHandlingDoor = false;
    doorTimer = 0;
    ClearDoorMemory();
    patrolInterruptedByDoor = false;
    searchIdleSequence = {};
    isSearchingAfterHide = false;
    pendingDoorOnPath = nullptr;
    ClearComplexPathCache();
    EndLastKnownPositionInvestigation();
    hideSpotEntryProtected = false;
    StopActivities();
    StopChaseMusic();
}

// Goes beyond ForceStopAllSequencesAndReset: it also forgets sightings, timers and the patrol
// position, searches the scene again for hiding places, and ends by choosing patrol or standing
// still.
void ChaseAI::ResetForNewDay() {
    stopAllSequences();
    StopActivities();
    StopChaseMusic();

    // Both holds are lifted directly, without the notices that normally end them, so a day that
    // ended in a sequence or a strike does not start with a frozen killer.
    isPausedByTimeline = false;
    attackInProgress = false;
    searchIdleSequence = {};
    isSearchingAfterHide = false;
    hideSpotEntryProtected = false;
    isHandlingDoor = false;
    doorTimer = 0;
    patrolInterruptedByDoor = false;
    patrolInterruptedWasInvestigating = false;

    ForgetSighting();
    lastKnownPosition = KillerPosition();

    detectionTimer = 0;
    chasePathFailureTimer = 0;
    stationaryTimer = 0;
    wasChasing = false;
    // With -1, StartPatrolling below picks a new point instead of heading back to yesterday's; in
    // fixed order that is point 0.
    currentPatrolIndex = -1;
    patrolWaitTimer = 0;
    isWaitingAtPatrol = false;

    ClearDoorMemory();
    pendingDoorOnPath = nullptr;
    doorPathCheckTimer = 0;
    lastDestinationSet = engine::Vec3::zero();
    lastPlayerPositionWhenPathSet = engine::Vec3::zero();
    pathRecalcTimer = 0;
    ClearComplexPathCache();
    EndLastKnownPositionInvestigation();

    // Both lists are emptied before they are filled, so repeated days do not pile up duplicates.
    hideSpotsCache.clear();
    for (HideSpot* spot : context().findAll<HideSpot>()) hideSpotsCache.emplace_back(spot);
    currentHideSpot = nullptr;
    killerKnowsHideSpotLocation = false;
    // Puts the last exit far in the past. At time 1 the difference is 1000, well outside a grace
    // of 2; a value of 0 would give 1 and count the player as hidden.
    lastHideExitTime = -999;
    hideTriggers.clear();
    for (TriggerVisibility* zone : context().findAll<TriggerVisibility>()) hideTriggers.emplace_back(zone);

    currentAnimatorSpeed = 0;
    // Enabling comes first, because the calls after it need a working agent.
    if (engine::NavMeshAgent* navAgent = agent.get()) {
        navAgent->setEnabled(true);
        navAgent->resetPath();
        navAgent->setVelocity(engine::Vec3::zero());
        SetAgentStopped(false);
        navAgent->setSpeed(idleSpeed);
        navAgent->setAcceleration(kAgentAcceleration);
    }
    if (engine::Animator* animator = killerAnimator.get()) {
        animator->setFloat(ANIM_SPEED, 0);
        animator->setSpeed(idleAnimationSpeed);
    }
    ApplyDifficultySettings();
    // The list is tested here as well, because StartPatrolling returns at once when it is empty
    // and the agent would stay released instead of being halted at idle speed.
    if (patrolWhenIdle && !patrolPoints.empty()) {
        StartPatrolling(false);
    } else if (engine::NavMeshAgent* navAgent = agent.get()) {
        navAgent->setSpeed(idleSpeed);
        SetAgentStopped(true);
    }
}

// ---- chase music ----

void ChaseAI::UpdateChaseMusic() {
    engine::AudioSource* music = chaseMusicSource.get();
    if (!music || !chaseMusicClip || !player) {
        if (isChaseMusicPlaying) StopChaseMusic();
        return;
    }
    const engine::Vec3 here = KillerPosition();
    const engine::Vec3 there = PlayerPosition();
    // The share of the remaining gap closed this frame. A fade speed of 2 and a frame of 0.02
    // seconds give 0.04; the clamp makes a very long frame land on the target instead of
    // overshooting it.
    const float fraction = std::clamp(context().deltaTime() * musicFadeSpeed, 0.0f, 1.0f);
    // Height is tested separately, so a player on another floor does not raise the music even when
    // the straight distance is short.
    if (chasing && std::abs(here.y - there.y) <= chaseMusicVerticalTolerance &&
        engine::Vec3::distance(here, there) <= chaseMusicStartDistance) {
        // The flag stays set during a fade-out, so a chase that resumes in time swells from the
        // current volume without restarting the clip.
        if (!isChaseMusicPlaying) {
            isChaseMusicPlaying = true;
            if (!music->isPlaying()) music->play();
        }
        currentMusicVolume += (chaseMusicVolume - currentMusicVolume) * fraction;
        music->setVolume(currentMusicVolume);
        return;
    }
    // Each frame removes only a share, so the volume nears zero without reaching it, and
    // kSilentVolume ends the fade. From 0.5 with a share of 0.04 it goes 0.48, 0.4608 and so on,
    // passing 0.01 after 96 frames.
    if (!isChaseMusicPlaying) return;
    currentMusicVolume += (0 - currentMusicVolume) * fraction;
    music->setVolume(currentMusicVolume);
    if (currentMusicVolume <= kSilentVolume) StopChaseMusic();
}

// The forced fade is stopped first, since it writes the same volume. Zeroing the stored volume
// makes the next chase start from silence.
void ChaseAI::StopChaseMusic() {
    musicFadeSequence.stop();
    musicFadeSequence = {};
    engine::AudioSource* music = chaseMusicSource.get();
    if (music && music->isPlaying()) music->stop();
    isChaseMusicPlaying = false;
    currentMusicVolume = 0;
    if (music) music->setVolume(0);
}

void ChaseAI::ResetMusicState() { StopChaseMusic(); }

// Repeated calls do not stack: a running fade is kept, and a source that is stopped and silent
// needs none.
void ChaseAI::ForceFadeOutChaseMusic() {
    const engine::AudioSource* music = chaseMusicSource.get();
    if (!music || (!music->isPlaying() && music->volume() <= kSilentVolume) || musicFadeSequence.running()) return;
    musicFadeSequence = startSequence(ForcedMusicFadeOut());
}

engine::Task ChaseAI::ForcedMusicFadeOut() {
    if (!chaseMusicSource) co_return;
    // The source is fetched again on every pass, because it may disappear while the sequence waits
    // for the next frame.
    for (float elapsed = 0;;) {
        engine::AudioSource* music = chaseMusicSource.get();
        if (!music || !(music->isPlaying() || music->volume() > kSilentVolume)) break;
        const float dt = context().deltaTime();
        currentMusicVolume += (0 - currentMusicVolume) * std::clamp(dt * musicFadeSpeed * kForcedFadeRate, 0.0f, 1.0f);
        music->setVolume(currentMusicVolume);
        // A source that keeps playing holds the loop open however quiet it gets, so the time-out
        // ends it. With frames of 0.5 seconds, 2.0 is not yet over the limit and the fifth pass,
        // at 2.5, breaks.
        elapsed += dt;
        if (elapsed > kForcedFadeTimeout) break;
        co_await engine::nextFrame();
    }
    // Stopping the music would stop this very sequence: drop the handle first, then stop the music at once.
    musicFadeSequence = {};
    StopChaseMusic();
}

}  // namespace game
