#pragma once
// A throwable prop that makes a noise: when it hits something hard enough after being thrown or dropped it
// plays its impact sound and sends the killer to a walkable point on the same floor as the point of contact
// (a killer alert). At most maxSoundsPerThrow noises come from one throw, and nothing sounds for the first
// startupMuteDuration seconds after the prop starts, while the level's props settle.
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Collider;
class RigidBody;
struct ContactNotice;
}  // namespace engine

namespace game {

class ChaseAI;

/// On a prop with a rigid body and a collider. Units: metres, metres per second, seconds (scaled clock).
class ImpactSound : public engine::Behaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    /// Directions of each ring of the same-floor search, and the step of its height offsets.
    static constexpr int kRingDirections = 16;
    static constexpr float kRingHeightStep = 0.25f;
    /// The downward ray starts this far above the contact point.
    static constexpr float kRayLift = 0.5f;

    const char* className() const override { return "ImpactSound"; }

    // ---- settings ----
    engine::AudioClipRef impactClip;
    /// Least impact speed for a noise: the speed at which the prop meets the other side.
    float minVelocityToPlaySound = 1.5f;
    /// Least time between two noises.
    float soundCooldown = 0.5f;
    /// Noises allowed per throw; picking the prop up starts a new throw.
    int maxSoundsPerThrow = 2;
    /// Found before the first frame when empty: the first in the scene.
    engine::Ref<ChaseAI> killerAI;
    /// Radius of the direct and downward-ray samples.
    float navMeshSampleRadius = 10;
    float navMeshRaycastDownDistance = 15;
    /// Largest ring radius, and radius of the last sample.
    float navMeshMaxSearchRadius = 40;
    /// Distance between rings (and radius of the first); 0 or less: no rings.
    float navMeshRingStep = 0.5f;
    float navMeshRingCandidateRadius = 1;
    /// Largest height difference between a found point and the contact point that counts as the same floor.
    float sameFloorVerticalTolerance = 2.2f;
    bool debugMode = false;
    /// After the prop starts, impacts make neither sound nor alert for this long.
    float startupMuteDuration = 3;

    // ---- operations ----
    /// Cooldown over and the throw's noises back to none.
    void ResetImpact();
    /// Fewer noises than allowed and the cooldown over.
    bool CanMakeSound() const;
    /// Noises left in this throw, at least 0.
    int GetRemainingSounds() const;
    /// The walkable point on the same floor as contact point p that the killer is sent to (p itself when
    /// the search finds none).
    engine::Vec3 SameFloorWalkablePoint(engine::Vec3 p);

    // ---- read-only state ----
    int ImpactSoundCount() const { return impactSoundCount; }
    engine::AudioSource* Source() const { return audioSource.get(); }

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onContactBegin(const engine::ContactNotice& notice) override;

private:
    bool SameFloor(engine::Vec3 found, engine::Vec3 p) const;
    /// A walkable point within radius of at that is on the same floor as p.
    bool SampleSameFloor(engine::Vec3 at, float radius, engine::Vec3 p, engine::Vec3& out);
    bool DownwardRaySample(engine::Vec3 p, engine::Vec3& out);
    bool RingSample(engine::Vec3 p, engine::Vec3& out);

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::Collider> selfCollider;
    bool wasKinematic = false;
    double lastSoundTime = -999;
    int impactSoundCount = 0;
    double startTime = 0;
};

}  // namespace game
