/*
 * Holds one clip's playback state plus a list of overlapping one-shots, both moved by advance()
 * while the source is in the facility's list. A single paused flag holds both. Disabling stops
 * everything, so a source enabled again stays silent until told to play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Frame deltas reach the model as floats; summed over a clip they fall short of the real clock by up to about
// 6e-8 of the time played, which this covers for clips of up to a few minutes.
constexpr double kEndSlack = 1e-5;
}  // namespace

// True means the value was refused, and the setters then keep the old one.
bool AudioSource::refuse(float v, const char* what) const {
    if (std::isfinite(v)) return false;
    context().log().warning(format("AudioSource on '{0}': non-finite {1} refused", object().name(), what));
    return true;
}

void AudioSource::setClip(AudioClipRef clip) {
    // Compares pointers: setting the clip already held does not interrupt it, but an equal copy
    // does.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    position_ = 0;
    // One-shots share the flag, so it stays set while paused ones remain.
    if (oneShots_.empty()) paused_ = false;
}

void AudioSource::setVolume(float volume) {
    if (!refuse(volume, "volume")) volume_ = math::clamp01(volume);
}

void AudioSource::setPitch(float pitch) {
    if (!refuse(pitch, "pitch")) pitch_ = pitch;
}

void AudioSource::setSpatialBlend(float blend) {
    if (!refuse(blend, "spatial blend")) spatialBlend_ = math::clamp01(blend);
}

void AudioSource::setPosition(float seconds) {
    if (refuse(seconds, "position")) return;
    position_ = std::clamp(static_cast<double>(seconds), 0.0, clip_ ? static_cast<double>(clip_->length) : 0.0);
}

void AudioSource::start() {
    playing_ = true;
    paused_ = false;
    position_ = 0;
}

void AudioSource::play() {
    if (isLive() && clip_) start();
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::pause() {
    // playOneShot does not clear the flag, so pausing a silent source would hold a one-shot
    // started later.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::playOneShot(AudioClipRef clip, float volumeScale) {
    if (!clip) {
        context().log().warning(format("AudioSource on '{0}': one-shot without a clip", object().name()));
        return;
    }
    if (!isLive()) return;
    const float scale = math::clamp01(math::finiteOr(volumeScale, 1));
    // The record comes first: it copies the clip before the move below, and its index becomes the
    // one-shot's serial.
    oneShotLog_.push_back({clip, scale, context().frameCount()});
    oneShots_.push_back({std::move(clip), scale, 0, oneShotLog_.size() - 1});
}

std::vector<SoundingOneShot> AudioSource::soundingOneShots() const {
    std::vector<SoundingOneShot> out;
    out.reserve(oneShots_.size());
    for (const OneShot& s : oneShots_) out.push_back({s.clip, s.volumeScale, s.position, s.serial});
    return out;
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::advance(double dt) {
    if (paused_) return;
    const double step = dt * std::max(static_cast<double>(pitch_), 0.0);
    if (playing_ && clip_) {
        position_ += step;
        const double length = clip_->length;
        if (position_ >= length - kEndSlack) {
            if (loop_) {
                // With length 2, position 4.5 wraps to 0.5, while 1.999995 is within the slack,
                // passes fmod unchanged and is snapped to 0. The length test avoids fmod by zero,
                // which gives NaN.
                const double wrapped = length > 0 ? std::fmod(position_, length) : 0.0;
                position_ = wrapped >= length - kEndSlack ? 0.0 : wrapped;
            } else {
                playing_ = false;
                position_ = 0;
            }
        }
    }
    for (OneShot& s : oneShots_) s.position += step;
    // Erasing keeps the rest in start order; a one-shot of length 0 goes at its first unpaused
    // advance.
    std::erase_if(oneShots_, [](const OneShot& s) { return s.position >= s.clip->length - kEndSlack; });
}

// Called before the switched-on notice, so the source is not live yet: start directly.
void AudioSource::onCreate() {
    if (playOnCreate_ && clip_ && enabled()) start();
}

void AudioSource::onEnable() { context().system<Audio>().sources_.join(this); }

void AudioSource::onDisable() {
    stop();
    context().system<Audio>().sources_.leave(this);
}

void AudioSource::onRelease() {
    // A source that was live has already left in onDisable.
    if (auto* a = context().findSystem<Audio>()) a->sources_.leave(this);
}

}  // namespace engine
