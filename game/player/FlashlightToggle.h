#pragma once
// The player's flashlight: its light, its on-screen toggle button (hidden until the player stands in a dark
// area) and its switch sounds. Flashlight zones show and hide the button; the respawn hides it and turns the
// light off.
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Button;
class Light;
}  // namespace engine

namespace game {

class FlashlightToggle : public engine::Behaviour {
public:
    const char* className() const override { return "FlashlightToggle"; }

    // ---- settings ----
    /// Switched on and off with the flashlight.
    engine::Ref<engine::Light> flashlight;
    engine::Ref<engine::Button> toggleButton;
    /// Plays the switch sounds as one-shots.
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef turnOnSound;
    engine::AudioClipRef turnOffSound;

    /// Flips the light and plays the matching sound (when the source and that clip exist); nothing without a
    /// light. Bound to the toggle button's click before the first frame.
    void ToggleFlashlight();
    /// Only while there is a light and it is on: the light goes off with the off sound.
    void ForceTurnOff();
    /// Shows or hides the toggle button's object (when there is a button).
    void ShowButton(bool show);
    bool IsOn() const { return isOn; }

protected:
    void onStart() override;

private:
    void SetLight(bool on);

    bool isOn = false;
};

}  // namespace game
