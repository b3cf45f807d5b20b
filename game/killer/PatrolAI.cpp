/*
 * Walks the killer round a loop of patrol points and opens closed doors near him, as long as no
 * live ChaseAI on the same object steers the agent. onUpdate drives it: it passes control over or
 * takes it back, starts the wait at a reached point, looks for a door and decides about closing
 * the last one. The slow parts run as sequences that share hasControl, isHandlingDoor,
 * isWaitingAtWaypoint and the door lists with it. A door goes from recentDoors to lastDoorUsed and
 * then, if left open behind him, to doorsBeingClosed.
 */
#include "game/killer/PatrolAI.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "game/world/Door.h"

namespace game {

namespace {
/// A patrol point is moved onto the mesh within this radius, a door's approach point within the next.
constexpr float kPatrolSnapRadius = 2;
constexpr float kApproachSnapRadius = 1;
/// The door's swing is waited for at most doorOpenDelay plus this.
constexpr float kOpenWaitExtra = 2;
constexpr float kAfterDoorWait = 0.1f;

bool Holds(const std::vector<engine::Ref<Door>>& doors, const Door* door) {
    return std::any_of(doors.begin(), doors.end(), [door](const engine::Ref<Door>& d) { return d.get() == door; });
}
}  // namespace

void PatrolAI::onStart() {
    if (!agent) agent = engine::Ref<engine::NavMeshAgent>(object().get<engine::NavMeshAgent>());
    chaseAI = engine::Ref<ChaseAI>(object().get<ChaseAI>());
    if (AISteers()) {
        // With control marked as lost, the first update after the AI stops being live takes it
        // back and sends him to a point.
        hasControl = false;
        return;
    }
    if (engine::NavMeshAgent* a = Agent()) a->setSpeed(patrolSpeed);
    GoToNextPatrolPoint();
}

bool PatrolAI::AISteers() const {
    const ChaseAI* ai = chaseAI.get();
    return ai && ai->isLive();
}

// Gives p back unchanged when no mesh lies within the radius, so callers always have a destination
// to set.
engine::Vec3 PatrolAI::MeshPointNear(engine::Vec3 p, float radius) const {
    engine::Vec3 onMesh;
    if (context().system<engine::Navigation>().nearestPoint(p, radius, onMesh)) return onMesh;
    return p;
}

// ---- the per-frame step ----

void PatrolAI::onUpdate() {
    if (AISteers()) {
        if (hasControl) LoseControl();
        return;
    }
    if (!hasControl) {
        hasControl = true;
        // This moves on to the following point rather than resuming the old one: if he was heading
        // for index 1 when the AI took over, he now goes to index 2.
        GoToNextPatrolPoint();
    }
    // The distance counts only once a path exists and none is being computed. Door handling is
    // excluded because the agent's destination is then the approach point, not the patrol point.
    if (const engine::NavMeshAgent* a = Agent(); a && !isHandlingDoor && !isWaitingAtWaypoint && !a->pathPending() &&
                                                  a->hasPath() && a->remainingDistance() <= waypointReachedDistance)
        waitSequence = startSequence(WaitAtWaypoint());
    if (!isHandlingDoor) DoorSearch();
    // Runs during door handling too, since HandleDoor sets lastDoorUsed before its cooldown is
    // over.
    CloseBehind();
}

void PatrolAI::onLateUpdate() {
    std::erase_if(recentDoors, [](const engine::Ref<Door>& d) { return !d; });
    std::erase_if(doorsBeingClosed, [](const engine::Ref<Door>& d) { return !d; });
    std::erase_if(closingDecisions, [](const auto& entry) { return !entry.second.running(); });
}

void PatrolAI::LoseControl() {
    hasControl = false;
    if (!waitSequence.running()) return;
    // The wait, a door sequence and the closing decisions stop with the hand-over; what they would have undone
    // later is undone now, so the door memory still empties and the door search is not left suspended.
    waitSequence.stop();
    isWaitingAtWaypoint = false;
    if (doorSequence.running()) {
        doorSequence.stop();
        isHandlingDoor = false;
        // HandleDoor starts this as its last step, which a stopped sequence does not reach.
        if (doorInHand) startSequence(ForgetDoorLater(doorInHand));
    }
    for (auto& [door, handle] : closingDecisions) {
        handle.stop();
        EndClosingDecision(door.get());
    }
    closingDecisions.clear();
}

// ---- patrol ----

void PatrolAI::GoToNextPatrolPoint() {
    const int count = static_cast<int>(patrolPoints.size());
    if (count == 0) return;
    const engine::Object* point = nullptr;
    // The index advances before it is used and wraps round: with 3 points, index 2 leads to 0, and
    // if that one is missing, to 1. After one full round without a point the search gives up and
    // the agent's orders stay as they were.
    for (int tried = 0; tried < count && !point; ++tried) {
        currentPatrolIndex = (currentPatrolIndex + 1) % count;
        point = patrolPoints[static_cast<size_t>(currentPatrolIndex)].get();
        if (!point && !warnedMissingPoint) {
            context().log().warning("PatrolAI: a patrol point of the route is missing; the killer skips it");
            warnedMissingPoint = true;
        }
    }
    if (!point) return;
    // Kept in a field because HandleDoor gives the agent another destination for a while and then
    // restores this one.
    currentDestination = MeshPointNear(point->transform().position(), kPatrolSnapRadius);
    if (engine::NavMeshAgent* a = Agent()) {
        a->setSpeed(patrolSpeed);
        a->setStoppingDistance(0);
        a->setStopped(false);
        a->setDestination(currentDestination);
    }
}

engine::Task PatrolAI::WaitAtWaypoint() {
    isWaitingAtWaypoint = true;
    if (engine::NavMeshAgent* a = Agent()) a->setStopped(true);
    co_await engine::seconds(waitTimeAtWaypoint);
    isWaitingAtWaypoint = false;
    if (hasControl) GoToNextPatrolPoint();
}

// ---- doors ----

void PatrolAI::DoorSearch() {
    if (doorMask == 0) return;
    for (const engine::Ref<engine::Collider>& c : context().system<engine::Physics>().overlapSphere(Position(), doorCheckDistance, doorMask)) {
        const engine::Collider* collider = c.get();
        Door* door = collider ? collider->object().getInParent<Door>() : nullptr;
        // Doors already open or moving need no help, and a remembered door is not toggled again
        // while he is still near it.
        if (!door || door->IsOpen() || door->IsAnimating() || Holds(recentDoors, door)) continue;
        recentDoors.push_back(engine::Ref<Door>(door));
        // The oldest entry makes room: with a limit of 3, a fourth door pushes out the first. A
        // negative limit counts as 0.
        if (static_cast<int>(recentDoors.size()) > std::max(maxRecentDoors, 0)) recentDoors.erase(recentDoors.begin());
        doorInHand = engine::Ref<Door>(door);
        doorSequence = startSequence(HandleDoor(doorInHand));
        return;
    }
}

engine::Task PatrolAI::HandleDoor(engine::Ref<Door> door) {
    isHandlingDoor = true;
    const engine::Vec3 doorAt = door->transform().position();
    // A point on the killer's side of the door: with the door at x = 10, the killer at x = 4 and a
    // stop distance of 2, it is x = 8.
    const engine::Vec3 approach = doorAt - (doorAt - Position()).normalised() * stopDistanceBeforeDoor;
    if (engine::NavMeshAgent* a = Agent()) {
        a->setDestination(MeshPointNear(approach, kApproachSnapRadius));
        a->setStopped(true);
    }
    co_await engine::seconds(doorOpenDelay);
    if (Door* d = door.get()) {
        // A toggle: a door the player opened meanwhile is closed again.
        d->PlayAnimationDoor(Door::DoorOpener::AI);
        // Ends when the swing is over, the door is gone or time runs out; a doorOpenDelay of 1 s
        // allows 3 s. The door is tested again after each frame, as it may vanish in between.
        for (float waited = 0; door && door->IsAnimating() && waited < doorOpenDelay + kOpenWaitExtra;) {
            co_await engine::nextFrame();
            waited += context().deltaTime();
        }
    }
    if (engine::NavMeshAgent* a = Agent()) a->setStopped(false);
    co_await engine::nextFrame();
    // ChaseAI may have taken over during the waits above; its destination must not be replaced by
    // the patrol's.
    if (hasControl)
        if (engine::NavMeshAgent* a = Agent()) a->setDestination(currentDestination);
    co_await engine::seconds(kAfterDoorWait);
    lastDoorUsed = door;
    co_await engine::seconds(doorCooldown);
    // Until here the flag holds back both the door search and the arrival check, so the cooldown
    // delays those as well.
    isHandlingDoor = false;
    startSequence(ForgetDoorLater(door));
}

engine::Task PatrolAI::ForgetDoorLater(engine::Ref<Door> door) {
    co_await engine::seconds(kDoorMemoryTime);
    ForgetDoor(door.get());
}

void PatrolAI::ForgetDoor(const Door* door) {
    // An entry whose door is gone is cleared out by onLateUpdate instead.
    if (!door) return;
    if (auto it = std::find_if(recentDoors.begin(), recentDoors.end(), [door](const engine::Ref<Door>& d) { return d.get() == door; });
        it != recentDoors.end())
        recentDoors.erase(it);
}

void PatrolAI::CloseBehind() {
    Door* door = lastDoorUsed.get();
    if (!door) return;
    if (!door->IsOpen()) {
        lastDoorUsed = nullptr;
        return;
    }
    // lastDoorUsed stays set, so the distance is measured again each frame until he is far enough
    // away.
    if (engine::Vec3::distance(Position(), door->transform().position()) <= closingDistance) return;
    if (!Holds(doorsBeingClosed, door)) {
        doorsBeingClosed.push_back(lastDoorUsed);
        closingDecisions.emplace_back(lastDoorUsed, startSequence(ClosingDecision(lastDoorUsed)));
    }
    lastDoorUsed = nullptr;
}

engine::Task PatrolAI::ClosingDecision(engine::Ref<Door> door) {
    co_await engine::seconds(closingDelay);
    // Whether it is open is asked after the delay, as someone may have shut it meanwhile. With a
    // chance of 0.7, a draw of 0.4 closes it and 0.9 leaves it open.
    if (Door* d = door.get(); d && d->IsOpen() && context().random().range(0.0f, 1.0f) <= doorCloseChance) d->PlayCloseAnimation();
    EndClosingDecision(door.get());
}

void PatrolAI::EndClosingDecision(const Door* door) {
    // Empty entries go too, so the call still tidies the list when the door vanished during the
    // delay and null is passed.
    std::erase_if(doorsBeingClosed, [door](const engine::Ref<Door>& d) { return !d || d.get() == door; });
}

}  // namespace game
