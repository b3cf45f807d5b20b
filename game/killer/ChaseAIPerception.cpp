// What the killer senses: the sight tests, the hidden tests and where the player hides. Nothing here
// changes a mode; the decisions read these answers.
#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/killer/TriggerVisibility.h"

namespace game {

namespace {
/// Aim points above the player's feet for a far view test: head, chest, knees.
constexpr float kAimHeights[] = {1.6f, 1.0f, 0.3f};
/// Behind the eye, only this narrow cone is blind to the aggressive test.
constexpr float kAggressiveBlindAngle = 170;
constexpr float kDirectionEpsilon = 0.00001f;
}  // namespace

const engine::Object& ChaseAI::Eye() const {
    const engine::Object* e = eyes.get();
    return e ? *e : object();
}

engine::Vec3 ChaseAI::DirectionFromEye(engine::Vec3 p) const {
    const engine::Vec3 v = p - Eye().transform().position();
    const float length = v.length();
    return length <= kDirectionEpsilon ? engine::Vec3::zero() : v / length;
}

float ChaseAI::AngleFromEyeForward(engine::Vec3 direction) const {
    return engine::Vec3::angle(Eye().transform().forward(), direction);
}

bool ChaseAI::PerformRaycastCheck(engine::Vec3 origin, engine::Vec3 direction, float distance) const {
    const engine::Object* target = player.get();
    // The hits come nearest first, so the first solid collider or the player decides.
    for (const engine::RaycastHit& hit : context().system<engine::Physics>().raycastAll(origin, direction, distance, obstacleMask)) {
        const engine::Collider* collider = hit.collider.get();
        if (!collider) continue;
        if (target && collider->object().isSelfOrDescendantOf(target)) return true;
        if (!collider->isTrigger()) return false;
    }
    return true;
}

ChaseAI::SightLine ChaseAI::LineToPlayer() const {
    const engine::Vec3 eye = Eye().transform().position();
    const engine::Vec3 target = PlayerPosition();
    return {eye, target, engine::Vec3::distance(eye, target)};
}

bool ChaseAI::ImprovedLineOfSight() const {
    if (IsPlayerEffectivelyHiddenForAI() || !player) return false;
    const SightLine line = LineToPlayer();
    if (line.distance <= guaranteedSeeDistance) return true;
    if (line.distance <= closeSeeDistance && PerformRaycastCheck(line.eye, DirectionFromEye(line.target), line.distance)) return true;
    if (line.distance > viewDistance) return false;
    if (AngleFromEyeForward(DirectionFromEye(line.target)) > fieldOfView / 2) return false;
    for (float height : kAimHeights) {
        const engine::Vec3 aim = line.target + engine::Vec3::up() * height;
        if (PerformRaycastCheck(line.eye, DirectionFromEye(aim), engine::Vec3::distance(line.eye, aim))) return true;
    }
    return false;
}

bool ChaseAI::ProximityCheck() const {
    if (IsPlayerEffectivelyHiddenForAI() || !player) return false;
    const SightLine line = LineToPlayer();
    if (line.distance > proximityDetectionRadius) return false;
    return PerformRaycastCheck(line.eye, DirectionFromEye(line.target), line.distance);
}

bool ChaseAI::AggressiveDetection() const {
    if (IsPlayerEffectivelyHiddenForAI() || !player) return false;
    const SightLine line = LineToPlayer();
    // Measured from the killer's feet, not the eye.
    const float d = engine::Vec3::distance(KillerPosition(), line.target);
    if (d > aggressiveDistanceThreshold) return false;
    const engine::Vec3 direction = DirectionFromEye(line.target);
    if (AngleFromEyeForward(direction) > kAggressiveBlindAngle) return false;
    return PerformRaycastCheck(line.eye, direction, d);
}

bool ChaseAI::CanSeePlayer() const {
    if (IsPlayerEffectivelyHiddenForAI()) return false;
    return ImprovedLineOfSight() || ProximityCheck() || AggressiveDetection();
}

bool ChaseAI::QuickConeSees() const {
    if (IsPlayerEffectivelyHiddenForAI() || !player) return false;
    const SightLine line = LineToPlayer();
    if (line.distance > viewDistance) return false;
    const engine::Vec3 direction = DirectionFromEye(line.target);
    if (AngleFromEyeForward(direction) > fieldOfView / 2) return false;
    return line.distance <= alwaysSeeIfFacingDistance || PerformRaycastCheck(line.eye, direction, line.distance);
}

// ---- hidden tests ----

bool ChaseAI::IsPlayerHidden() const {
    // A scene whose zones were not there at set-up is searched again at every test while the list is empty.
    if (hideTriggers.empty()) {
        for (TriggerVisibility* zone : context().findAll<TriggerVisibility>())
            if (zone->playerHidden) return true;
        return false;
    }
    return std::any_of(hideTriggers.begin(), hideTriggers.end(), [](const engine::Ref<TriggerVisibility>& z) {
        const TriggerVisibility* zone = z.get();
        return zone && zone->playerHidden;
    });
}

bool ChaseAI::IsPlayerEffectivelyHiddenForAI() const {
    if (currentHideSpot && !killerKnowsHideSpotLocation) return true;
    if (context().time() - lastHideExitTime <= hideExitGrace) return true;
    return IsPlayerHidden();
}

bool ChaseAI::IsPlayerPhysicallyInHideSpot() const { return static_cast<bool>(currentHideSpot); }

void ChaseAI::UpdateHideSpotState() {
    if (hideSpotsCache.empty()) return;
    HideSpot* occupied = nullptr;
    for (const engine::Ref<HideSpot>& s : hideSpotsCache) {
        HideSpot* spot = s.get();
        if (spot && spot->IsPlayerHiding()) {
            occupied = spot;
            break;
        }
    }
    if (occupied == currentHideSpot.get()) return;
    if (!currentHideSpot || occupied) {
        currentHideSpot = engine::Ref<HideSpot>(occupied);
        return;
    }
    // The player has left the spot without its notice: forget it and start the exit grace.
    currentHideSpot = nullptr;
    killerKnowsHideSpotLocation = false;
    lastHideExitTime = context().time();
}

}  // namespace game
