#pragma once
// The one-way swing that the key door and the strongbox's lock share: opened once with the right item, the
// pivot turns by openAngle degrees about its own up axis in 1 / openSpeed seconds and never closes again.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class KeyedSwing : public engine::Behaviour {
public:
    /// Per second: the least opening speed, used in place of a setting at or below 0 (which never finishes).
    static constexpr float kMinOpenSpeed = 0.1f;

    // ---- settings ----
    /// What turns; the component's own object when not set.
    engine::Ref<engine::Object> pivot;
    /// Degrees about the pivot's own up axis.
    float openAngle = 90;
    /// Per second: the swing takes 1 / openSpeed seconds.
    float openSpeed = 2;
    /// Played on opening; the object's own when not set.
    engine::Ref<engine::AudioSource> audioSource;

    /// Opened (final).
    bool isOpen = false;
    bool IsSwinging() const { return swing.running(); }
    engine::Quat ClosedRotation() const { return closedRotation; }
    engine::Quat OpenRotation() const { return openRotation; }

protected:
    /// Takes the own object as pivot when none is set, records the pivot's world rotation as the closed one,
    /// computes the open one and finds the audio source. Runs once; later calls do nothing.
    void SetUp();
    /// Stops the running sequences, starts the swing, plays the sound; isOpen = true.
    void Open();
    /// The swing has set the pivot exactly to its open rotation.
    virtual void OnSwingEnded() {}

private:
    engine::Task Swing(float speed);
    engine::Quat closedRotation;
    engine::Quat openRotation;
    bool isSetUp = false;
    engine::SequenceHandle swing;
};

}  // namespace game
