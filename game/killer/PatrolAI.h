#pragma once
// The older stand-alone patrol for the killer's navigation agent: walks a route of points in order, waits
// briefly at each, toggles closed doors it comes near and may close a used door behind it. It steers the
// agent only while no switched-on ChaseAI on the same object does; when that AI is switched off again, it
// sends the killer on to the next point of its route.
//
// Units: metres, seconds. Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class ChaseAI;
class Door;

class PatrolAI : public engine::Behaviour {
public:
    const char* className() const override { return "PatrolAI"; }

    // ---- References ----
    /// Falls back to the agent on the same object.
    engine::Ref<engine::NavMeshAgent> agent;
    /// The route, walked in order; a missing entry is skipped with a warning.
    std::vector<engine::Ref<engine::Object>> patrolPoints;
    // ---- Patrol Settings ----
    float patrolSpeed = 24;
    /// Remaining distance that counts as arrival.
    float waypointReachedDistance = 1.2f;
    float waitTimeAtWaypoint = 1.5f;
    // ---- Door Settings ----
    float doorCheckDistance = 10;
    float stopDistanceBeforeDoor = 1;
    float doorOpenDelay = 0.3f;
    float doorCooldown = 0.5f;
    /// Layers of door colliders (none by default).
    uint32_t doorMask = 0;
    /// 0..1: chance to close a door behind.
    float doorCloseChance = 0.7f;
    float closingDelay = 0.6f;
    /// A used door farther than this may be closed.
    float closingDistance = 3;
    int maxRecentDoors = 10;

    /// Seconds a handled door stays in the door memory.
    static constexpr float kDoorMemoryTime = 5;

    bool IsHandlingDoor() const { return isHandlingDoor; }
    /// The door memory, oldest first.
    const std::vector<engine::Ref<Door>>& GetRecentDoors() const { return recentDoors; }

    // ---- read-only views (tools and tests) ----
    int CurrentPatrolIndex() const { return currentPatrolIndex; }
    bool IsWaitingAtWaypoint() const { return isWaitingAtWaypoint; }
    /// The component steers the agent.
    bool HasControl() const { return hasControl; }
    /// Doors with a closing decision pending.
    const std::vector<engine::Ref<Door>>& DoorsBeingClosed() const { return doorsBeingClosed; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    /// A switched-on ChaseAI on the object steers the agent.
    bool AISteers() const;
    void LoseControl();
    void GoToNextPatrolPoint();
    void DoorSearch();
    void CloseBehind();
    engine::Task WaitAtWaypoint();
    engine::Task HandleDoor(engine::Ref<Door> door);
    engine::Task ForgetDoorLater(engine::Ref<Door> door);
    engine::Task ClosingDecision(engine::Ref<Door> door);
    void ForgetDoor(const Door* door);
    void EndClosingDecision(const Door* door);
    engine::NavMeshAgent* Agent() const { return agent.get(); }
    engine::Vec3 Position() const { return transform().position(); }
    /// The nearest mesh point within radius over all areas, or p itself.
    engine::Vec3 MeshPointNear(engine::Vec3 p, float radius) const;

    engine::Ref<ChaseAI> chaseAI;
    int currentPatrolIndex = -1;
    engine::Vec3 currentDestination;
    bool isWaitingAtWaypoint = false;
    bool isHandlingDoor = false;
    std::vector<engine::Ref<Door>> recentDoors;
    engine::Ref<Door> lastDoorUsed;
    std::vector<engine::Ref<Door>> doorsBeingClosed;
    bool hasControl = true;

    engine::SequenceHandle waitSequence;
    engine::Ref<Door> doorInHand;
    engine::SequenceHandle doorSequence;
    std::vector<std::pair<engine::Ref<Door>, engine::SequenceHandle>> closingDecisions;
    bool warnedMissingPoint = false;
};

}  // namespace game
