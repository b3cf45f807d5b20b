// The chase: starting and ending it, re-aiming the path at a moving player without recomputing it every
// frame, the memory of a sighting, giving up, the hide spot reactions, and the two searches for a player
// the killer has lost (the last known position investigation and the lost-player search).
#include <cmath>

#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"

namespace game {

namespace {
/// A path whose corners run longer than this times the straight distance counts as complex.
constexpr float kComplexPathRatio = 1.4f;
/// A fresh complex target this close to the last destination is not sent again.
constexpr float kComplexTargetTolerance = 1.5f;
/// A fresh simple target this close to the last destination is not sent again.
constexpr float kSimpleTargetTolerance = 0.5f;
// Factor on the chase speed while the player is within aggressiveDistanceThreshold: the easy
// preset's 30 m/s becomes 36.
constexpr float kChaseBoost = 1.2f;
// Factor on the chase speed when a rush at a hide spot starts: 30 m/s becomes 33.
constexpr float kHidingSpotRushBoost = 1.1f;
/// The last known position investigation neither arrives nor times out before this.
constexpr float kInvestigateMinTime = 1.5f;
}  // namespace

// ---- starting and ending ----

void ChaseAI::StartChase(engine::Vec3 target) {
    // Both searches end even when a chase already runs, since each would steer the same agent.
    // Past the chasing test everything is for a new chase only: a running one keeps its path and
    // timers and is re-aimed by SmartUpdateChasePath.
    StopLostPlayerSearch();
    EndLastKnownPositionInvestigation();
    hideSpotEntryProtected = false;
    if (chasing) return;
    isPatrolling = false;
    isInvestigatingSound = false;
    isWaitingAtPatrol = false;
    chasing = true;
    engine::NavMeshAgent* navAgent = Agent();
    if (navAgent) {
        navAgent->setSpeed(currentChaseSpeed);
        navAgent->setAcceleration(kAgentAcceleration);
    }
    SetAgentStopped(false);
    // Makes the first CheckIfPlayerUnreachable of this chase record a new reference position
    // instead of comparing with one from an earlier chase.
    wasChasing = false;
    stationaryTimer = 0;
    pendingDoorOnPath = nullptr;
    doorPathCheckTimer = 0;
    chasePathFailureTimer = 0;
    ClearComplexPathCache();
    pathRecalcTimer = 0;
    // Two values are kept on purpose: the raw aim, to measure how far the player has moved since,
    // and the mesh point, to tell whether a new destination differs from the one the agent has.
    lastPlayerPositionWhenPathSet = target;
    lastDestinationSet = MeshPointNear(target);
    if (navAgent) navAgent->setDestination(lastDestinationSet);
}

// Ends the chase but picks no next mode and keeps the memory of the sighting, so callers can still
// test hasLastKnownPosition afterwards. The agent is left stopped without a path; whatever mode
// follows must release it.
void ChaseAI::StopChase() {
    if (!chasing) return;
    chasing = false;
    chasingHidingSpot = false;
    if (engine::NavMeshAgent* navAgent = Agent()) {
        navAgent->setSpeed(idleSpeed);
        SetAgentStopped(true);
        navAgent->resetPath();
        navAgent->setAcceleration(kAgentAcceleration);
    }
    chasePathFailureTimer = 0;
    wasChasing = false;
    stationaryTimer = 0;
    pendingDoorOnPath = nullptr;
    lastDestinationSet = engine::Vec3::zero();
    pathRecalcTimer = 0;
    ClearComplexPathCache();
}

void ChaseAI::ClearComplexPathCache() {
    hasComplexPathCached = false;
    complexPathAge = 0;
}

// ---- detection ----

void ChaseAI::QuickForwardCheck() {
    // Only ever starts or refreshes a chase. A miss changes nothing, so losing the player is left
    // to HandleDetectionAndChase.
    if (!QuickConeSees()) return;
    NoteSighting();
    StartChase(PlayerPosition());
}

void ChaseAI::HandleDetectionAndChase() {
    if (IsPlayerEffectivelyHiddenForAI()) {
        StopChase();
        return;
    }
    if (!player) return;
    if (CanSeePlayer()) {
        NoteSighting();
        EndLastKnownPositionInvestigation();
        StopLostPlayerSearch();
        ClearSoundInvestigation();
        isPatrolling = false;
        isWaitingAtPatrol = false;
        if (!chasing) StartChase(PlayerPosition());
        return;
    }
    // Unseen but still remembered: the killer heads for the remembered place. An investigation
    // already walking there is not turned back into a chase.
    if (hasLastKnownPosition) {
        if (!chasing && !isInvestigatingLastKnownPosition) StartChase(lastKnownPosition);
        return;
    }
    if (!chasing) return;
    // The memory has run out during a chase. Forgetting a sighting leaves the position in place,
    // so the search can still go there; a zero position, as OnPlayerHidden writes it, means there
    // is none, and the killer searches where he stands.
    const engine::Vec3 searchPoint = lastKnownPosition == engine::Vec3::zero() ? KillerPosition() : lastKnownPosition;
    // Must come before the search starts, because it stops the agent and clears its path, which
    // the search then releases and sets anew.
    StopChase();
    if (isInvestigatingSound) {
        ContinueSoundInvestigation();
    } else if (!isSearchingAfterHide) {
        StopLostPlayerSearch();
        searchIdleSequence = startSequence(SearchThenIdleThenPatrol(searchPoint));
    }
}

// ---- the chase step ----

void ChaseAI::UpdateChaseStep() {
    const float dt = context().deltaTime();
    doorPathCheckTimer += dt;
    if (doorPathCheckTimer >= doorPathCheckRate) {
        doorPathCheckTimer = 0;
        CheckForDoorOnPath();
    }
    SmartUpdateChasePath();
    // The path update can end the chase and start an investigation or patrol. Without this return
    // the failure timers below would judge that new mode's path.
    if (!chasing) return;

    engine::NavMeshAgent* navAgent = Agent();
    // Counts only unbroken time on an incomplete path: a complete, missing or pending path sets
    // the timer back to 0.
    if (navAgent && !navAgent->pathPending() && navAgent->hasPath() && navAgent->pathStatus() != engine::NavPathStatus::Complete) {
        chasePathFailureTimer += dt;
        if (chasePathFailureTimer >= pathFailureThreshold) {
            chasePathFailureTimer = 0;
            // Without this HandleDetectionAndChase would start the chase again from memory at its
            // next run.
            hasLastKnownPosition = false;
            StopChase();
            ResumeAlertOrPatrol();
            return;
        }
    } else {
        chasePathFailureTimer = 0;
    }
    CheckIfPlayerUnreachable();
}

void ChaseAI::CheckIfPlayerUnreachable() {
    if (!player) return;
    const engine::Vec3 here = KillerPosition();
    if (!wasChasing) {
        wasChasing = true;
        lastChasePosition = here;
        stationaryTimer = 0;
        return;
    }
    const float dt = context().deltaTime();
    // The speed limit is turned into a distance for this frame, so the test does not depend on the
    // frame rate: 0.5 m/s at a 0.02 s frame means moving less than 0.01 m. One frame of faster
    // movement restarts the count.
    if (engine::Vec3::distance(here, lastChasePosition) < stuckSpeedThreshold * dt) {
        stationaryTimer += dt;
        if (stationaryTimer >= unreachableTimeout) {
            ForgetSighting();
            StopChase();
            stationaryTimer = 0;
            ResumeAlertOrPatrol();
        }
    } else {
        stationaryTimer = 0;
    }
    lastChasePosition = here;
}

void ChaseAI::SmartUpdateChasePath() {
    engine::NavMeshAgent* navAgent = Agent();
    if (!chasing || !player || !navAgent) return;
    const float dt = context().deltaTime();

    // A player who became hidden ends the chase here. The killer then walks to the remembered
    // place if there is one, otherwise patrols. While hideSpotEntryProtected is set the chase is
    // left as it is; StartChase clears that flag.
    if (IsPlayerEffectivelyHiddenForAI()) {
        if (hideSpotEntryProtected) return;
        StopChase();
        if (hasLastKnownPosition)
            StartInvestigatingLastKnownPosition(lastKnownPosition);
        else if (patrolWhenIdle)
            StartPatrolling(false);
        return;
    }
    const bool seen = CanSeePlayer();
    const engine::Vec3 playerAt = PlayerPosition();
    const bool near = engine::Vec3::distance(KillerPosition(), playerAt) <= aggressiveDistanceThreshold;
    navAgent->setSpeed(near ? currentChaseSpeed * kChaseBoost : currentChaseSpeed);
    navAgent->setAcceleration(kAgentAcceleration);

    if (seen) {
        // While a path is being computed IsPathComplex answers false, which would wrongly drop the
        // cache below.
        if (navAgent->pathPending()) return;
        if (IsPathComplex()) {
            complexPathAge += dt;
            // A complex path is kept until it is 1.5 s old or the player has moved 6 m (twice the
            // default 3) from where it was aimed. This bounds how often the full path calculation
            // runs.
            if (hasComplexPathCached && complexPathAge < complexPathMaxAge &&
                engine::Vec3::distance(playerAt, lastPlayerPositionWhenPathSet) < 2 * minDistanceToRecalcPath)
                return;
            engine::NavPath fresh;
            // With no path at all the agent keeps its present one. Age and cache flag stay
            // unchanged, so the next frame may try again.
            if (context().system<engine::Navigation>().calculatePath(KillerPosition(), playerAt, fresh) == engine::NavPathStatus::Invalid)
                return;
            engine::Vec3 target;
            // The player cannot be reached fully, so the killer goes to the last corner that can
            // be, or keeps his destination when there are no corners.
            if (fresh.status == engine::NavPathStatus::Partial)
                target = fresh.corners.empty() ? lastDestinationSet : fresh.corners.back();
            else
                target = MeshPointNear(playerAt);
            // The end of a partial path can stay put while the player moves on. The agent then
            // keeps its path, but the player's position is recorded so that the distance test
            // starts afresh.
            if (engine::Vec3::distance(target, lastDestinationSet) <= kComplexTargetTolerance) {
                lastPlayerPositionWhenPathSet = playerAt;
                complexPathAge = 0;
                // Counted as a fresh calculation, so the next one waits for the cache to age.
                hasComplexPathCached = true;
                return;
            }
            navAgent->setDestination(target);
            lastDestinationSet = target;
            lastPlayerPositionWhenPathSet = playerAt;
            hasComplexPathCached = true;
            complexPathAge = 0;
            return;
        }
        ClearComplexPathCache();
        // AimChaseAt resets this timer only when the aim has moved far enough. Once past the
        // cooldown it stays ripe, so the path is re-aimed as soon as the player is 3 m from the
        // last aim.
        pathRecalcTimer += dt;
        if (pathRecalcTimer < pathRecalcCooldown) return;
        AimChaseAt(playerAt);
        return;
    }

    // Without sight or memory the agent just follows its present path; HandleDetectionAndChase
    // ends such a chase.
    if (!hasLastKnownPosition) return;
    ClearComplexPathCache();
    pathRecalcTimer += dt;
    if (navAgent->pathPending() || pathRecalcTimer < pathRecalcCooldown) return;
    AimChaseAt(lastKnownPosition);
}

// Small moves return before anything is recorded, so slow drift adds up against the old aim until
// it reaches minDistanceToRecalcPath.
void ChaseAI::AimChaseAt(engine::Vec3 aim) {
    if (engine::Vec3::distance(aim, lastPlayerPositionWhenPathSet) < minDistanceToRecalcPath) return;
    const engine::Vec3 target = MeshPointNear(aim);
    lastPlayerPositionWhenPathSet = aim;
    pathRecalcTimer = 0;
    // A target this close to the last destination is not sent again.
    if (engine::Vec3::distance(target, lastDestinationSet) <= kSimpleTargetTolerance) return;
    if (engine::NavMeshAgent* navAgent = Agent()) navAgent->setDestination(target);
    lastDestinationSet = target;
}

// Compares the path's length with the straight distance to the player. With the player 10 m away,
// corners adding up to 15 m exceed 14 and count as complex; 13 m does not. Two corners are a
// straight line and never complex.
bool ChaseAI::IsPathComplex() const {
    const engine::NavMeshAgent* navAgent = Agent();
    if (!navAgent || !navAgent->hasPath() || navAgent->pathPending()) return false;
    const std::vector<engine::Vec3> corners = navAgent->corners();
    if (corners.size() <= 2) return false;
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += engine::Vec3::distance(corners[i - 1], corners[i]);
    return length > kComplexPathRatio * engine::Vec3::distance(KillerPosition(), PlayerPosition());
}

// ---- the last known position investigation ----

void ChaseAI::StartInvestigatingLastKnownPosition(engine::Vec3 target) {
    // This flag keeps HandleDetectionAndChase from starting a chase out of the same memory.
    isInvestigatingLastKnownPosition = true;
    lastKnownPositionInvestigateMinTime = kInvestigateMinTime;
    // The time covers the walk as well as the wait, and includes the minimum time: of the default
    // 4 s, about 2.5 s remain once the first 1.5 s are over.
    lastKnownPositionInvestigateTimer = lastKnownPositionInvestigateDuration;
    isInvestigatingSound = false;
    isPatrolling = false;
    isWaitingAtPatrol = false;
    StopLostPlayerSearch();
    engine::NavMeshAgent* navAgent = Agent();
    if (!navAgent) return;
    navAgent->setSpeed(patrolSpeed);
    SetAgentStopped(false);
    lastDestinationSet = MeshPointNear(target);
    navAgent->setDestination(lastDestinationSet);
}

// Runs in two phases. During the minimum time only sight can end the investigation; afterwards
// arrival stops the killer, who stands out the rest of the timer. The sight test comes before the
// timeout, so a player seen in the last frame is still chased.
void ChaseAI::UpdateLastKnownPositionInvestigation() {
    const float dt = context().deltaTime();
    if (lastKnownPositionInvestigateMinTime > 0) {
        lastKnownPositionInvestigateMinTime -= dt;
        if (CanSeePlayer()) {
            ReacquirePlayer();
            return;
        }
        lastKnownPositionInvestigateTimer -= dt;
        return;
    }
    if (engine::NavMeshAgent* navAgent = Agent();
        navAgent && !navAgent->pathPending() && navAgent->remainingDistance() <= navAgent->stoppingDistance() + kArrivalSlack) {
        SetAgentStopped(true);
        navAgent->resetPath();
    }
    lastKnownPositionInvestigateTimer -= dt;
    if (CanSeePlayer()) {
        ReacquirePlayer();
        return;
    }
    if (lastKnownPositionInvestigateTimer <= 0) {
        EndLastKnownPositionInvestigation();
        // The memory goes before the next mode starts, otherwise it would lead straight back to a
        // chase.
        ForgetSighting();
        ResumeAlertOrPatrol();
    }
}

// Clears the mode's own state only. The agent keeps its destination and speed, so the caller must
// give it the next task.
void ChaseAI::EndLastKnownPositionInvestigation() {
    isInvestigatingLastKnownPosition = false;
    lastKnownPositionInvestigateTimer = 0;
    lastKnownPositionInvestigateMinTime = 0;
}

void ChaseAI::ReacquirePlayer() {
    EndLastKnownPositionInvestigation();
    NoteSighting();
    StartChase(PlayerPosition());
}

// ---- hide spots ----

engine::Vec3 ChaseAI::HideSpotTarget(const HideSpot& spot) const {
    // Prefers the current position of the spot's inner object and asks the spot itself only when
    // that is unset or gone.
    if (const engine::Object* inside = spot.hidePosition.get()) return inside->transform().position();
    return spot.GetHidePosition();
}

void ChaseAI::NotifyPlayerEnteredHideSpot(HideSpot* spot, bool killerCanSeePlayer) {
    if (!spot) return;
    currentHideSpot = engine::Ref<HideSpot>(spot);
    if (killerCanSeePlayer) {
        // Set before the rush: a player in a spot the killer knows does not count as hidden, so
        // the chase is not dropped as soon as it begins.
        killerKnowsHideSpotLocation = true;
        SetHidingSpotChase(HideSpotTarget(*spot));
        return;
    }
    killerKnowsHideSpotLocation = false;
    // An unseen entry ends a chase, and the killer checks the remembered place rather than the
    // spot. Patrol and a running search are not touched.
    if (chasing) {
        if (hasLastKnownPosition) {
            hideSpotEntryProtected = true;
            StopChase();
            StartInvestigatingLastKnownPosition(lastKnownPosition);
        } else {
            StopChase();
            ResumeAlertOrPatrol();
        }
        return;
    }
    if (isInvestigatingSound) ContinueSoundInvestigation();
}

void ChaseAI::NotifyPlayerExitedHideSpot(HideSpot* spot) {
    // A late notice from an earlier spot must not clear the current one. A rush already under way
    // is not ended here.
    if (!spot || spot != currentHideSpot.get()) return;
    currentHideSpot = nullptr;
    killerKnowsHideSpotLocation = false;
    lastHideExitTime = context().time();
}

void ChaseAI::OnPlayerHidden() {
    // Only the first notice starts the hiding time; repeated ones do not set it back to 0.
    if (!playerWasHidden) {
        playerWasHidden = true;
        hidingTimer = 0;
    }
    ForgetSighting();
    lastKnownPosition = engine::Vec3::zero();
}

// Does not go through StartChase, which returns early during a chase: here a running chase must be
// turned towards the spot at once.
void ChaseAI::SetHidingSpotChase(engine::Vec3 hidePos) {
    chasingHidingSpot = true;
    StopLostPlayerSearch();
    EndLastKnownPositionInvestigation();
    ClearSoundInvestigation();
    isPatrolling = false;
    isWaitingAtPatrol = false;
    chasing = true;
    pathRecalcTimer = 0;
    lastPlayerPositionWhenPathSet = hidePos;
    lastDestinationSet = MeshPointNear(hidePos);
    if (engine::NavMeshAgent* navAgent = Agent()) {
        navAgent->setSpeed(currentChaseSpeed * kHidingSpotRushBoost);
        SetAgentStopped(false);
        navAgent->setDestination(lastDestinationSet);
    }
}

void ChaseAI::ClearSoundInvestigation() {
    isInvestigatingSound = false;
    hasArrivedAtSound = false;
    soundInvestigationTimer = 0;
    soundProgressTimer = 0;
    soundPathChecked = false;
}

// ---- the lost-player search ----

void ChaseAI::StopLostPlayerSearch() {
    // The sequence must be stopped before its handle is dropped, or it would go on steering the
    // agent during the next mode.
    searchIdleSequence.stop();
    searchIdleSequence = {};
    isSearchingAfterHide = false;
}

// Walks towards the place for lostPlayerSearchTime, then stands for lostPlayerIdleTime, looking
// for the player every frame. The walk ends by time, not by arrival. Both waits can be cut short
// through StopLostPlayerSearch.
engine::Task ChaseAI::SearchThenIdleThenPatrol(engine::Vec3 lastKnownPos) {
    isSearchingAfterHide = true;
    if (engine::NavMeshAgent* navAgent = Agent()) {
        navAgent->setSpeed(patrolSpeed);
        SetAgentStopped(false);
        navAgent->setDestination(MeshPointNear(lastKnownPos));
    }
    auto found = [this] {
        isSearchingAfterHide = false;
        // The handle is emptied first because StartChase calls StopLostPlayerSearch, which would
        // otherwise stop the very sequence that is running this code.
        searchIdleSequence = {};
        NoteSighting();
        StartChase(PlayerPosition());
    };
    for (float walked = 0; walked < lostPlayerSearchTime;) {
        walked += context().deltaTime();
        if (CanSeePlayer()) {
            found();
            co_return;
        }
        co_await engine::nextFrame();
    }
    if (engine::NavMeshAgent* navAgent = Agent()) {
        SetAgentStopped(true);
        navAgent->resetPath();
    }
    for (float stood = 0; stood < lostPlayerIdleTime;) {
        stood += context().deltaTime();
        if (CanSeePlayer()) {
            found();
            co_return;
        }
        co_await engine::nextFrame();
    }
    isSearchingAfterHide = false;
    // Dropped before the next mode starts, for the same reason as in found.
    searchIdleSequence = {};
    ResumeAlertOrPatrol();
}

}  // namespace game
