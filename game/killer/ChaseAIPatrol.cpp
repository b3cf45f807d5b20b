// Patrol of the route's points, and killer alerts: the noises raised anywhere in the level that the killer
// walks to, waits at, or gives up on when they prove unreachable.
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/killer/ChaseAI.h"

namespace game {

// ---- killer alerts ----

void ChaseAI::InvestigateSound(engine::Vec3 soundPosition) {
    // A refused alert changes no state, so a walk to an earlier noise goes on.
    if (!canInvestigateSounds || IsKillerDown()) return;
    if (chasing) {
        // A noise never pulls the killer off a player it can see. Once sight is lost the chase
        // gives way to the noise, and the sighting is forgotten with it.
        if (CanSeePlayer()) return;
        StopChase();
        ForgetSighting();
    }
    // A second noise overwrites the first: new target, full wait, fresh progress and path tests.
    soundInvestigationTarget = soundPosition;
    soundInvestigationTimer = soundInvestigationDuration;
    hasArrivedAtSound = false;
    soundProgressTimer = 0;
    lastSoundInvestigationPosition = KillerPosition();
    soundPathChecked = false;
    if (isPatrolling) {
        isPatrolling = false;
        isWaitingAtPatrol = false;
    }
    EndLastKnownPositionInvestigation();
    isInvestigatingSound = true;
    ContinueSoundInvestigation();
}

// Also releases the agent, which a patrol wait or an earlier arrival may have left stopped.
void ChaseAI::ContinueSoundInvestigation() {
    if (!isInvestigatingSound) return;
    engine::NavMeshAgent* navAgent = Agent();
    if (!navAgent) return;
    navAgent->setSpeed(currentSoundInvestigationSpeed);
    SetAgentStopped(false);
    navAgent->setDestination(MeshPointNear(soundInvestigationTarget));
}

// Runs in three steps: judge the path once, walk until near or stuck, then wait out the timer. The
// timer does not fall during the walk, so a distant noise gets the same wait as a close one.
void ChaseAI::UpdateSoundInvestigation() {
    engine::NavMeshAgent* navAgent = Agent();
    if (!isInvestigatingSound || isHandlingDoor || !navAgent) return;
    const engine::Vec3 here = KillerPosition();
    const float dt = context().deltaTime();
    // Giving up counts as arriving, but with the blocked wait in place of the full one. The
    // countdown starts on the next call.
    auto blocked = [&] {
        hasArrivedAtSound = true;
        SetAgentStopped(true);
        soundProgressTimer = 0;
        soundInvestigationTimer = soundBlockedWaitDuration;
    };

    // Only an invalid path is rejected here. Any other path that stops short of the noise is left
    // to the progress time-out below.
    if (!soundPathChecked && !navAgent->pathPending()) {
        soundPathChecked = true;
        if (navAgent->pathStatus() == engine::NavPathStatus::Invalid) {
            blocked();
            return;
        }
    }
    if (!hasArrivedAtSound) {
        if (navAgent->pathPending()) {
            lastSoundInvestigationPosition = here;
            soundProgressTimer = 0;
        } else if (engine::Vec3::distance(here, lastSoundInvestigationPosition) >= soundProgressThreshold) {
            // The mark moves only when the threshold is reached, so slow steps add up: with a
            // threshold of 0.5, steps of 0.2 reset the timer on the third, at 0.6.
            lastSoundInvestigationPosition = here;
            soundProgressTimer = 0;
        } else {
            soundProgressTimer += dt;
            if (soundProgressTimer >= soundUnreachableTimeout) {
                blocked();
                return;
            }
        }
        const bool nearAlert = engine::Vec3::distance(here, soundInvestigationTarget) <= soundArrivalRadius;
        // Covers a noise farther from the mesh than the arrival radius: the agent ends at the
        // nearest mesh point and would otherwise wait for the time-out.
        const bool pathDone = !navAgent->pathPending() && !navAgent->hasPath() &&
                              navAgent->remainingDistance() <= navAgent->stoppingDistance() + kArrivalSlack;
        if (!nearAlert && !pathDone) return;
        hasArrivedAtSound = true;
        SetAgentStopped(true);
        soundProgressTimer = 0;
    }
    soundInvestigationTimer -= dt;
    if (soundInvestigationTimer <= 0) {
        isInvestigatingSound = false;
        hasArrivedAtSound = false;
        soundPathChecked = false;
        soundInvestigationTimer = 0;
        soundProgressTimer = 0;
        // Without idle patrol the killer stays stopped where it waited.
        if (patrolWhenIdle) StartPatrolling(false);
    }
}

// ---- patrol ----

const engine::Object* ChaseAI::PatrolPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(patrolPoints.size())) return nullptr;
    return patrolPoints[static_cast<size_t>(i)].get();
}

// An empty route returns before any flag changes. The argument is ignored: a valid index is always
// kept, so the killer returns to the point it was heading for.
void ChaseAI::StartPatrolling(bool /*resetIndexIfNeeded*/) {
    if (patrolPoints.empty()) return;
    chasing = false;
    isInvestigatingSound = false;
    isPatrolling = true;
    EndLastKnownPositionInvestigation();
    engine::NavMeshAgent* navAgent = Agent();
    if (navAgent) navAgent->setSpeed(patrolSpeed);
    SetAgentStopped(false);
    isWaitingAtPatrol = false;
    // The destination saved at the door is used once, and the patrol index stays as it was.
    if (patrolInterruptedByDoor) {
        patrolInterruptedByDoor = false;
        if (navAgent) navAgent->setDestination(patrolInterruptedDestination);
        return;
    }
    if (currentPatrolIndex < 0) {
        GoToNextPatrolPoint();
        return;
    }
    if (const engine::Object* point = PatrolPoint(currentPatrolIndex)) {
        if (navAgent) navAgent->setDestination(point->transform().position());
    } else {
        GoToNextPatrolPoint();
    }
}

void ChaseAI::GoToNextPatrolPoint() {
    if (patrolPoints.empty()) return;
    const int count = static_cast<int>(patrolPoints.size());
    // In order, an index of -1 leads to point 0, and with three points 2 wraps to 0. A random draw
    // may repeat the current point.
    currentPatrolIndex = randomPatrolOrder ? context().random().range(0, count) : (currentPatrolIndex + 1) % count;
    const engine::Object* point = PatrolPoint(currentPatrolIndex);
    engine::NavMeshAgent* navAgent = Agent();
    if (point && navAgent) navAgent->setDestination(point->transform().position());
}

void ChaseAI::UpdatePatrol() {
    engine::NavMeshAgent* navAgent = Agent();
    // While a path is pending, the remaining distance can't yet tell whether the new point is
    // reached.
    if (patrolPoints.empty() || !navAgent || navAgent->pathPending()) return;
    if (navAgent->remainingDistance() > navAgent->stoppingDistance() + kArrivalSlack) return;
    if (!isWaitingAtPatrol) {
        patrolWaitTimer = 0;
        isWaitingAtPatrol = true;
        SetAgentStopped(true);
        return;
    }
    // The arrival call adds no time: with a wait of 2 and frames of 0.5, the killer leaves on the
    // fourth call after it.
    patrolWaitTimer += context().deltaTime();
    if (patrolWaitTimer >= patrolWaitTime) {
        isWaitingAtPatrol = false;
        SetAgentStopped(false);
        GoToNextPatrolPoint();
    }
}

}  // namespace game
