#pragma once
// The animation state machine component: runs an AnimatorController on its object.
//
// Updated by the Animation facility in phase 8 (live machines, creation order) with Δt = scaled delta ×
// speed. One update: (a) apply the pending play request, else (b) take the first transition whose conditions
// hold (any-state ones first); (c) advance the state time by Δt × state speed; (d) fire the clip events crossed,
// previous < t <= current (an event at 0 also when the state was entered at 0); (e) pose the bound child
// transforms and move the object by the root track's increment.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"

namespace engine {

/// A snapshot of the current state.
struct AnimatorStateInfo {
    /// Empty when there is no current state (no controller, or not yet created).
    std::string name;
    /// State time ÷ length, not clamped (a looping state counts its loops); 1 for a state of length 0.
    float normalisedTime = 0;
    /// Seconds: the clip's length, whatever the speeds.
    float length = 0;
    bool loop = false;
    bool is(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);
    const char* className() const override { return "Animator"; }

    /// Multiplies the scaled delta; negative or non-finite values are refused with a warning.
    float speed() const { return speed_; }
    void setSpeed(float speed);

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Replaces the controller and rebinds with it at once (once created). nullptr removes it.
    void setController(std::shared_ptr<const AnimatorController> controller);
    void removeController() { setController(nullptr); }

    /// Unknown or mistyped parameters log one warning per machine and name and change nothing.
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    /// Stays set until a transition that tests it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    /// Current values; false / 0 for an unknown parameter.
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const;

    /// Requests a state; it becomes current at the machine's next update (phase 8, also at time scale 0),
    /// entered at normalisedTime × length. The latest request wins. An unknown state logs a warning and leaves
    /// any earlier request in place; a layer other than 0 logs a warning and plays on layer 0.
    void play(std::string_view state, int layer = 0, float normalisedTime = 0);
    /// The requested state not yet applied, or empty.
    std::string pendingState() const;

    AnimatorStateInfo currentState() const;
    bool isInState(std::string_view name) const { return currentState().is(name); }
    /// The clip of the current state (none or one).
    std::vector<AnimClip> currentClips() const;
    /// The controller's clips in declaration order; empty without a controller.
    std::vector<AnimClip> clips() const;
    /// Seconds, or none for an unknown clip.
    std::optional<float> clipLength(std::string_view clip) const;
    /// Seconds that a play of this state runs: its clip's length (the state's own length when it has no
    /// declared clip); none for an unknown state or without a controller. Unlike currentState(), right
    /// after a play request this reads the requested state, not the one still current.
    std::optional<float> stateLength(std::string_view state) const;

    /// Default state at time 0, parameters to defaults, pending request cleared, bound transforms re-found and
    /// posed at time 0 of the default state at once (the root does not move).
    void rebind();
    /// One update now with Δt = dt × speed (seconds); works also while switched off. Non-finite dt reads 0.
    void evaluate(float dt);

    /// Current state index into the controller's states, -1 for none (state hash, tests).
    int currentStateIndex() const { return current_; }
    /// Seconds into the current state (not wrapped).
    double stateTime() const { return time_; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    struct Pending {
        int state;
        float normalisedTime;
    };

    void initialise(bool keepPending);
    void bindTracks();
    void ensureShape();
    void enter(int state, double time);
    /// Index of the first transition that holds, or -1.
    int findTransition() const;
    bool holds(const Condition& c) const;
    /// False when the machine was rebound, re-entered or destroyed by an event's operation.
    bool fireEvents(const AnimState& s, double from, double to, bool inclusive);
    void fire(const AnimEvent& e);
    void applyTracks(const AnimState& s, double time);
    void applyRoot(const AnimState& s, double from, double to);
    int parameter(std::string_view name, ParameterType type, const char* verb) const;
    void warnOnce(const std::string& key, const std::string& text) const;

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1;
    std::vector<float> values_;
    int current_ = -1;
    double time_ = 0;
    bool entryInclusive_ = false;
    Quat entryRotation_;
    uint64_t generation_ = 0;
    std::optional<Pending> pending_;
    /// Per state, per track: the bound transform's object.
    std::vector<std::vector<Ref<Object>>> bindings_;
    bool created_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
