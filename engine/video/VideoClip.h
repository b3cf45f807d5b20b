#pragma once
// Video clips: a name, a length and whether the platform can play it. There is no decoding; the window build
// shows a still card for the clip's length. Clips are shared, immutable values.
#include <cmath>
#include <memory>
#include <string>

namespace engine {

struct VideoClip {
    std::string name;
    /// Seconds.
    double length = 0;
    /// False for a clip the platform cannot play: play() then raises the error notice.
    bool playable = true;

    /// A shared clip; a negative or non-finite length reads 0.
    static std::shared_ptr<const VideoClip> make(std::string name, double length, bool playable = true) {
        return std::make_shared<const VideoClip>(
            VideoClip{std::move(name), std::isfinite(length) && length > 0 ? length : 0.0, playable});
    }
};

using VideoClipRef = std::shared_ptr<const VideoClip>;

}  // namespace engine
