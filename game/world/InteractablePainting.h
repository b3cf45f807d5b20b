#pragma once
// A falling scare: a picture (or any prop) hangs frozen until the player walks into its trigger volume, then
// falls with extra weight and a sound, and resetTime later it is back on the wall, ready to fall again.
// The prop carries its rigid body, its solid collider and the trigger volume (on itself or a child whose
// attached body is the prop's, so the volume's notices reach it).
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Collider;
class RigidBody;
struct TriggerNotice;
}  // namespace engine

namespace game {

class InteractablePainting : public engine::Behaviour {
public:
    const char* className() const override { return "InteractablePainting"; }

    /// Extra downward acceleration while the prop is free, m/s^2 (mass ignored).
    float fallGravity = 30;
    /// Seconds from the start of a fall to the reset (scaled time).
    float resetTime = 7;
    /// The prop starts kinematic (hanging).
    bool startFrozen = true;
    engine::AudioClipRef fallSound;
    engine::AudioClipRef resetSound;
    /// Volume of the prop's audio source and scale of both one-shots, 0 to 2.
    float volume = 1.2f;
    /// Pitch of the prop's audio source, 0.1 to 3.
    float pitch = 1;
    /// The prop's own when unset.
    engine::Ref<engine::RigidBody> rb;
    /// The prop's own solid collider when unset.
    engine::Ref<engine::Collider> paintingCollider;
    /// The prop's own; one is added when it has none.
    engine::Ref<engine::AudioSource> audioSource;

    /// Starts a fall unless one runs: the body goes free, the fall sound plays and the reset is called by name
    /// resetTime later.
    void ActivateFalling();
    /// Puts the prop back on the wall, kinematic and still; its collider is off until the end of the frame.
    void ResetPainting();

    bool IsFalling() const { return isFalling; }
    engine::Vec3 InitialPosition() const { return initialPosition; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onPhysicsStep() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;

private:
    engine::Task ColliderBackAtEndOfFrame();

    engine::Vec3 initialPosition;
    engine::Quat initialRotation;
    bool isFalling = false;
    /// The collider is off for the reset and not yet back (a deactivation cut the end-of-frame wait).
    bool colliderOffForReset = false;
};

}  // namespace game
