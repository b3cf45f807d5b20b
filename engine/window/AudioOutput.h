#pragma once
// The audio device: SDL2 plays what the mixer renders, on SDL's audio thread.
#include <memory>
#include <string>

#include "engine/window/Mixer.h"

namespace engine::window {

class AudioOutput {
public:
    /// Opens the default output device (48 kHz stereo); nullptr with the reason when there is none.
    static std::unique_ptr<AudioOutput> open(std::string& whyNot);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    Mixer& mixer() { return mixer_; }

private:
    explicit AudioOutput(int sampleRate) : mixer_(sampleRate) {}
    Mixer mixer_;
    unsigned device_ = 0;
};

}  // namespace engine::window
