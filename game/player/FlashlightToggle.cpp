/*
 * Switches a flashlight on and off from an on-screen button, with a sound for each change. Button
 * presses and forced switch-offs both go through SetLight, which keeps isOn, the light and the
 * sound in step.
 */
#include "game/player/FlashlightToggle.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"

namespace game {

void FlashlightToggle::onStart() {
    // Brings the light in line with isOn, which starts false. SetLight is bypassed so that no off
    // sound plays.
    if (engine::Light* light = flashlight.get()) light->setEnabled(false);
    if (engine::Button* button = toggleButton.get()) button->addListener(ref(), [this] { ToggleFlashlight(); });
    ShowButton(false);
}

void FlashlightToggle::ToggleFlashlight() {
    if (!flashlight) return;
    SetLight(!isOn);
}

void FlashlightToggle::ForceTurnOff() {
    if (!flashlight || !isOn) return;
    SetLight(false);
}

void FlashlightToggle::SetLight(bool on) {
    isOn = on;
    if (engine::Light* light = flashlight.get()) light->setEnabled(on);
    const engine::AudioClipRef& sound = on ? turnOnSound : turnOffSound;
    if (engine::AudioSource* source = audioSource.get(); source && sound) source->playOneShot(sound);
}

void FlashlightToggle::ShowButton(bool show) {
    if (engine::Button* button = toggleButton.get()) button->object().setActive(show);
}

}  // namespace game
