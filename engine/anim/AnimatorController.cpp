/*
 * Collects the description of a state machine through chained builder calls and answers lookups on
 * it by name; two free functions sample a keyed track and write the result to a transform.
 * Lengths, speeds, event times and key order are normalised as they are added, so samplePose can
 * search keys already in order. The default state is kept as a name and resolved only when it is
 * asked for.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

template <class Key>
void sortByTime(std::vector<Key>& keys) {
    // The sort is stable, so entries with equal times keep the order they were added in; addEvent
    // depends on this.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}
}  // namespace

PoseKey samplePose(const std::vector<PoseKey>& keys, float t) {
    if (keys.empty()) return {t, Vec3::zero(), Quat::identity()};
    // Outside the keyed range the end key is returned whole, with its own time rather than t.
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // Finds the first key later than t. With keys at 0, 1 and 3 and t = 2, b is the key at 3, a
    // the key at 1, span is 2 and u is 0.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const PoseKey& k) { return v < k.time; });
    const PoseKey& b = *next;
    const PoseKey& a = *(next - 1);
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    return {t, Vec3::lerpUnclamped(a.position, b.position, u), Quat::slerp(a.rotation, b.rotation, u)};
}

void applyPose(Transform& tf, const PoseKey& pose, bool position, bool rotation) {
    if (position && !(tf.localPosition() == pose.position)) tf.setLocalPosition(pose.position);
    if (rotation && !(tf.localRotation() == pose.rotation)) tf.setLocalRotation(pose.rotation);
}

AnimatorController& AnimatorController::addClip(std::string name, float length) {
    // The first declaration holds even when addState made it: after a state brings in clip "walk"
    // with 2 s, addClip("walk", 3) changes nothing.
    if (findClip(name)) return *this;
    const float len = nonNegative(length);
    for (AnimState& s : states_)
        if (s.clip == name) s.length = len;
    clips_.push_back({std::move(name), len});
    return *this;
}

AnimatorController& AnimatorController::addState(AnimState state) {
    state.length = nonNegative(state.length);
    // Zero passes this test and is kept; -2 or NaN becomes 1.
    if (!std::isfinite(state.speed) || state.speed < 0) state.speed = 1;
    if (!state.clip.empty()) {
        if (const AnimClip* c = findClip(state.clip))
            state.length = c->length;
        else
            clips_.push_back({state.clip, state.length});
    }
    for (TransformTrack& t : state.tracks) sortByTime(t.keys);
    if (state.root) sortByTime(state.root->keys);
    // Replacing in place keeps the state's index, so the fallback to the first state is not
    // disturbed.
    const int existing = stateIndex(state.name);
    if (existing >= 0)
        states_[static_cast<size_t>(existing)] = std::move(state);
    else
        states_.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string name) {
    // The name is not checked here, so it may be set before its state is added.
    defaultState_ = std::move(name);
    return *this;
}

AnimatorController& AnimatorController::addBool(std::string name, bool defaultValue) {
    parameters_.push_back({std::move(name), ParameterType::Bool, defaultValue ? 1.0f : 0.0f});
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float defaultValue) {
    parameters_.push_back({std::move(name), ParameterType::Float, math::finiteOr(defaultValue, 0)});
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    parameters_.push_back({std::move(name), ParameterType::Trigger, 0});
    return *this;
}

AnimatorController& AnimatorController::addTransition(Transition transition) {
    transitions_.push_back(std::move(transition));
    return *this;
}

AnimatorController& AnimatorController::addEvent(std::string clip, float time, std::string operation,
                                                 OperationArg argument) {
    // The list is looked up before clip is moved into the event below.
    auto& list = events_[clip];
    list.push_back({std::move(clip), nonNegative(time), std::move(operation), std::move(argument)});
    sortByTime(list);
    return *this;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::defaultStateIndex() const {
    const int named = defaultState_.empty() ? -1 : stateIndex(defaultState_);
    if (named >= 0) return named;
    return states_.empty() ? -1 : 0;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer goes into clips_, so a later addClip or addState that appends a clip can invalidate
// it.
const AnimClip* AnimatorController::findClip(std::string_view name) const {
    for (const AnimClip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

const std::vector<AnimEvent>& AnimatorController::events(std::string_view clip) const {
    // One shared empty list gives an unknown clip a reference that outlives the call.
    static const std::vector<AnimEvent> kNone;
    auto it = events_.find(clip);
    return it == events_.end() ? kNone : it->second;
}

}  // namespace engine
