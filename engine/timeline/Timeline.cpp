/*
 * Advances the live directors and folds their index, state and time into a hash.
 */
#include "engine/timeline/Timeline.h"

#include <bit>

#include "engine/timeline/PlayableDirector.h"

namespace engine {

void Timeline::advance() {
    live_.forEachLive([](PlayableDirector& d) { d.advance(); });
}

void Timeline::hashState(uint64_t& hash) const {
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (const PlayableDirector* d : live_.items()) {
        mix(d->creationIndex());
        mix(static_cast<uint64_t>(d->state()));
        // Hashes the exact bits, so even the smallest drift in time shows.
        mix(std::bit_cast<uint64_t>(d->time()));
    }
}

}  // namespace engine
