/*
 * Builds a cutscene track by track and applies it to the scene at a given time. The add methods
 * append and return the asset, so calls can be chained; evaluating then resolves each track's
 * target and skips one that is gone. No playback position is kept here, the caller passes the
 * time.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>

namespace engine {

TimelineAsset::TimelineAsset(std::string name, double duration)
    : name_(std::move(name)), duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {}

TimelineAsset& TimelineAsset::addTransformTrack(Ref<Object> target, std::vector<PoseKey> keys) {
    // The sort is stable, so keys that share a time keep the order they were given in.
    std::stable_sort(keys.begin(), keys.end(), [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
    transformTracks_.push_back({std::move(target), std::move(keys)});
    return *this;
}

TimelineAsset& TimelineAsset::addCameraTrack(Ref<Component> camera, double start, double end) {
    cameraTracks_.push_back({std::move(camera), start, end});
    return *this;
}

TimelineAsset& TimelineAsset::addActivationTrack(Ref<Object> target, double start, double end) {
    activationTracks_.push_back({std::move(target), start, end});
    return *this;
}

bool TimelineAsset::inside(double start, double end, double t) const {
    // The second half closes the interval at the very end. With a duration of 10, [6, 10) still
    // holds at t = 10, while [2, 6) does not.
    return t >= start && (t < end || (t >= duration_ && end >= duration_));
}

void TimelineAsset::evaluate(double t) const {
    for (const TimelineTransformTrack& track : transformTracks_) {
        Object* o = track.target.get();
        if (!o || track.keys.empty()) continue;
        applyPose(o->transform(), samplePose(track.keys, static_cast<float>(t)));
    }
    for (const TimelineCameraTrack& track : cameraTracks_) {
        Component* c = track.camera.get();
        const bool on = inside(track.start, track.end, t);
        if (c && c->enabled() != on) c->setEnabled(on);
    }
    for (const TimelineActivationTrack& track : activationTracks_) {
        Object* o = track.target.get();
        const bool on = inside(track.start, track.end, t);
        if (o && o->activeSelf() != on) o->setActive(on);
    }
}

}  // namespace engine
