/*
 * Moves a clock along a timeline asset and applies the asset at that time. play, pause and stop
 * change only the state and leave evaluation to advance(), which Timeline calls for the directors
 * that joined its live_ list when enabled. advance() adds the frame's delta, then either evaluates
 * or, at the end, applies the wrap mode.
 */
#include "engine/timeline/PlayableDirector.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/timeline/Timeline.h"

namespace engine {

void PlayableDirector::setAsset(std::shared_ptr<const TimelineAsset> asset) {
    asset_ = std::move(asset);
    time_ = 0;
}

void PlayableDirector::setTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        context().log().warning(format("PlayableDirector on '{0}': time {1} refused", object().name(), seconds));
        return;
    }
    time_ = seconds;
}

void PlayableDirector::play() {
    if (!asset_) {
        context().log().warning(format("PlayableDirector on '{0}': play without an asset", object().name()));
        return;
    }
    if (state_ == DirectorState::Playing) return;
    if (time_ >= duration()) time_ = 0;
    // Set before the notice, so a handler sees Playing and can pause or stop at once.
    state_ = DirectorState::Playing;
    played_.dispatch(*this);
}

void PlayableDirector::pause() {
    if (state_ == DirectorState::Playing) state_ = DirectorState::Paused;
}

void PlayableDirector::stop() {
    if (state_ == DirectorState::Stopped) return;
    state_ = DirectorState::Stopped;
    stopped_.dispatch(*this);
}

void PlayableDirector::evaluate() {
    if (asset_) asset_->evaluate(time_);
}

void PlayableDirector::advance() {
    if (state_ != DirectorState::Playing || !asset_) return;
    // The asset may be replaced by a track's side effects or a handler: hold this one for the whole step.
    const std::shared_ptr<const TimelineAsset> asset = asset_;
    if (mode_ == DirectorUpdateMode::Scaled)
        time_ += context().deltaTime();
    else if (mode_ == DirectorUpdateMode::Real)
        time_ += context().realDeltaTime();
    // Manual mode added nothing above, but a time set past the end still wraps here.
    const double end = asset->duration();
    if (time_ < end) {
        asset->evaluate(time_);
        return;
    }
    switch (wrap_) {
        case DirectorWrap::None:
            time_ = end;
            asset->evaluate(time_);
            // Changed before the notice, so a handler may call play(), which restarts from 0
            // because the time is at the end.
            state_ = DirectorState::Stopped;
            stopped_.dispatch(*this);
            break;
        case DirectorWrap::Hold:
            time_ = end;
            asset->evaluate(time_);
            break;
        case DirectorWrap::Loop:
            // Keeps the overshoot: 5.3 on a 5 second asset continues at 0.3. With a duration of 0,
            // fmod would give NaN.
            time_ = end > 0 ? std::fmod(time_, end) : 0.0;
            asset->evaluate(time_);
            break;
    }
}

void PlayableDirector::onEnable() { context().system<Timeline>().live_.join(this); }
void PlayableDirector::onDisable() { context().system<Timeline>().live_.leave(this); }

void PlayableDirector::onRelease() {
    // Unlike in onEnable, a Timeline that is not found is accepted.
    if (auto* t = context().findSystem<Timeline>()) t->live_.leave(this);
}

PlayableDirector* findDirector(Context& ctx, std::string_view assetName) {
    for (PlayableDirector* d : ctx.findAll<PlayableDirector>())
        if (d->asset() && d->asset()->name() == assetName) return d;
    return nullptr;
}

}  // namespace engine
