#pragma once
// The ceiling fan's wall switch: the hub binds ToggleFan for a collider tagged "FanSwitch". The blades'
// animation runs exactly while the fan is on; the hum's volume fades linearly in or out over fadeDuration
// and keeps a base volume that something else may set meanwhile.
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class CeilingFanController : public engine::Behaviour {
public:
    static constexpr const char* kTag = "FanSwitch";
    const char* className() const override { return "CeilingFanController"; }

    // ---- settings ----
    engine::Ref<engine::Animator> fanAnimator;
    /// The hum; it plays by itself, the fan only sets its volume.
    engine::Ref<engine::AudioSource> fanAudio;
    engine::Ref<engine::AudioSource> switchAudio;
    engine::AudioClipRef turnOnClip;
    engine::AudioClipRef turnOffClip;
    /// Seconds for a full fade.
    float fadeDuration = 1;
    bool isOn = true;

    void ToggleFan();
    bool IsOn() const { return isOn; }
    float Fader() const { return fader; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void SetBlades(bool on);

    float targetFader = 1;
    float fader = 1;
    float lastBaseVolume = 1;
};

}  // namespace game
