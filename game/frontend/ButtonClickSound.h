#pragma once
// A click sound for the button on the same object: each click plays the clip once at the volume, through the
// audio source on the object (one is added, silent, when there is none).
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Button;
}  // namespace engine

namespace game {

class ButtonClickSound : public engine::Behaviour {
public:
    const char* className() const override { return "ButtonClickSound"; }

    // ---- settings ----
    engine::AudioClipRef clickSound;
    float volume = 1;

    /// The click step: the clip once at the volume, when there is a clip and a source.
    void PlayClickSound();

protected:
    void onStart() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Button> button;
};

}  // namespace game
