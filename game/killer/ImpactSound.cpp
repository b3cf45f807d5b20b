/*
 * Turns hard contacts of a prop into an impact sound and a killer alert. onContactBegin filters
 * each contact by count, cooldown, tag, speed and start-up time, then counts it, plays the clip
 * and sends the killer to the point found by SameFloorWalkablePoint. onUpdate watches the body's
 * kinematic flag and clears the count at a pick-up. The search goes from cheap samples to wide
 * ones and accepts only points near the contact's height.
 */
#include "game/killer/ImpactSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"

namespace game {

using engine::Vec3;

void ImpactSound::onCreate() {
    audioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
    rb = engine::Ref<engine::RigidBody>(object().get<engine::RigidBody>());
    selfCollider = engine::Ref<engine::Collider>(object().get<engine::Collider>());
    const engine::RigidBody* body = rb.get();
    // Taken from the body's first state, so a prop that begins kinematic is not mistaken for one
    // just picked up.
    wasKinematic = body && body->isKinematic();
}

void ImpactSound::onStart() {
    startTime = context().time();
    if (!killerAI) killerAI = engine::Ref<ChaseAI>(context().findFirst<ChaseAI>());
}

void ImpactSound::onUpdate() {
    const engine::RigidBody* body = rb.get();
    if (!body) return;
    const bool kinematic = body->isKinematic();
    // A held item is kinematic: picking the prop up starts a new throw.
    if (kinematic && !wasKinematic) impactSoundCount = 0;
    wasKinematic = kinematic;
}

void ImpactSound::ResetImpact() {
    lastSoundTime = -999;
    impactSoundCount = 0;
    if (debugMode) context().log().info("[ImpactSound] " + object().name() + " reset");
}

bool ImpactSound::CanMakeSound() const {
    return impactSoundCount < maxSoundsPerThrow && context().time() - lastSoundTime >= soundCooldown;
}

int ImpactSound::GetRemainingSounds() const { return std::max(0, maxSoundsPerThrow - impactSoundCount); }

void ImpactSound::onContactBegin(const engine::ContactNotice& notice) {
    if (!CanMakeSound() || notice.otherInfo.tag == kPlayerTag) return;
    // The speed at which the prop met the other side: its body's own velocity is read after the step has
    // resolved the contact, which for a flat landing is about nothing.
    const float speed = rb ? notice.relativeVelocity.length() : 0.0f;
    // Written as a negated comparison so that a speed that is not a number is refused too.
    if (!(speed >= minVelocityToPlaySound)) return;
    engine::Context& ctx = context();
    // A muted impact returns before the counters change, so settling props use up neither noises
    // nor cooldown.
    if (ctx.time() - startTime < startupMuteDuration) {
        if (debugMode) ctx.log().info("[ImpactSound] " + object().name() + " startup mute activ - AI nu a fost alertat.");
        return;
    }
    // Every accepted noise counts against the throw, whether or not a sound can play: a prop without a clip
    // would otherwise alert the killer at every bounce.
    lastSoundTime = ctx.time();
    ++impactSoundCount;
    if (engine::AudioSource* source = audioSource.get(); source && impactClip) {
        source->playOneShot(impactClip);
        if (debugMode)
            ctx.log().info(engine::format("[ImpactSound] {0} impact sound #{1} played! Velocity: {2:F2}", object().name(),
                                          impactSoundCount, speed));
    }
    ChaseAI* ai = killerAI.get();
    // Without a killer or a contact point the noise still counts and has already sounded; only the
    // alert is left out.
    if (!ai || notice.contacts.empty()) return;
    const Vec3 contact = notice.contacts.front().point;
    const Vec3 alert = SameFloorWalkablePoint(contact);
    ai->InvestigateSound(alert);
    if (debugMode) ctx.log().info(engine::format("[ImpactSound] Contact at {0}, killer sent to {1}", contact, alert));
}

// ---- the same-floor walkable point ----

bool ImpactSound::SameFloor(Vec3 found, Vec3 p) const { return std::fabs(found.y - p.y) <= sameFloorVerticalTolerance; }

// Writes out only on success, so a failed sample leaves the caller's value alone. The height is
// compared with the contact point p, not with the sampled position.
bool ImpactSound::SampleSameFloor(Vec3 at, float radius, Vec3 p, Vec3& out) {
    Vec3 found;
    if (!(radius > 0) || !context().system<engine::Navigation>().nearestPoint(at, radius, found) || !SameFloor(found, p))
        return false;
    out = found;
    return true;
}

// The order matters. A wide sample returns just the nearest point, and if that lies on another
// floor the whole sample fails, so the small ring samples get their turn before the widest one.
Vec3 ImpactSound::SameFloorWalkablePoint(Vec3 p) {
    Vec3 out;
    if (SampleSameFloor(p, navMeshSampleRadius, p, out)) return out;
    if (DownwardRaySample(p, out)) return out;
    if (RingSample(p, out)) return out;
    if (SampleSameFloor(p, navMeshMaxSearchRadius, p, out)) return out;
    if (debugMode) context().log().warning(engine::format("[ImpactSound] No walkable point on the floor of {0}: the killer goes there", p));
    return p;
}

bool ImpactSound::DownwardRaySample(Vec3 p, Vec3& out) {
    std::vector<engine::RaycastHit> hits = context().system<engine::Physics>().raycastAll(
        p + Vec3::up() * kRayLift, Vec3::down(), navMeshRaycastDownDistance);
    // The walk below needs the hits from top to bottom.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    const engine::Collider* self = selfCollider.get();
    for (const engine::RaycastHit& hit : hits) {
        // The ray starts above the contact and may meet the prop itself, which is no floor.
        if (self && hit.collider.get() == self) continue;
        // With the default tolerance of 2.2, a surface 3 m below the contact ends the search, as
        // the hits after it lie lower still.
        if (!SameFloor(hit.point, p)) break;
        if (SampleSameFloor(hit.point, navMeshSampleRadius, p, out)) return true;
    }
    return false;
}

bool ImpactSound::RingSample(Vec3 p, Vec3& out) {
    // A step of zero would never bring the radius past its limit, and the loop would not end.
    if (!(navMeshRingStep > 0)) return false;
    const float degreesToRadians = 3.14159265f / 180.0f;
    // Radii and offsets are whole multiples of their steps, so no sum of steps drifts past its limit.
    for (int ring = 1; static_cast<float>(ring) * navMeshRingStep <= navMeshMaxSearchRadius; ++ring) {
        const float r = static_cast<float>(ring) * navMeshRingStep;
        // Sixteen directions lie 22.5 degrees apart, beginning along positive x.
        for (int i = 0; i < kRingDirections; ++i) {
            const float theta = static_cast<float>(i) * (360.0f / kRingDirections) * degreesToRadians;
            const Vec3 candidate{p.x + r * std::cos(theta), p.y, p.z + r * std::sin(theta)};
            if (SampleSameFloor(candidate, navMeshRingCandidateRadius, p, out)) return true;
            if (sameFloorVerticalTolerance < kRingHeightStep) continue;
            // With a tolerance of 2.2 the offsets run from 0.25 to 2.0, eight steps, each tried
            // below and then above. At the defaults, 80 rings of 16 directions with 17 samples
            // each make up to 21760 queries when nothing is found, so a finer step or larger
            // radius costs a lot.
            for (int k = 1; static_cast<float>(k) * kRingHeightStep <= sameFloorVerticalTolerance; ++k) {
                const Vec3 lift = Vec3::up() * (static_cast<float>(k) * kRingHeightStep);
                if (SampleSameFloor(candidate - lift, navMeshRingCandidateRadius, p, out)) return true;
                if (SampleSameFloor(candidate + lift, navMeshRingCandidateRadius, p, out)) return true;
            }
        }
    }
    return false;
}

}  // namespace game
