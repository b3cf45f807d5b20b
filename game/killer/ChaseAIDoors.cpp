// Doors: the killer opens the closed doors it comes near (found around it, or ahead on its chase path),
// skips a handled door for a while, and during a chase may close a door behind it.
#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "game/world/Door.h"

namespace game {

namespace {
/// How long the killer walks toward a door before it opens it from where it stands.
constexpr float kDoorReachTimeout = 3;
/// Reached the approach point: within the stopping distance plus this.
constexpr float kApproachSlack = 0.2f;
/// The opening animation is waited for at most doorOpenDelay plus this.
constexpr float kOpenWaitExtra = 2;
/// The path scan samples every this many metres with spheres of this radius.
constexpr float kPathSampleStep = 0.5f;
// Wider than half the sample step, so neighbouring spheres overlap and leave no gap along the
// path.
constexpr float kPathSampleRadius = 1.2f;
/// A pending door farther than the scan distance plus this is forgotten.
constexpr float kPendingDoorSlack = 2;

// The collider may sit on a child of the door's object, so the door is looked for upwards.
Door* DoorOf(const engine::Collider& collider) { return collider.object().getInParent<Door>(); }
}  // namespace

bool ChaseAI::InRecentDoors(const Door* door) const {
    return std::any_of(recentDoors.begin(), recentDoors.end(), [door](const engine::Ref<Door>& d) { return d.get() == door; });
}

// Accepts null. A door qualifies when it is closed, at rest and not in recentDoors, so one being
// opened or just handled is not picked again.
bool ChaseAI::IsEligibleDoor(const Door* door) const {
    return door && !door->IsOpen() && !door->IsAnimating() && !InRecentDoors(door);
}

// ---- the door search ----

void ChaseAI::HandleDoorCheck() {
    // The cooldown keeps running while a door is being handled. The call that brings it to zero
    // still returns, so the search resumes on the next one.
    if (isHandlingDoor || doorTimer > 0) {
        if (doorTimer > 0) doorTimer -= context().deltaTime();
        return;
    }
    Door* candidate = nullptr;
    const engine::Vec3 here = KillerPosition();
    // During a chase, a door found ahead on the path comes before whatever the sphere finds, as it
    // is the one in the way. It must have come within doorCheckDistance.
    if (Door* pending = pendingDoorOnPath.get();
        chasing && pending && IsEligibleDoor(pending) &&
        engine::Vec3::distance(pending->transform().position(), here) <= doorCheckDistance) {
        candidate = pending;
        pendingDoorOnPath = nullptr;
    }
    if (!candidate && doorMask != 0) {
        for (const engine::Ref<engine::Collider>& c : context().system<engine::Physics>().overlapSphere(here, doorCheckDistance, doorMask)) {
            const engine::Collider* collider = c.get();
            Door* door = collider ? DoorOf(*collider) : nullptr;
            if (IsEligibleDoor(door)) {
                // Takes the first eligible door in the order the physics query returns, not the
                // nearest.
                candidate = door;
                break;
            }
        }
    }
    if (!candidate) return;
    const engine::Ref<Door> door(candidate);
    // Remembered before the sequence starts, so the door is already ineligible while it is being
    // handled.
    recentDoors.push_back(door);
    startSequence(HandleDoor(door));
}

void ChaseAI::CheckForDoorOnPath() {
    engine::NavMeshAgent* navAgent = Agent();
    if (!navAgent || !navAgent->hasPath() || navAgent->pathPending() || isHandlingDoor) return;
    if (navAgent->pathStatus() == engine::NavPathStatus::Invalid) return;
    const std::vector<engine::Vec3> corners = navAgent->corners();
    if (corners.size() < 2) return;
    const engine::Vec3 here = KillerPosition();
    auto& physics = context().system<engine::Physics>();
    float walked = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        const engine::Vec3 from = corners[i - 1];
        const engine::Vec3 to = corners[i];
        const float length = engine::Vec3::distance(from, to);
        if (walked + length > doorPathScanDistance) break;
        walked += length;
        const engine::Vec3 along = (to - from).normalised();
        // The factor 2 matches the step of 0.5 m and must change with it. A 1.3 m segment gives 3,
        // so samples fall at 0, 0.5, 1.0 and, held back by the minimum, 1.3.
        const int samples = static_cast<int>(std::ceil(2 * length));
        for (int k = 0; k <= samples; ++k) {
            const engine::Vec3 at = from + along * std::min(kPathSampleStep * static_cast<float>(k), length);
            for (const engine::Ref<engine::Collider>& c : physics.overlapSphere(at, kPathSampleRadius, doorMask)) {
                const engine::Collider* collider = c.get();
                Door* door = collider ? DoorOf(*collider) : nullptr;
                if (IsEligibleDoor(door) && engine::Vec3::distance(door->transform().position(), here) <= doorPathScanDistance) {
                    pendingDoorOnPath = engine::Ref<Door>(door);
                    return;
                }
            }
        }
    }
    // Reached when the scan found no door. An earlier find is kept unless it has opened or is well
    // out of range: with a scan distance of 8 it is dropped beyond 10, so it does not flicker at
    // the edge.
    if (const Door* pending = pendingDoorOnPath.get();
        pending && (pending->IsOpen() ||
                    engine::Vec3::distance(pending->transform().position(), here) > doorPathScanDistance + kPendingDoorSlack))
        pendingDoorOnPath = nullptr;
}

// ---- the door sequence ----

engine::Task ChaseAI::HandleDoor(engine::Ref<Door> door) {
    engine::NavMeshAgent* navAgent = Agent();
    if (!door || !navAgent) co_return;
    isHandlingDoor = true;
    // Where the killer was heading is saved before the approach point replaces the agent's
    // destination; GoOnAfterDoor uses it to send a patrol on its way again.
    patrolInterruptedWasInvestigating = isInvestigatingSound;
    if (isPatrolling) {
        patrolInterruptedByDoor = true;
        if (isInvestigatingSound)
            patrolInterruptedDestination = soundInvestigationTarget;
        else if (const engine::Object* point = PatrolPoint(currentPatrolIndex))
            patrolInterruptedDestination = point->transform().position();
        else
            patrolInterruptedDestination = navAgent->destination();
    } else if (isInvestigatingSound) {
        patrolInterruptedByDoor = true;
        patrolInterruptedDestination = soundInvestigationTarget;
    } else {
        patrolInterruptedByDoor = false;
    }

    const engine::Vec3 doorAt = door->transform().position();
    // A point on the killer's side of the door: with the door at 10, the killer at 4 and a stop
    // distance of 1.5, it is 8.5.
    const engine::Vec3 approach = doorAt - (doorAt - KillerPosition()).normalised() * stopDistanceBeforeDoor;
    SetAgentStopped(false);
    // lastDestinationSet is not changed here, so it can still name the investigated place when
    // GoOnAfterDoor returns to it.
    navAgent->setDestination(approach);

    // Agents and doors may die at any wait; each resume looks them up again.
    auto lost = [&] { return !door || !agent; };
    for (float elapsed = 0;;) {
        if (lost()) break;
        engine::NavMeshAgent* a = Agent();
        if (a->pathPending() || a->remainingDistance() <= a->stoppingDistance() + kApproachSlack || elapsed >= kDoorReachTimeout) break;
        elapsed += context().deltaTime();
        if (door->IsOpen()) {
            EndDoorEarly();
            co_return;
        }
        co_await engine::nextFrame();
    }
    if (lost() || door->IsOpen()) {
        EndDoorEarly();
        co_return;
    }
    SetAgentStopped(true);
    co_await engine::seconds(doorOpenDelay);
    if (lost()) {
        EndDoorEarly();
        co_return;
    }
    if (door->IsOpen()) {
        // The agent was stopped for the opening delay, so it has to be released here; the exits
        // before that stop have nothing to undo.
        SetAgentStopped(false);
        EndDoorEarly();
        co_return;
    }
    door->PlayAnimationDoor(Door::DoorOpener::AI);
    // The time limit keeps a door that goes on animating from holding the killer: a delay of 0.5
    // allows 2.5 seconds. The door is tested on each pass because it may vanish during the wait.
    for (float elapsed = 0; door && door->IsAnimating() && elapsed < doorOpenDelay + kOpenWaitExtra;) {
        elapsed += context().deltaTime();
        co_await engine::nextFrame();
    }
    if (lost()) {
        EndDoorEarly();
        co_return;
    }
    // The killer moves on before the memory wait, so the rest of this sequence does nothing but
    // forget the door later. Another door can be handled meanwhile.
    GoOnAfterDoor(*door);
    co_await engine::seconds(doorMemoryTime);
    std::erase_if(recentDoors, [&](const engine::Ref<Door>& d) { return d == door; });
}

// Sets neither the cooldown nor lastDoorUsed, so an abandoned door does not delay the next search
// and is not considered for closing.
void ChaseAI::EndDoorEarly() {
    isHandlingDoor = false;
    patrolInterruptedByDoor = false;
}

void ChaseAI::GoOnAfterDoor(Door& door) {
    engine::NavMeshAgent* navAgent = Agent();
    SetAgentStopped(false);
    doorTimer = doorOpenCooldown;
    lastDoorUsed = engine::Ref<Door>(&door);
    isHandlingDoor = false;
    // The agent has been sent to the door since the path was cached, so the cache no longer
    // describes its path.
    ClearComplexPathCache();
    if (!navAgent) return;
    // The branches follow the killer's priorities: chase, last known position, sound, then the
    // interrupted patrol. The first that holds decides where it goes.
    if (chasing) {
        navAgent->setSpeed(currentChaseSpeed);
        navAgent->setAcceleration(kAgentAcceleration);
        // The remembered position comes first, then the player's real one. With neither, the
        // killer's own position gives the agent a harmless target.
        const engine::Vec3 target = hasLastKnownPosition ? lastKnownPosition : (player ? PlayerPosition() : KillerPosition());
        lastDestinationSet = MeshPointNear(target);
        navAgent->setDestination(lastDestinationSet);
        lastPlayerPositionWhenPathSet = target;
        pathRecalcTimer = 0;
    } else if (isInvestigatingLastKnownPosition) {
        navAgent->setSpeed(patrolSpeed);
        navAgent->setDestination(MeshPointNear(lastDestinationSet));
    } else if (isInvestigatingSound) {
        // The live flags decide: an alert that arrived while the door was handled is walked to as well.
        hasArrivedAtSound = false;
        navAgent->setSpeed(currentSoundInvestigationSpeed);
        navAgent->setDestination(MeshPointNear(soundInvestigationTarget));
        patrolInterruptedByDoor = false;
    } else if (patrolInterruptedByDoor) {
        patrolInterruptedByDoor = false;
        // The patrol may have ended while the door was handled; its old destination is then not
        // taken up again.
        if (!isPatrolling) return;
        // On to the point the door interrupted, with a full wait there: the patrol step may have taken the
        // approach point for that point and begun waiting at the door.
        isWaitingAtPatrol = false;
        patrolWaitTimer = 0;
        if (!patrolInterruptedWasInvestigating)
            navAgent->setDestination(patrolInterruptedDestination);
        else if (const engine::Object* point = PatrolPoint(currentPatrolIndex))
            navAgent->setDestination(point->transform().position());
    }
}

// ---- closing doors behind the killer ----

void ChaseAI::HandleClosingDoor() {
    Door* door = lastDoorUsed.get();
    if (!door) return;
    if (!door->IsOpen()) {
        lastDoorUsed = nullptr;
        return;
    }
    const float d = engine::Vec3::distance(KillerPosition(), door->transform().position());
    // Closing is tried inside a band. With limits of 3 and 10, a killer at 2 keeps the door for a
    // later call, at 5 it starts an attempt, and at 12 it drops the door.
    if (d > closingDistance && d <= maxDoorCloseDistance) {
        const engine::Ref<Door> ref(door);
        if (std::find(doorsBeingClosed.begin(), doorsBeingClosed.end(), ref) == doorsBeingClosed.end()) {
            doorsBeingClosed.push_back(ref);
            startSequence(TryCloseDoor(ref));
        }
        // Cleared after the attempt starts, so one passage through a door gives one roll of the
        // dice.
        lastDoorUsed = nullptr;
    } else if (d > maxDoorCloseDistance) {
        lastDoorUsed = nullptr;
    }
}

engine::Task ChaseAI::TryCloseDoor(engine::Ref<Door> door) {
    co_await engine::seconds(closingDelay);
    // State and distance are tested again because both may have changed during the delay. With a
    // chance of 0.3, a roll of 0.25 closes the door and 0.6 leaves it open.
    if (Door* d = door.get();
        d && d->IsOpen() && engine::Vec3::distance(KillerPosition(), d->transform().position()) <= maxDoorCloseDistance &&
        context().random().value01() <= doorCloseChance)
        d->PlayCloseAnimation();
    // Runs whether or not the door was closed, so it can be tried again after a later passage.
    // Entries of destroyed doors go too.
    std::erase_if(doorsBeingClosed, [&](const engine::Ref<Door>& x) { return !x || x == door; });
}

// Sequences still running hold their own references, and their later erase simply finds nothing to
// remove.
void ChaseAI::ClearDoorMemory() {
    recentDoors.clear();
    doorsBeingClosed.clear();
}

}  // namespace game
