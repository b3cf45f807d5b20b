#pragma once
// A door leaf that the player swings open and shut by code, through the action button: the outside doors and
// the wardrobes. A use during a swing is ignored; a swing lasts 1 / openSpeed seconds (scaled) and blends the
// leaf's local rotation spherically from one end pose to the other, ending exactly on it. The open pose is
// openRotation turned on the left of the closed pose (about the leaf's parent's axes).
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class SwingingLeaf : public engine::Behaviour {
public:
    // ---- settings ----
    /// The leaf that turns; without it nothing moves or sounds.
    engine::Ref<engine::Object> doorTransform;
    /// Degrees about x, y and z from closed to open.
    engine::Vec3 openRotation{0, -90, 0};
    /// Swings per second.
    float openSpeed = 2;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef openSound;
    engine::AudioClipRef closeSound;

    /// Open or swinging open.
    bool IsOpen() const { return isOpen; }
    bool IsAnimating() const { return isAnimating; }

protected:
    void onStart() override;
    /// Toggles: swings toward the other end pose with the matching sound; nothing while a swing runs.
    void Toggle();
    /// Closes an open, still leaf; nothing while a swing runs or when closed.
    void Close();

private:
    void PlaySound(const engine::AudioClipRef& clip);
    engine::Task Swing(engine::Quat from, engine::Quat to);

    bool isOpen = false;
    bool isAnimating = false;
    engine::Quat closedRot;
    engine::Quat openRot;
};

}  // namespace game
