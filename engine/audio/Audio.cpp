/*
 * Moves the joined sources on by real frame time and works out how loud each is now. Sources and
 * listeners join and leave the two lists from their own notices, while the master volume and
 * global pause set here shape every result.
 */
#include "engine/audio/Audio.h"

#include <bit>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

void Audio::advance() {
    const double dt = context().realDeltaTime();
    for (AudioSource* s : sources_.items())
        if (!paused_ || s->ignoreGlobalPause()) s->advance(dt);
}

void Audio::setMasterVolume(float volume) {
    if (!std::isfinite(volume)) {
        context().log().warning("Audio: non-finite master volume refused");
        return;
    }
    masterVolume_ = math::clamp01(volume);
}

AudioListener* Audio::activeListener() const {
    // When the front listener leaves, the next in the list takes over.
    return listeners_.items().empty() ? nullptr : listeners_.items().front();
}

float Audio::outputVolume(const AudioSource& source) const {
    if (!activeListener() || !source.isPlaying() || !source.isLive()) return 0;
    if (paused_ && !source.ignoreGlobalPause()) return 0;
    return source.volume() * masterVolume_;
}

void Audio::hashState(uint64_t& hash) const {
    // Multiplying after each xor makes the order of the values count.
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    mix(std::bit_cast<uint32_t>(masterVolume_));
    mix(paused_ ? 1 : 0);
    for (const AudioSource* s : sources_.items()) {
        mix(s->creationIndex());
        mix(s->isPlaying() ? 1 : 0);
        mix(std::bit_cast<uint32_t>(s->position()));
    }
}

}  // namespace engine
