/*
 * Gathers what the model's audio sources sound and mixes it into stereo samples computed from each
 * clip's name and length. On the main thread voicesOf builds a complete list of voices with their
 * gains, and setVoices leaves it under a mutex, replacing a list not yet collected. On the audio
 * thread render has adopt match that list to the playing voices, then adds up their samples. The
 * playing map belongs to that thread, so the lock covers the hand-over and not the mixing.
 */
#include "engine/window/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine::window {

namespace {

uint64_t nameSeed(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint32_t hash32(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return static_cast<uint32_t>(x);
}

struct Pan {
    float left = 1, right = 1;
};

// Equal power, scaled so that the centre sounds at full gain on both sides.
Pan panFor(float side) {
    // Maps side -1..1 to an angle from 0 to a quarter turn. Side 0 gives 45 degrees and a gain of
    // 1 on both channels; side 1 gives 0 on the left and about 1.41 on the right.
    const float a = (std::clamp(side, -1.0f, 1.0f) + 1) * kPi / 4;
    return {std::cos(a) * std::sqrt(2.0f), std::sin(a) * std::sqrt(2.0f)};
}

}  // namespace

float placeholderSample(const AudioClip& clip, double t) {
    const double length = clip.length;
    // The negated test also turns away a NaN time. A length of zero ends here too, so neither fade
    // below divides by zero.
    if (!(t >= 0) || t >= length) return 0;
    const uint64_t seed = nameSeed(clip.name);
    const double fade = std::min(0.03, length / 4);
    const double attack = std::min(0.005, length / 4);
    double envelope = 1;
    if (t < attack) envelope = t / attack;
    if (length - t < fade) envelope = std::min(envelope, (length - t) / fade);
    double v = 0;
    if (seed & 1) {
        // A noise held at 8 kHz: softer than white noise, the same on every play.
        const auto cell = static_cast<uint64_t>(t * 8000.0);
        // Hashing the cell number needs no generator state, so a playhead that jumps finds the
        // same noise at the same time.
        v = 0.6 * (static_cast<double>(hash32(seed ^ (cell * 0x9E3779B97F4A7C15ull))) / 4294967295.0 * 2 - 1);
    } else {
        const double semitone = static_cast<double>((seed >> 8) % 24);
        const double frequency = 220.0 * std::pow(2.0, semitone / 12);
        v = 0.5 * std::sin(2 * 3.14159265358979323846 * frequency * t);
    }
    return static_cast<float>(v * envelope);
}

std::vector<Voice> voicesOf(Context& ctx) {
    std::vector<Voice> out;
    Audio* audio = ctx.findSystem<Audio>();
    if (!audio) return out;
    AudioListener* listener = audio->activeListener();
    if (!listener) return out;
    const Transform& ears = listener->object().transform();
    const Vec3 earsAt = ears.position();
    const Vec3 earsRight = ears.right();
    for (AudioSource* s : audio->sources()) {
        const float base = audio->outputVolume(*s);
        if (base <= 0) continue;
        float left = base, right = base;
        if (const float blend = s->spatialBlend(); blend > 0) {
            const Vec3 offset = s->object().transform().position() - earsAt;
            const float distance = offset.length();
            // At full blend, a source 4 m directly to the right gets attenuation 0.25, and so 0 on
            // the left and about 0.35 of base on the right.
            const float attenuation = distance > 1 ? 1 / distance : 1;
            const Pan pan = distance > 1e-4f ? panFor(Vec3::dot(offset / distance, earsRight)) : Pan{};
            left *= (1 - blend) + blend * attenuation * pan.left;
            right *= (1 - blend) + blend * attenuation * pan.right;
        }
        const float rate = std::max(s->pitch(), 0.0f);
        if (s->clipPlaying() && s->clip())
            out.push_back({s->creationIndex(), 0, s->clip(), s->position(), rate, s->loop(), left, right});
        for (const SoundingOneShot& shot : s->soundingOneShots())
            out.push_back({s->creationIndex(), 1 + shot.serial, shot.clip, shot.position, rate, false,
                           left * shot.volumeScale, right * shot.volumeScale});
    }
    return out;
}

void Mixer::setVoices(std::vector<Voice> voices) {
    std::lock_guard lock(mutex_);
    incoming_ = std::move(voices);
    // Kept apart from the list because an empty list is news too: it fades out whatever is
    // playing.
    hasIncoming_ = true;
}

void Mixer::adopt() {
    std::vector<Voice> voices;
    {
        std::lock_guard lock(mutex_);
        if (!hasIncoming_) return;
        voices = std::move(incoming_);
        incoming_.clear();
        hasIncoming_ = false;
    }
    for (auto& [key, p] : playing_) p.listed = false;
    for (Voice& v : voices) {
        // Keeps a null clip or one without length out of the map, since render dereferences the
        // clip and wraps the playhead by its length.
        if (!v.clip || v.clip->length <= 0) continue;
        auto [it, fresh] = playing_.try_emplace({v.source, v.slot});
        Playing& p = it->second;
        // The model moves in frame steps and the playhead in samples, so small gaps are normal:
        // with the playhead at 1.00 s, a model position of 1.10 s is ignored and 1.20 s is jumped
        // to.
        if (fresh || std::abs(p.playhead - v.position) > 0.15) p.playhead = v.position;
        if (fresh) {
            // Starts at its gain: a fade-in would eat the attack of a short one-shot.
            p.left = v.gainLeft;
            p.right = v.gainRight;
        }
        p.voice = std::move(v);
        p.listed = true;
    }
}

void Mixer::render(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<ptrdiff_t>(std::max(frames, 0)), 0.0f);
    adopt();
    const double dt = 1.0 / sampleRate_;
    // Gains move at most this much per sample: 5 ms from full to silent.
    const float ramp = static_cast<float>(1.0 / (0.005 * sampleRate_));
    for (auto it = playing_.begin(); it != playing_.end();) {
        Playing& p = it->second;
        const float targetLeft = p.listed ? p.voice.gainLeft : 0;
        const float targetRight = p.listed ? p.voice.gainRight : 0;
        const double length = p.voice.clip->length;
        bool done = false;
        for (int i = 0; i < frames && !done; ++i) {
            // The last step is the exact remainder, so a fading gain lands on 0 and the equality
            // test below can end the voice.
            p.left += std::clamp(targetLeft - p.left, -ramp, ramp);
            p.right += std::clamp(targetRight - p.right, -ramp, ramp);
            const float s = placeholderSample(*p.voice.clip, p.playhead);
            out[2 * i] += s * p.left;
            out[2 * i + 1] += s * p.right;
            p.playhead += dt * p.voice.rate;
            if (p.playhead >= length) {
                // Carries the overshoot into the next round, so a loop does not drift in time.
                if (p.voice.loop) p.playhead = std::fmod(p.playhead, length);
                else done = true;
            }
            if (!p.listed && p.left == 0 && p.right == 0) done = true;
        }
        it = done ? playing_.erase(it) : std::next(it);
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine::window
