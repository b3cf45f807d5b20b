/*
 * Treats the hum's volume as a base times a fader between 0 and 1. ToggleFan flips the blades at
 * once but only sets the fader's target; onUpdate moves the fader there and writes the product.
 */
#include "game/world/CeilingFanController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"

namespace game {

void CeilingFanController::onStart() {
    if (const engine::AudioSource* hum = fanAudio.get()) lastBaseVolume = hum->volume();
    fader = targetFader = isOn ? 1.0f : 0.0f;
    SetBlades(isOn);
}

void CeilingFanController::ToggleFan() {
    if (engine::AudioSource* click = switchAudio.get()) {
        // isOn still holds the old state here, so a running fan gets turnOffClip.
        click->setClip(isOn ? turnOffClip : turnOnClip);
        click->play();
    }
    isOn = !isOn;
    SetBlades(isOn);
    targetFader = isOn ? 1.0f : 0.0f;
}

void CeilingFanController::SetBlades(bool on) {
    if (engine::Animator* blades = fanAnimator.get()) blades->setEnabled(on);
}

void CeilingFanController::onUpdate() {
    engine::AudioSource* hum = fanAudio.get();
    if (!hum) return;
    // Read before the fader moves, to compare with the last product. With base 0.8 and fader 0.5
    // it should be 0.4; a reading of 0.3 makes the base 0.3 / 0.5 = 0.6.
    const float volume = hum->volume();
    // A volume other than the fan last set was set by someone else: it becomes the base.
    if (std::fabs(volume - lastBaseVolume * fader) > 0.001f) lastBaseVolume = fader > 0.001f ? volume / fader : volume;
    if (std::fabs(fader - targetFader) > 0.001f) {
        // A fadeDuration of 2 and a frame of 0.1 s give a step of 0.05. The lower bound avoids
        // dividing by zero.
        const float step = context().deltaTime() / std::max(fadeDuration, 0.0001f);
        fader = fader < targetFader ? std::min(targetFader, fader + step) : std::max(targetFader, fader - step);
        // The fade ends exactly on its end value.
        if (std::fabs(fader - targetFader) <= 0.001f) fader = targetFader;
    }
    hum->setVolume(std::clamp(lastBaseVolume * fader, 0.0f, 1.0f));
}

}  // namespace game
