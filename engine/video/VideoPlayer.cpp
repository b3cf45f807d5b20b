#include "engine/video/VideoPlayer.h"

#include "engine/core/Context.h"
#include "engine/video/Video.h"

namespace engine {

namespace {
// Frame deltas reach the model as floats; summed over a clip they may fall a hair short of the real clock.
constexpr double kEndSlack = 1e-5;
}  // namespace

void VideoPlayer::setClip(VideoClipRef clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    position_ = 0;
    pendingError_.reset();  // the failed play was of the old clip
}

void VideoPlayer::play() {
    if (playing_ || !isLive()) return;
    position_ = 0;
    if (clip_ && clip_->playable) {
        playing_ = true;
        pendingError_.reset();  // an earlier failed play must not answer this one
        return;
    }
    pendingError_ = clip_ ? "clip '" + clip_->name + "' cannot be played" : "no clip to play";
    // A play made during phase 8 itself (a director's notice, say) reports in the following frame's phase 8.
    errorAfterFrame_ = context().phase() == Phase::Advance ? context().frameCount() : 0;
}

void VideoPlayer::stop() {
    playing_ = false;
    position_ = 0;
    pendingError_.reset();
}

void VideoPlayer::advance(double dt) {
    if (pendingError_ && context().frameCount() > errorAfterFrame_) {
        const std::string reason = std::move(*pendingError_);
        pendingError_.reset();
        failed_.dispatch(*this, reason);
        return;
    }
    if (!playing_ || !clip_) return;
    position_ += dt;
    if (position_ < clip_->length - kEndSlack) return;
    playing_ = false;
    position_ = 0;
    ended_.dispatch(*this);
}

void VideoPlayer::onEnable() { context().system<Video>().live_.join(this); }

void VideoPlayer::onDisable() {
    stop();
    context().system<Video>().live_.leave(this);
}

void VideoPlayer::onRelease() {
    if (auto* v = context().findSystem<Video>()) v->live_.leave(this);
}

}  // namespace engine
