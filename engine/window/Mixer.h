#pragma once
// Sound for the window backend: what the model sounds each frame (voices), the placeholder sound of a clip,
// and the mixer that plays the voices on the audio thread. The model keeps every clip position; the mixer
// follows them, so what is heard never feeds back into the game.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Context.h"

namespace engine::window {

/// One sounding clip: a source's own clip or one of its one-shots.
struct Voice {
    /// Stable across frames: the source's creation index, and 0 for its clip or 1 + the one-shot's serial.
    uint64_t source = 0;
    uint64_t slot = 0;
    AudioClipRef clip;
    /// Seconds into the clip, as the model has it.
    double position = 0;
    /// Playback rate (the pitch, >= 0).
    float rate = 1;
    bool loop = false;
    /// Per channel: volume x volume scale x master volume, with the spatial blend's distance and side.
    float gainLeft = 0;
    float gainRight = 0;
};

/// The voices of every live source that sounds now: nothing without an active listener, nothing from a
/// source held by the global pause. Spatial blend b mixes the flat gain with the positional one:
/// gain x ((1 - b) + b x attenuation x side), attenuation = min(1, 1 / distance to the listener), side an
/// equal-power pan on the listener's right axis.
std::vector<Voice> voicesOf(Context& ctx);

/// The placeholder sound of a clip at t seconds into it, in [-1, 1]: a tone or a noise chosen and tuned by
/// the clip's name, with short fades at both ends; 0 outside [0, length).
float placeholderSample(const AudioClip& clip, double t);

/// Mixes voices into interleaved stereo floats. setVoices (main thread) and render (audio thread) may run
/// at once.
class Mixer {
public:
    explicit Mixer(int sampleRate) : sampleRate_(sampleRate) {}
    /// The voices to sound from now on. A voice new to the mixer starts at its model position; a known one
    /// keeps its own playhead unless it strays more than 0.15 s from the model's; one no longer listed
    /// fades out within 5 ms.
    void setVoices(std::vector<Voice> voices);
    /// Writes `frames` stereo frames (2 x frames floats), clamped to [-1, 1].
    void render(float* out, int frames);
    int sampleRate() const { return sampleRate_; }

private:
    struct Playing {
        Voice voice;
        double playhead = 0;
        float left = 0;   // current gains, ramped towards the voice's
        float right = 0;
        bool listed = true;
    };
    void adopt();

    int sampleRate_;
    std::mutex mutex_;
    std::vector<Voice> incoming_;
    bool hasIncoming_ = false;
    std::map<std::pair<uint64_t, uint64_t>, Playing> playing_;  // audio thread only
};

}  // namespace engine::window
