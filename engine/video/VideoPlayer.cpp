#include "engine/video/VideoPlayer.h"

#include "engine/core/Context.h"
#include "engine/video/Video.h"

namespace engine {

void VideoPlayer::setClip(VideoClipRef clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    position_ = 0;
}

void VideoPlayer::play() {
    if (playing_ || !isLive()) return;
    position_ = 0;
    if (!clip_)
        pendingError_ = "no clip to play";
    else if (!clip_->playable)
        pendingError_ = "clip '" + clip_->name + "' cannot be played";
    else
        playing_ = true;
}

void VideoPlayer::stop() {
    playing_ = false;
    position_ = 0;
    pendingError_.reset();
}

void VideoPlayer::advance(double dt) {
    if (pendingError_) {
        const std::string reason = std::move(*pendingError_);
        pendingError_.reset();
        failed_.dispatch(*this, reason);
        return;
    }
    if (!playing_ || !clip_) return;
    position_ += dt;
    if (position_ < clip_->length) return;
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
