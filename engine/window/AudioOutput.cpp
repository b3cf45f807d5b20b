#include "engine/window/AudioOutput.h"

#include <SDL.h>

#include "engine/window/QuietStderr.h"

namespace engine::window {

namespace {
void fill(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(std::string& whyNot) {
    // Without a sound card the sound library prints its configuration complaints; SDL's reason says it.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    constexpr int kRate = 48000;
    auto out = std::unique_ptr<AudioOutput>(new AudioOutput(kRate));
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = &out->mixer_;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (out->device_ == 0) {
        whyNot = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

AudioOutput::~AudioOutput() {
    // Closing waits for the audio thread, so the mixer outlives every callback.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine::window
