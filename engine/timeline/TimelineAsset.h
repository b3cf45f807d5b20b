#pragma once
// Cutscene timelines built in code: a named asset of a duration with transform, camera and activation tracks
// bound to scene objects through weak handles (a track whose target is gone does nothing).
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

/// Keyed local poses of one object (keys as in animation tracks, sorted by time when added).
struct TimelineTransformTrack {
    Ref<Object> target{};
    std::vector<PoseKey> keys{};
};

/// Switches a component (a camera) on inside [start, end) seconds and off outside.
struct TimelineCameraTrack {
    Ref<Component> camera{};
    double start = 0;
    double end = 0;
};

/// Activates an object inside [start, end) seconds and deactivates it outside.
struct TimelineActivationTrack {
    Ref<Object> target{};
    double start = 0;
    double end = 0;
};

class TimelineAsset {
public:
    /// Duration in seconds; negative or non-finite reads 0.
    TimelineAsset(std::string name, double duration);
    const std::string& name() const { return name_; }
    double duration() const { return duration_; }

    TimelineAsset& addTransformTrack(Ref<Object> target, std::vector<PoseKey> keys);
    TimelineAsset& addCameraTrack(Ref<Component> camera, double start, double end);
    TimelineAsset& addActivationTrack(Ref<Object> target, double start, double end);

    const std::vector<TimelineTransformTrack>& transformTracks() const { return transformTracks_; }
    const std::vector<TimelineCameraTrack>& cameraTracks() const { return cameraTracks_; }
    const std::vector<TimelineActivationTrack>& activationTracks() const { return activationTracks_; }

    /// Whether time t (seconds) lies in [start, end); an interval that reaches the duration also holds at it,
    /// so a held or finished timeline keeps its last shot.
    bool inside(double start, double end, double t) const;
    /// Applies every track at time t (seconds): poses, camera switches, activations; only changes are written.
    void evaluate(double t) const;

private:
    std::string name_;
    double duration_ = 0;
    std::vector<TimelineTransformTrack> transformTracks_;
    std::vector<TimelineCameraTrack> cameraTracks_;
    std::vector<TimelineActivationTrack> activationTracks_;
};

}  // namespace engine
