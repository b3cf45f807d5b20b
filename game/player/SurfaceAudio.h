#pragma once
// One row of the player's footstep table: the clips that sound on ground carrying one tag.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

struct SurfaceAudio {
    /// The ground tag the row serves, compared exactly.
    std::string surfaceTag;
    /// The clips for that ground; one is chosen at random when the player steps onto it.
    std::vector<engine::AudioClipRef> footstepSounds;
};

}  // namespace game
