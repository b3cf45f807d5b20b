/*
 * Runs a state machine over shared, read-only controller data: an evaluate() call settles the
 * current state, advances its clock, fires the clip events crossed, then poses child transforms
 * and moves the object. Parameter values and track bindings are arrays parallel to the
 * controller's lists, built by initialise() and brought up to date by ensureShape() when the
 * controller has grown. Setters and play() only record what the next update will read. enter() and
 * initialise() bump generation_, so an update can tell that an event's operation changed the
 * machine under it and stop.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A huge delta on a very short looping clip would otherwise walk millions of cycles for its events.
constexpr double kMaxEventCycles = 1000;

// Serves both as a point on the track and as a difference between two points. Yaw is a plain
// number of degrees, so several turns can add up past 360.
struct RootSample {
    Vec3 position;
    float yaw = 0;
};

// Holds the first and last key outside their range; no keys gives no motion. With keys at 0 s (x =
// 0) and 2 s (x = 4), t = 0.5 gives u = 0.25 and x = 1.
RootSample sampleRoot(const std::vector<RootKey>& keys, double t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return {keys.front().position, keys.front().yaw};
    if (t >= keys.back().time) return {keys.back().position, keys.back().yaw};
    // Finds the first key strictly later than t. The two returns above guarantee that it exists
    // and is not the first key, so next - 1 is valid too. This relies on keys sorted by time.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const RootKey& k) { return v < k.time; });
    const RootKey& b = *next;
    const RootKey& a = *(next - 1);
    const float span = b.time - a.time;
    const float u = span > 0 ? static_cast<float>((t - a.time) / span) : 1.0f;
    // Yaw is blended as a number, not along the shortest arc: keys of 0 and 270 turn the object
    // through 270 degrees, not back by 90.
    return {Vec3::lerpUnclamped(a.position, b.position, u), math::lerpUnclamped(a.yaw, b.yaw, u)};
}

// Root motion from one state time to a later one. A looping clip adds a whole clip's worth per loop crossed,
// so the motion stays continuous across the wrap.
RootSample rootIncrement(const AnimState& s, double from, double to) {
    // Dereferences s.root unchecked; applyRoot() has tested it before calling.
    const auto& keys = s.root->keys;
    const double len = s.length;
    // Both ends are clamped to the clip, so once a one-shot state has run past its end the two
    // samples are equal and the object stops moving.
    if (!s.loop || len <= 0) {
        const RootSample a = sampleRoot(keys, std::min(std::max(from, 0.0), len));
        const RootSample b = sampleRoot(keys, std::min(std::max(to, 0.0), len));
        return {b.position - a.position, b.yaw - a.yaw};
    }
    // floor, not truncation, keeps the time within the loop in range for negative state times as
    // well: -0.5 in a 2 s clip is loop -1 at 1.5 s.
    const double loopsFrom = std::floor(from / len);
    const double loopsTo = std::floor(to / len);
    const RootSample a = sampleRoot(keys, from - loopsFrom * len);
    const RootSample b = sampleRoot(keys, to - loopsTo * len);
    RootSample out{b.position - a.position, b.yaw - a.yaw};
    // Example: a 2 s clip moving 2 m evenly, from 1.5 to 4.5. The samples at 1.5 s and 0.5 s
    // differ by -1 m, and two loops crossed add 4 m, giving the 3 m due for 3 s.
    if (loopsTo != loopsFrom) {
        const RootSample start = sampleRoot(keys, 0);
        const RootSample end = sampleRoot(keys, len);
        const float n = static_cast<float>(loopsTo - loopsFrom);
        out.position += (end.position - start.position) * n;
        out.yaw += (end.yaw - start.yaw) * n;
    }
    return out;
}

// Resolves "A/B/C" one direct child at a time; empty is the object itself.
Object* resolvePath(Object& root, std::string_view path) {
    Object* at = &root;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        // Without a slash, substr(0, npos) takes the whole rest as the last name. A child that is
        // not found makes the pointer null and ends the loop.
        at = at->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}

// A refused value leaves the previous speed in force. Zero is accepted: state time then stands
// still, but play requests and transitions are still handled by each update.
void Animator::setSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        context().log().warning(format("Animator on '{0}': speed {1} refused", object().name(), speed));
        return;
    }
    speed_ = speed;
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    if (created_) {
        rebind();
    } else {
        // A pending request holds an index into the old controller's states, so it cannot outlive
        // that controller.
        current_ = -1;
        pending_.reset();
    }
}

// From here on rebind() and setController() take effect at once instead of waiting for this
// notice.
void Animator::onCreate() {
    created_ = true;
    initialise(true);
}

// Joining and leaving the list touches neither state nor time, so a machine switched off and on
// again resumes where it stopped.
void Animator::onEnable() { context().system<Animation>().live_.join(this); }
void Animator::onDisable() { context().system<Animation>().live_.leave(this); }

void Animator::onRelease() {
    // Looks the facility up without assuming it is there, since release may come when it is not.
    if (auto* anim = context().findSystem<Animation>()) anim->live_.leave(this);
}

void Animator::rebind() {
    if (!created_) {
        pending_.reset();
        return;
    }
    initialise(false);
}

// A machine's first binding at its creation notice keeps a request made while the scene was built.
void Animator::initialise(bool keepPending) {
    if (!keepPending) pending_.reset();
    values_.clear();
    bindings_.clear();
    current_ = -1;
    time_ = 0;
    // Bumped before the return for a missing controller, so an event's operation that removes the
    // controller also ends the update in progress.
    ++generation_;
    if (!controller_) {
        pending_.reset();
        return;
    }
    for (const AnimParameter& p : controller_->parameters()) values_.push_back(p.defaultValue);
    // Must precede applyTracks(), which indexes the bindings by the current state; enter() must
    // precede it too, as it sets that index.
    bindTracks();
    const int def = controller_->defaultStateIndex();
    if (def < 0) return;
    enter(def, 0);
    // Only the pose is applied here. Events at time 0 wait for the first update, which enter() has
    // marked as inclusive.
    applyTracks(controller_->states()[static_cast<size_t>(def)], 0);
}

// A controller is meant to be finished before machines run it; one that grew since the last binding gets
// defaults for its new parameters and fresh bindings instead of out-of-range reads.
void Animator::ensureShape() {
    if (!controller_) return;
    const auto& params = controller_->parameters();
    // Only appends, so parameters already set keep their values: going from two parameters to
    // three adds one default.
    for (size_t i = values_.size(); i < params.size(); ++i) values_.push_back(params[i].defaultValue);
    const auto& states = controller_->states();
    bool fits = bindings_.size() == states.size();
    for (size_t i = 0; fits && i < states.size(); ++i) fits = bindings_[i].size() == states[i].tracks.size();
    if (!fits) bindTracks();
}

void Animator::bindTracks() {
    bindings_.clear();
    for (const AnimState& s : controller_->states()) {
        auto& row = bindings_.emplace_back();
        for (const TransformTrack& t : s.tracks) {
            Object* target = resolvePath(object(), t.path);
            if (!target)
                warnOnce("track:" + t.path, format("Animator on '{0}': no child '{1}' for a track of state '{2}'",
                                                   object().name(), t.path, s.name));
            // A missing child still takes a slot, as an empty reference, so that a track's index
            // and its binding's index stay equal.
            row.push_back(target ? target->ref() : Ref<Object>());
        }
    }
}

void Animator::enter(int state, double time) {
    current_ = state;
    time_ = time;
    // Only an entry at 0 counts its own instant: a state entered part-way fires the events after that point.
    entryInclusive_ = time == 0;
    // Root motion is turned by the facing at entry for the whole stay in the state, so the track's
    // own yaw does not bend its path a second time.
    entryRotation_ = transform().rotation();
    ++generation_;
}

// Gives an index that is valid for values_, or -1. Unknown names and wrong types use separate
// warning keys.
int Animator::parameter(std::string_view name, ParameterType type, const char* verb) const {
    if (!controller_) return -1;
    const int i = controller_->parameterIndex(name);
    if (i < 0) {
        warnOnce(std::string("param:") + std::string(name),
                 format("Animator on '{0}': no parameter '{1}'", object().name(), name));
        return -1;
    }
    if (controller_->parameters()[static_cast<size_t>(i)].type != type) {
        warnOnce(std::string("type:") + std::string(name),
                 format("Animator on '{0}': parameter '{1}' is not a {2}", object().name(), name, verb));
        return -1;
    }
    // This method is const and cannot extend values_, so a parameter added since the last binding
    // gives -1 until a setter or an update calls ensureShape().
    return static_cast<size_t>(i) < values_.size() ? i : -1;
}

void Animator::setBool(std::string_view name, bool value) {
    // Run before the lookup so that a parameter added to the controller since the last binding can
    // already be set.
    ensureShape();
    const int i = parameter(name, ParameterType::Bool, "bool");
    if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

void Animator::setFloat(std::string_view name, float value) {
    ensureShape();
    const int i = parameter(name, ParameterType::Float, "float");
    if (i < 0) return;
    // The earlier value stays. A stored NaN would make both Greater and Less conditions false.
    if (!std::isfinite(value)) {
        warnOnce(std::string("nan:") + std::string(name),
                 format("Animator on '{0}': non-finite value for '{1}' refused", object().name(), name));
        return;
    }
    values_[static_cast<size_t>(i)] = value;
}

void Animator::setTrigger(std::string_view name) {
    ensureShape();
    const int i = parameter(name, ParameterType::Trigger, "trigger");
    if (i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    ensureShape();
    const int i = parameter(name, ParameterType::Trigger, "trigger");
    if (i >= 0) values_[static_cast<size_t>(i)] = 0;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameter(name, ParameterType::Bool, "bool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameter(name, ParameterType::Float, "float");
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const int i = parameter(name, ParameterType::Trigger, "trigger");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::play(std::string_view state, int layer, float normalisedTime) {
    if (layer != 0)
        warnOnce("layer", format("Animator on '{0}': layer {1} ignored, this machine has layer 0 only",
                                 object().name(), layer));
    const int i = controller_ ? controller_->stateIndex(state) : -1;
    if (i < 0) {
        warnOnce(std::string("state:") + std::string(state),
                 format("Animator on '{0}': no state '{1}' to play", object().name(), state));
        return;
    }
    // The state is stored as an index and the time still normalised; evaluate() multiplies by the
    // length when it applies the request.
    pending_ = Pending{i, math::finiteOr(normalisedTime, 0)};
}

std::string Animator::pendingState() const {
    if (!pending_ || !controller_) return {};
    return controller_->states()[static_cast<size_t>(pending_->state)].name;
}

AnimatorStateInfo Animator::currentState() const {
    if (!controller_ || current_ < 0) return {};
    const AnimState& s = controller_->states()[static_cast<size_t>(current_)];
    // A state of zero length counts as complete, so exit times up to 1 are reached at once.
    const float nt = s.length > 0 ? static_cast<float>(time_ / s.length) : 1.0f;
    return {s.name, nt, s.length, s.loop};
}

std::vector<AnimClip> Animator::currentClips() const {
    if (!controller_ || current_ < 0) return {};
    const AnimClip* c = controller_->findClip(controller_->states()[static_cast<size_t>(current_)].clip);
    if (!c) return {};
    return {*c};
}

std::vector<AnimClip> Animator::clips() const { return controller_ ? controller_->clips() : std::vector<AnimClip>{}; }

std::optional<float> Animator::clipLength(std::string_view clip) const {
    const AnimClip* c = controller_ ? controller_->findClip(clip) : nullptr;
    if (!c) return std::nullopt;
    return c->length;
}

std::optional<float> Animator::stateLength(std::string_view state) const {
    if (!controller_) return std::nullopt;
    const int i = controller_->stateIndex(state);
    if (i < 0) return std::nullopt;
    const AnimState& s = controller_->states()[static_cast<size_t>(i)];
    if (const AnimClip* c = controller_->findClip(s.clip)) return c->length;
    return s.length;
}

// A condition on an unknown parameter or one of the wrong type counts as not met, which keeps its
// whole transition from firing.
bool Animator::holds(const Condition& c) const {
    const int i = controller_->parameterIndex(c.parameter);
    if (i < 0 || static_cast<size_t>(i) >= values_.size()) {
        warnOnce("param:" + c.parameter,
                 format("Animator on '{0}': no parameter '{1}'", object().name(), c.parameter));
        return false;
    }
    const ParameterType type = controller_->parameters()[static_cast<size_t>(i)].type;
    // Trigger conditions need a trigger, Greater and Less a float, and the other two a bool;
    // IsTrue on a trigger is therefore refused.
    const ParameterType wanted = c.kind == ConditionKind::Trigger ? ParameterType::Trigger
                                 : (c.kind == ConditionKind::Greater || c.kind == ConditionKind::Less) ? ParameterType::Float
                                                                                                         : ParameterType::Bool;
    if (type != wanted) {
        warnOnce("cond:" + c.parameter,
                 format("Animator on '{0}': condition on '{1}' does not fit its type", object().name(), c.parameter));
        return false;
    }
    const float v = values_[static_cast<size_t>(i)];
    switch (c.kind) {
        case ConditionKind::IsTrue:
        case ConditionKind::Trigger: return v != 0;
        case ConditionKind::IsFalse: return v == 0;
        // Both comparisons are strict: a value equal to the threshold satisfies neither Greater
        // nor Less.
        case ConditionKind::Greater: return v > c.threshold;
        case ConditionKind::Less: return v < c.threshold;
    }
    return false;
}

int Animator::findTransition() const {
    const auto& list = controller_->transitions();
    const AnimState& cur = controller_->states()[static_cast<size_t>(current_)];
    // This is the time before the current update's delta is added. With length 1 and exit time 1,
    // an update from 0.95 to 1.05 stays in the state and the next one can leave it.
    const float nt = currentState().normalisedTime;
    auto fits = [&](const Transition& t) {
        if (t.exitTime && nt < *t.exitTime) return false;
        for (const Condition& c : t.conditions)
            if (!holds(c)) return false;
        return true;
    };
    // Pass 0 looks at any-state transitions, pass 1 at those of the current state; within a pass
    // the first declared wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Transition& t = list[i];
            const bool anyState = t.from.empty();
            if (anyState != (pass == 0)) continue;
            if (!anyState && t.from != cur.name) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target on every update.
            if (anyState && !t.toSelf && t.to == cur.name) continue;
            if (fits(t)) return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::evaluate(float dt) {
    if (!controller_ || current_ < 0) return;
    ensureShape();
    const double delta = static_cast<double>(math::finiteOr(dt, 0)) * speed_;
    // A request takes precedence: no transition is tested in this update, so raised triggers stay
    // raised.
    if (pending_) {
        const Pending p = *pending_;
        // Cleared before events fire, so a play() made by an event's operation survives for the
        // next update.
        pending_.reset();
        // Play at 0.25 of a 4 s state enters it at 1 s.
        enter(p.state, static_cast<double>(p.normalisedTime) * controller_->states()[static_cast<size_t>(p.state)].length);
    } else if (const int t = findTransition(); t >= 0) {
        const Transition& tr = controller_->transitions()[static_cast<size_t>(t)];
        const int target = controller_->stateIndex(tr.to);
        if (target < 0) {
            warnOnce("to:" + tr.to, format("Animator on '{0}': transition to unknown state '{1}'", object().name(), tr.to));
        } else {
            // Only the triggers tested by the transition taken are consumed, and only once its
            // target is known to exist. The index is valid because holds() has accepted each
            // condition.
            for (const Condition& c : tr.conditions)
                if (c.kind == ConditionKind::Trigger) values_[static_cast<size_t>(controller_->parameterIndex(c.parameter))] = 0;
            enter(target, 0);
        }
    }
    // The controller may be replaced by an event's operation: keep this one alive for the rest of the update.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const AnimState& s = keep->states()[static_cast<size_t>(current_)];
    // Read after any entry, so a newly entered state receives this update's full delta.
    const double from = time_;
    const bool inclusive = entryInclusive_;
    // Cleared before events fire: an operation that rebinds sets the flag again for its new entry,
    // and clearing it later would lose that.
    entryInclusive_ = false;
    time_ += delta * s.speed;
    // After an interruption current_ may name another state, whose bindings would not match s, so
    // neither pose nor root motion is applied.
    if (!fireEvents(s, from, time_, inclusive)) return;
    applyTracks(s, time_);
    applyRoot(s, from, time_);
}

bool Animator::fireEvents(const AnimState& s, double from, double to, bool inclusive) {
    if (s.clip.empty()) return true;
    const auto& events = controller_->events(s.clip);
    if (events.empty()) return true;
    const double len = s.length;
    std::vector<const AnimEvent*> due;
    // Open at the start and closed at the end, so an event exactly on an update boundary fires
    // once: at 0.5 it fires for 0.4 to 0.5 but not for 0.5 to 0.6.
    auto crossed = [&](double t) { return (t > from || (inclusive && t == from)) && t <= to; };
    if (s.loop && len > 0) {
        const double first = std::floor(from / len);
        const double last = std::min(std::floor(to / len), first + kMaxEventCycles);
        // With a 1 s loop and an event at 0.25, going from 0.9 to 2.3 tests 0.25, 1.25 and 2.25
        // and fires the last two. Cycles beyond the cap are dropped, not caught up later.
        for (double k = first; k <= last; ++k)
            for (const AnimEvent& e : events)
                if (e.time <= len && crossed(k * len + e.time)) due.push_back(&e);
    } else {
        for (const AnimEvent& e : events)
            if (e.time <= len && crossed(e.time)) due.push_back(&e);
    }
    const uint64_t generation = generation_;
    const Ref<Component> self = ref();
    for (const AnimEvent* e : due) {
        fire(*e);
        // The reference is tested first, because generation_ must not be read once an operation
        // has destroyed this component.
        if (!self || generation_ != generation) return false;
    }
    return true;
}

void Animator::fire(const AnimEvent& e) {
    // Receivers are gathered before any call, since an operation may add or remove components
    // while the list is being walked. Each reference is looked up again below, skipping components
    // destroyed meanwhile.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object().components())
        if (c->alive() && c->hasOperation(e.operation)) receivers.push_back(c->ref());
    if (receivers.empty()) {
        warnOnce("event:" + e.operation, format("Animator on '{0}': no receiver for animation event '{1}'",
                                                object().name(), e.operation));
        return;
    }
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.get()) c->callOperation(e.operation, e.argument);
}

// s must be the current state, as the bindings row is chosen by current_. Negative times pose as
// 0.
void Animator::applyTracks(const AnimState& s, double time) {
    if (s.tracks.empty()) return;
    double t = std::max(time, 0.0);
    // A looping 2 s state at 4.5 s is posed at 0.5 s, and at exactly 2 s it shows its start; a
    // one-shot state holds the pose at its length.
    if (s.loop && s.length > 0)
        t = std::fmod(t, static_cast<double>(s.length));
    else
        t = std::min(t, static_cast<double>(s.length));
    const auto& row = bindings_[static_cast<size_t>(current_)];
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        Object* target = row[i].get();
        // A child that was not found or has since been destroyed is skipped; the other tracks
        // still play.
        if (!target) continue;
        const TransformTrack& track = s.tracks[i];
        applyPose(target->transform(), samplePose(track.keys, static_cast<float>(t)), track.animatesPosition,
                  track.animatesRotation);
    }
}

void Animator::applyRoot(const AnimState& s, double from, double to) {
    // Equal times mean no increment, for example at speed 0 or with a zero delta.
    if (!s.root || s.root->keys.empty() || to == from) return;
    const RootSample step = rootIncrement(s, from, to);
    const Vec3 move = entryRotation_ * step.position;
    const float turn = step.yaw;
    if (move == Vec3::zero() && turn == 0) return;
    Transform& tf = transform();
    // Adds to the present position and rotation, so movement from other code is kept. The turn
    // stands on the left, so it is about the outer frame's vertical axis rather than the object's
    // own, possibly tilted one.
    tf.setPositionAndRotation(tf.position() + move, Quat::euler(0, turn, 0) * tf.rotation());
}

// The insert succeeds only for a new key, which limits each key to one log line. The set is kept
// across rebinds and controller changes, so these do not repeat a warning.
void Animator::warnOnce(const std::string& key, const std::string& text) const {
    if (warned_.insert(key).second) context().log().warning(text);
}

}  // namespace engine
