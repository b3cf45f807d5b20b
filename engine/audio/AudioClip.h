#pragma once
// Sound clips: a name and a length. Headless there is no sample data; the window build plays placeholder
// sound of the clip's length. Clips are shared, immutable values.
#include <cmath>
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    /// Seconds.
    float length = 0;

    /// A shared clip; a negative or non-finite length reads 0.
    static std::shared_ptr<const AudioClip> make(std::string name, float length) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), std::isfinite(length) && length > 0 ? length : 0.0f});
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
