#pragma once
// A drawer that plays its own animation: the hub binds PlayAnimationDrawer for a collider tagged "Drawer". A
// use plays "OpenDrawer" or "CloseDrawer" on its own machine from the start, with the matching one-shot; a use
// during the motion is not refused: the drawer stops what it was doing and reverses at once. While the motion
// runs its collider is switched off and on every 0.1 s (scaled), and once the clip has played the drawer's
// object is put back where it stood when created.
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

class Drawer : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Drawer";
    static constexpr const char* kOpenState = "OpenDrawer";
    static constexpr const char* kCloseState = "CloseDrawer";
    /// Seconds (scaled) between two refreshes of the collider during the motion.
    static constexpr double kColliderRefresh = 0.1;

    const char* className() const override { return "Drawer"; }

    // ---- settings ----
    /// The drawer's own when unset.
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef openSound;
    engine::AudioClipRef closeSound;
    /// The drawer's own collider when unset.
    engine::Ref<engine::Collider> drawerCollider;

    void PlayAnimationDrawer();
    bool IsOpen() const { return drawerOpen; }

protected:
    void onCreate() override;

private:
    /// The length of the current state of the machine (0 without one).
    float CurrentLength() const;
    /// The length of the named state's clip (0 when unknown).
    float StateLength(const char* state) const;
    engine::Task RefreshCollider(float length);
    engine::Task Settle(float length);

    engine::Ref<engine::Animator> animator;
    bool drawerOpen = false;
    engine::Vec3 restPosition;
    engine::Quat restRotation;
};

}  // namespace game
