/*
 * Finds the button and an audio source on its own object at start, then answers each click with a
 * one-shot through that source.
 */
#include "game/frontend/ButtonClickSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonClickSound::onStart() {
    button = engine::Ref<engine::Button>(object().get<engine::Button>());
    engine::AudioSource* source = object().get<engine::AudioSource>();
    if (!source) {
        source = object().add<engine::AudioSource>();
        source->setPlayOnCreate(false);
    }
    audioSource = engine::Ref<engine::AudioSource>(source);
    if (engine::Button* b = button.get()) b->addListener(ref(), [this] { PlayClickSound(); });
}

void ButtonClickSound::PlayClickSound() {
    // Looked up at each click, so a source gone since the start gives silence.
    engine::AudioSource* source = audioSource.get();
    if (clickSound && source) source->playOneShot(clickSound, volume);
}

}  // namespace game
