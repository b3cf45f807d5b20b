/*
 * Lets a door's animation events play its two clips: onCreate registers one named operation per
 * clip, and both end in PlayOnce, which stays silent when the source or the clip is missing.
 */
#include "game/world/DoorSound.h"

#include "engine/audio/AudioSource.h"

namespace game {

void DoorSound::onCreate() {
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
    registerOperation("PlayOpenSound", [this] { PlayOpenSound(); });
    registerOperation("PlayCloseSound", [this] { PlayCloseSound(); });
}

void DoorSound::PlayOpenSound() { PlayOnce(openSound); }

void DoorSound::PlayCloseSound() { PlayOnce(closeSound); }

void DoorSound::PlayOnce(const engine::AudioClipRef& clip) {
    engine::AudioSource* source = audioSource.get();
    if (source && clip) source->playOneShot(clip);
}

}  // namespace game
