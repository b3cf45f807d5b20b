#pragma once
// A video player: plays a clip on real time and tells its subscribers when it ends or cannot play.
// Advanced by the Video facility in phase 8, last of the facilities.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Notice.h"
#include "engine/video/VideoClip.h"

namespace engine {

class VideoPlayer : public Component {
public:
    explicit VideoPlayer(VideoClipRef clip = nullptr) : clip_(std::move(clip)) {}
    const char* className() const override { return "VideoPlayer"; }

    const VideoClipRef& clip() const { return clip_; }
    /// Changing the clip stops the player (position 0, no notice) and drops an error still pending.
    void setClip(VideoClipRef clip);

    /// Starts from 0 and drops an error still pending from an earlier play. With no clip or an unplayable one,
    /// the error notice follows in the next phase 8 (never inside the call) and the player stays stopped.
    /// Nothing while playing or while switched off or inactive.
    void play();
    /// Stops at once, position 0, no notice; a pending error is dropped.
    void stop();
    bool isPlaying() const { return playing_; }
    /// Seconds into the clip.
    double position() const { return position_; }

    /// Fires in the first phase 8 in which the position reaches the clip's length (within 10 microseconds, for
    /// the rounding of float frame deltas); the player is then stopped.
    Notice<VideoPlayer&>& ended() { return ended_; }
    /// Fires in the phase 8 after a play that could not start, with the reason.
    Notice<VideoPlayer&, const std::string&>& failed() { return failed_; }

    /// Phase 8 (the Video facility): raises a pending error, or moves on by dt real seconds.
    void advance(double dt);

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    VideoClipRef clip_;
    bool playing_ = false;
    double position_ = 0;
    std::optional<std::string> pendingError_;
    uint64_t errorAfterFrame_ = 0;
    Notice<VideoPlayer&> ended_;
    Notice<VideoPlayer&, const std::string&> failed_;
};

}  // namespace engine
