/*
 * Reads the real delta once, so the players all advance by the same step.
 */
#include "engine/video/Video.h"

#include "engine/video/VideoPlayer.h"

namespace engine {

void Video::advance() {
    const double dt = context().realDeltaTime();
    live_.forEachLive([dt](VideoPlayer& p) { p.advance(dt); });
}

}  // namespace engine
