#pragma once
// Animation state machines built in code: clips, states with transform tracks, parameters, transitions and
// clip events. A controller is plain data, shared by every machine that runs it (std::shared_ptr<const ...>).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

/// One key of a transform track: a local pose at a time in seconds.
struct PoseKey {
    float time = 0;
    Vec3 position{};
    Quat rotation{};
};

/// Keyed poses sampled at t seconds: linear position, spherical rotation, held before the first and after the
/// last key. Keys must be sorted by time; no keys gives the identity pose.
PoseKey samplePose(const std::vector<PoseKey>& keys, float t);
/// Writes a sampled pose as the local pose, only the parts that differ (so still poses do not bump the
/// transform epoch).
void applyPose(Transform& tf, const PoseKey& pose, bool position = true, bool rotation = true);

/// Keyed local poses of one child transform, named by a path of child names from the machine's object
/// ("Hinge", "Arm/Hand"; empty names the object itself). A track may leave position or rotation alone.
struct TransformTrack {
    std::string path{};
    std::vector<PoseKey> keys{};
    bool animatesPosition = true;
    bool animatesRotation = true;
};

/// Motion of the machine's object itself, relative to the clip's start: position in metres, yaw in degrees.
struct RootKey {
    float time = 0;
    Vec3 position{};
    float yaw = 0;
};
struct RootTrack {
    std::vector<RootKey> keys{};
};

struct AnimState {
    std::string name{};
    /// Empty: no clip, so no events; the length below counts.
    std::string clip{};
    /// Seconds. A state whose clip is declared takes the clip's length; an undeclared clip is declared with this.
    float length = 0;
    bool loop = false;
    /// Multiplies the machine's delta for this state; negative or non-finite reads 1.
    float speed = 1;
    std::vector<TransformTrack> tracks{};
    std::optional<RootTrack> root{};
};

enum class ParameterType { Bool, Float, Trigger };

struct AnimParameter {
    std::string name{};
    ParameterType type = ParameterType::Bool;
    /// Bools and triggers: 0 or 1.
    float defaultValue = 0;
};

enum class ConditionKind { IsTrue, IsFalse, Greater, Less, Trigger };

struct Condition {
    std::string parameter{};
    ConditionKind kind = ConditionKind::IsTrue;
    float threshold = 0;

    static Condition isTrue(std::string p) { return {std::move(p), ConditionKind::IsTrue, 0}; }
    static Condition isFalse(std::string p) { return {std::move(p), ConditionKind::IsFalse, 0}; }
    static Condition greater(std::string p, float v) { return {std::move(p), ConditionKind::Greater, v}; }
    static Condition less(std::string p, float v) { return {std::move(p), ConditionKind::Less, v}; }
    static Condition trigger(std::string p) { return {std::move(p), ConditionKind::Trigger, 0}; }
};

struct Transition {
    /// Empty: from any state (tested before the current state's own transitions).
    std::string from{};
    std::string to{};
    /// All must hold; a transition with no conditions and no exit time fires at the first update in its state.
    std::vector<Condition> conditions{};
    /// Normalised time of the source state that must be reached (>=) before the transition can fire.
    std::optional<float> exitTime{};
    /// Any-state transitions only: whether it may re-enter the state that is already current.
    bool toSelf = false;
};

struct AnimClip {
    std::string name{};
    float length = 0;
};

/// At `time` seconds into `clip`, call `operation` (with `argument`) on the machine's object's components.
struct AnimEvent {
    std::string clip{};
    float time = 0;
    std::string operation{};
    OperationArg argument{};
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // ---- building (each returns *this to chain) ----
    /// A clip of this length in seconds (negative or non-finite reads 0); a repeated name keeps the first.
    AnimatorController& addClip(std::string name, float length);
    /// Track keys are sorted by time; a repeated state name replaces the earlier state.
    AnimatorController& addState(AnimState state);
    /// Without one the first state added is the default.
    AnimatorController& setDefaultState(std::string name);
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addFloat(std::string name, float defaultValue = 0);
    AnimatorController& addTrigger(std::string name);
    AnimatorController& addTransition(Transition transition);
    /// Events of a clip fire in time order, equal times in declaration order.
    AnimatorController& addEvent(std::string clip, float time, std::string operation, OperationArg argument = {});

    // ---- reading ----
    const std::vector<AnimState>& states() const { return states_; }
    /// -1 when unknown.
    int stateIndex(std::string_view name) const;
    /// The declared default, else the first state; -1 when there is no state.
    int defaultStateIndex() const;
    const std::vector<AnimParameter>& parameters() const { return parameters_; }
    int parameterIndex(std::string_view name) const;
    const std::vector<Transition>& transitions() const { return transitions_; }
    /// Clips in declaration order.
    const std::vector<AnimClip>& clips() const { return clips_; }
    const AnimClip* findClip(std::string_view name) const;
    /// Events of a clip sorted by time; empty for an unknown clip.
    const std::vector<AnimEvent>& events(std::string_view clip) const;

private:
    std::string name_;
    std::vector<AnimState> states_;
    std::string defaultState_;
    std::vector<AnimParameter> parameters_;
    std::vector<Transition> transitions_;
    std::vector<AnimClip> clips_;
    std::map<std::string, std::vector<AnimEvent>, std::less<>> events_;
};

}  // namespace engine
