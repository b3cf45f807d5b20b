#pragma once
// The director component: plays a TimelineAsset. Advanced by the Timeline facility in phase 8, after the
// animation machines and before audio.
#include <memory>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Notice.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

class Context;

enum class DirectorUpdateMode { Scaled, Real, Manual };
enum class DirectorWrap { None, Hold, Loop };
enum class DirectorState { Stopped, Playing, Paused };

class PlayableDirector : public Component {
public:
    explicit PlayableDirector(std::shared_ptr<const TimelineAsset> asset = nullptr) : asset_(std::move(asset)) {}
    const char* className() const override { return "PlayableDirector"; }

    const std::shared_ptr<const TimelineAsset>& asset() const { return asset_; }
    /// Replaces the asset; the time goes back to 0 and the state is kept.
    void setAsset(std::shared_ptr<const TimelineAsset> asset);
    /// Seconds.
    double time() const { return time_; }
    /// Negative or non-finite values are refused with a warning; nothing is evaluated until the next advance.
    void setTime(double seconds);
    /// The asset's duration in seconds, 0 without one.
    double duration() const { return asset_ ? asset_->duration() : 0.0; }

    DirectorUpdateMode updateMode() const { return mode_; }
    /// Scaled: the scaled delta; Real: the real delta, whatever the time scale; Manual: the time only moves by setTime.
    void setUpdateMode(DirectorUpdateMode mode) { mode_ = mode; }
    DirectorWrap wrap() const { return wrap_; }
    /// At the duration: None stops (stopped notice), Hold stays there playing, Loop wraps.
    void setWrap(DirectorWrap wrap) { wrap_ = wrap; }

    /// From stopped or paused: playing from the current time (0 when at or past the duration); the played
    /// notice fires inside the call. Nothing while playing; a warning without an asset.
    void play();
    /// Playing to paused, time kept, no notice; otherwise nothing.
    void pause();
    /// State stopped, time kept, no re-evaluation; the stopped notice fires inside the call when it was
    /// playing or paused.
    void stop();
    /// Applies the tracks at the current time at once, with no notice.
    void evaluate();
    DirectorState state() const { return state_; }
    bool isPlaying() const { return state_ == DirectorState::Playing; }

    /// Notices with owner-tied subscriptions; handlers receive this director.
    Notice<PlayableDirector&>& played() { return played_; }
    Notice<PlayableDirector&>& stopped() { return stopped_; }

    /// Phase 8 (the Timeline facility): moves the time by this frame's delta and evaluates the tracks.
    void advance();

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    std::shared_ptr<const TimelineAsset> asset_;
    double time_ = 0;
    DirectorUpdateMode mode_ = DirectorUpdateMode::Scaled;
    DirectorWrap wrap_ = DirectorWrap::None;
    DirectorState state_ = DirectorState::Stopped;
    Notice<PlayableDirector&> played_;
    Notice<PlayableDirector&> stopped_;
};

/// The first director (objects active in the hierarchy, switched-off directors included, creation order)
/// whose asset's name equals name exactly; nullptr when none.
PlayableDirector* findDirector(Context& ctx, std::string_view assetName);

}  // namespace engine
