#pragma once
// The engine context: every piece of mutable state of one run, and the frame loop.
//
// A frame runs these phases in order (nothing runs between frames):
//   1 clock; 2 fixed steps of 0.02 s (physics-step notices, the physics step with its trigger and contact
//   notices, physics-step waits); 3 input, then queued service callbacks; 4 first-frame notices; 5 per-frame
//   updates; 6 interface dispatch; 7 sequence resumes, delayed calls and delayed destroys; 8 advance
//   (navigation, animation, directors, audio, video); 9 after-frame updates; 10 render; 11 end-of-frame
//   waits; 12 deferred work (memory of destroyed objects, scene loads, quit).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"

namespace engine {

class Scheduler;

enum class Phase {
    Idle,
    Clock,
    Physics,
    Input,
    FirstFrame,
    Update,
    Interface,
    Resume,
    Advance,
    LateUpdate,
    Render,
    EndOfFrame,
    Deferred
};

struct ContextOptions {
    uint64_t seed = 1;
    int screenWidth = 1920;
    int screenHeight = 1080;
    /// Settings file directory; empty keeps the settings in memory only (tests).
    std::string settingsDirectory;
    /// Print log lines to stderr too.
    bool echoLog = false;
    /// Engine settings by name (for example "ads" = "simulated").
    std::map<std::string, std::string> engineSettings;
};

/// A facility plugged into the frame (physics, navigation, animation, audio...). Made on first use by
/// Context::system<T>(); its hooks run in the phases named, facilities ordered by order() within a phase.
class System {
public:
    explicit System(Context& ctx) : context_(ctx) {}
    virtual ~System() = default;
    Context& context() const { return context_; }

    virtual int order() const { return 0; }
    /// Phase 2, once per fixed step, after the physics-step notices.
    virtual void physicsStep() {}
    /// Phase 3: sample input.
    virtual void input() {}
    /// Phase 3, after input: deliver queued service callbacks.
    virtual void services() {}
    /// Phase 6.
    virtual void interfaceDispatch() {}
    /// Phase 8.
    virtual void advance() {}
    /// Phase 10, only with a window.
    virtual void render() {}
    /// Phase 12.
    virtual void deferred() {}
    /// A scene load destroyed the old scene: drop per-scene worlds and make new ones.
    virtual void sceneUnloaded() {}
    /// A scene load ran its builder and creation notices (the navigation mesh bakes here).
    virtual void sceneBuilt() {}
    /// Mixes this facility's state into a run's state hash.
    virtual void hashState(uint64_t& /*hash*/) const {}

private:
    Context& context_;
};

/// Phase-8 order of the facilities that advance.
namespace order {
constexpr int kNavigation = 100;
constexpr int kAnimation = 200;
constexpr int kTimeline = 300;
constexpr int kAudio = 400;
constexpr int kVideo = 500;
}  // namespace order

/// Told of every frame, around it: for recording a run and playing one back.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    /// Before the frame's clock phase; may replace the real delta the frame runs with.
    virtual void beforeFrame(double& realDelta) = 0;
    /// After the frame's deferred phase.
    virtual void afterFrame() = 0;
};

class Context {
public:
    explicit Context(ContextOptions options = {});
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const ContextOptions& options() const { return options_; }
    /// An engine setting by name, or the fallback.
    std::string engineSetting(const std::string& name, const std::string& fallback = "") const;
    Log& log() { return log_; }
    Random& random() { return random_; }

    // ---- time ----
    /// The last value written (the last writer wins); frame deltas follow it from the next frame on.
    float timeScale() const { return pendingTimeScale_; }
    /// Takes effect from the next frame; a negative or non-finite value is refused with a warning. Any finite
    /// scale is accepted, but a frame's scaled delta is capped at maxScaledDelta() and the rest is dropped.
    void setTimeScale(float scale);
    /// The most scaled time one frame advances (2 s, so at most 100 physics steps): no time scale hangs a frame.
    static constexpr double maxScaledDelta() { return 2.0; }
    /// Scaled frame delta (real delta x time scale, at most maxScaledDelta()); the fixed delta inside phase 2.
    float deltaTime() const;
    float realDeltaTime() const { return static_cast<float>(realDelta_); }
    double time() const { return time_; }
    double realTime() const { return realTime_; }
    static constexpr float fixedDeltaTime() { return 0.02f; }
    /// 1 during the first frame.
    uint64_t frameCount() const { return frameCount_; }
    Phase phase() const { return phase_; }

    // ---- the frame ----
    /// Runs one frame with this real delta in seconds (capped at 1/3 s; non-finite or negative reads 0).
    void step(double realDelta);
    /// The one observer of the frames (nullptr: none); it must outlive its registration.
    void setFrameObserver(FrameObserver* observer) { frameObserver_ = observer; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- objects ----
    /// A new root object (or child of parent), active, with the next creation index.
    Object* create(std::string name, Object* parent = nullptr);
    /// Destroys now (notices inside the call); memory is freed in phase 12. Dead things are ignored.
    void destroy(Object* object);
    void destroy(Component* component);
    /// Destroys after delay scaled seconds (<= 0: at once); not cancelled by deactivation. A non-finite delay is
    /// refused with a warning.
    void destroy(Object* object, double delay);
    /// As destroy, and frees the subtree's memory before returning (other dead objects wait for phase 12):
    /// never call it from inside the subtree.
    void destroyImmediate(Object* object);
    /// Root objects only (else a warning); they survive scene loads.
    void keepAcrossLoads(Object* object);

    /// Components of type T on objects active in the hierarchy (switched-off components included), in
    /// creation order; with includeInactive also on inactive objects. Kept objects are searched too.
    template <class T>
    T* findFirst(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const;
    /// Active objects only.
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    Object* find(std::string_view name) const;
    /// Snapshot of the behaviours on an object and its active descendants.
    std::vector<Ref<Behaviour>> behavioursIn(Object* object) const;
    /// Every object of the run not yet freed, in creation order: destroyed ones (alive() false) stay until phase 12.
    const std::vector<Object*>& objects() const { return objects_; }
    /// Every component of the run not yet freed, in creation order: destroyed ones (alive() false) stay until phase 12.
    const std::vector<Component*>& components() const { return components_; }

    // ---- templates ----
    using TemplateBuilder = std::function<Object*(Context&)>;
    void registerTemplate(const std::string& name, TemplateBuilder builder);
    /// Runs the builder, places the new root, then its notices in pre-order; nullptr (error) when unknown.
    Object* instantiate(const std::string& name, Vec3 position, Quat rotation, Object* parent = nullptr);

    // ---- scene build ----
    using SceneBuilder = std::function<void(Context&)>;
    /// A scene load, now: destroys every object not kept, clears per-scene storage, remakes the
    /// facilities' worlds, runs the builder without notices, then the creation notices in
    /// (priority, creation index) order, then the facilities' scene-built hooks (navigation bake).
    void loadSceneNow(const SceneBuilder& builder);
    /// True while a scene builder or template builder runs (no notices yet).
    bool building() const { return buildDepth_ > 0; }

    // ---- class-wide storage and facilities ----
    /// Per-run storage of a class: made on first use, lives as long as the context.
    template <class T>
    T& perRun();
    /// Per-scene storage of a class: cleared when its scene unloads.
    template <class T>
    T& perScene();
    /// The facility of type S, made on first use.
    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;

    /// Bumped by every transform write, so facilities know when to push poses.
    uint64_t transformEpoch() const { return transformEpoch_; }
    /// Engine-side, for the facility that mirrors world poses (physics): appends the objects whose
    /// transforms were written since the last take, each once (their descendants moved with them), and
    /// forgets them. False when more moved than it keeps: then treat every object as moved.
    bool takeMovedObjects(std::vector<Ref<Object>>& out);
    uint64_t nextCreationIndex() { return ++creationCounter_; }
    /// Transforms (local position, rotation, scale, parent), activation, clocks, the generator and every
    /// facility's state.
    uint64_t stateHash() const;

    Scheduler& scheduler() { return *scheduler_; }

private:
    friend class Object;
    friend class Component;
    friend class Transform;
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct SlotOf : Slot {
        T value;
    };

    void registerComponent(Component* c);
    void componentBecameLive(Component* c);
    void componentStoppedLive(Component* c);
    void refreshLiveness(Component* c);
    void activationChanged(Object* root);
    void runCreation(Component* c);
    void notifyCreated(const std::vector<Component*>& list);
    /// Kills live objects: switched-off notices, then destroyed notices, both in the order of `order`; then
    /// every component of them is released. The objects it killed are appended to `killed` when given.
    void killObjects(const std::vector<Object*>& objects, const std::vector<Component*>& order);
    /// The end of a destroy, after the notices: dead, Refs read none, sequences stopped, released.
    void killComponent(Component* c);
    void destroyCollect(Object* object, std::vector<Object*>* killed);
    void freeDead();
    /// Frees these dead objects (and their components) now.
    void freeObjects(const std::vector<Object*>& doomed);
    void runFirstFrame();
    /// Calls the notice on each live, started component of the list, in creation order (see the source).
    void forEachStarted(const std::vector<Component*>& list, void (Component::*notice)());
    void forEachSystem(void (System::*hook)());
    /// Drops the components matching doomed from every component list (not freeing them).
    template <class Pred>
    void eraseComponents(Pred doomed);
    /// Calls visit(members) with the component list of each class that is T or derives from it.
    template <class T, class F>
    void forEachClassOf(F&& visit) const;
    /// Not dead, and on an active object unless includeInactive.
    static bool findable(const Component* c, bool includeInactive);
    void sortSystems();
    void detachFromParent(Object* o);

    ContextOptions options_;
    Log log_;
    Random random_;
    std::unique_ptr<Scheduler> scheduler_;

    float timeScale_ = 1;
    float pendingTimeScale_ = 1;
    double realDelta_ = 0;
    double delta_ = 0;
    double time_ = 0;
    double realTime_ = 0;
    double accumulator_ = 0;
    uint64_t frameCount_ = 0;
    Phase phase_ = Phase::Idle;
    bool quitRequested_ = false;
    FrameObserver* frameObserver_ = nullptr;

    uint64_t creationCounter_ = 0;
    uint64_t transformEpoch_ = 0;
    // Objects written since the last takeMovedObjects; past the cap only the overflow flag is kept.
    std::vector<Ref<Object>> moved_;
    bool movedOverflow_ = false;
    void noteMoved(Object& o);
    int buildDepth_ = 0;
    std::vector<Object*> objects_;
    std::vector<Component*> components_;
    // The components whose class overrides each per-frame notice, in creation order: a frame's cost follows
    // them, not every collider and renderer of the scene.
    std::vector<Component*> physicsSteppers_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    // The components of each class (the exact class each was made as), in creation order, for finds by type.
    struct ClassMembers {
        std::vector<Component*> members;
    };
    std::vector<ClassMembers> classes_;
    std::unordered_map<std::type_index, size_t> classIndex_;
    // Per type searched for: whether each class of classes_ is it or derives from it (unknown until asked).
    static constexpr int8_t kMatchUnknown = 0, kMatchYes = 1, kMatchNo = 2;
    mutable std::unordered_map<std::type_index, std::vector<int8_t>> typeMatches_;
    /// Bumped whenever the component lists lose entries, so a pass over one can find its place again.
    uint64_t compactions_ = 0;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    struct StartEntry {
        Component* component;
        uint64_t token;
    };
    std::vector<StartEntry> startQueue_;
    size_t startQueueHead_ = 0;
    bool deadPending_ = false;

    std::map<std::string, TemplateBuilder> templates_;
    std::map<std::type_index, std::unique_ptr<Slot>> perRun_;
    std::map<std::type_index, std::unique_ptr<Slot>> perScene_;
    std::map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> systemOrder_;
    uint64_t systemsVersion_ = 0;
    // The facilities each running pass of forEachSystem has visited, one list per nesting depth (a scene load
    // in phase 12 runs passes inside a pass), kept to reuse their storage.
    std::vector<std::vector<System*>> visitedSystems_;
    size_t systemPassDepth_ = 0;
};

// ---- templates ----

template <class T, class F>
void Context::forEachClassOf(F&& visit) const {
    // Only the classes that are T or derive from it are walked; whether a class does is asked once, of the first
    // component of it found (the answer depends on the class alone).
    std::vector<int8_t>& matches = typeMatches_[std::type_index(typeid(T))];
    matches.resize(classes_.size(), kMatchUnknown);
    for (size_t k = 0; k < classes_.size(); ++k) {
        const std::vector<Component*>& members = classes_[k].members;
        if (members.empty()) continue;
        if (matches[k] == kMatchUnknown) matches[k] = dynamic_cast<T*>(members.front()) ? kMatchYes : kMatchNo;
        if (matches[k] == kMatchYes) visit(members);
    }
}

inline bool Context::findable(const Component* c, bool includeInactive) {
    return !c->dead_ && (includeInactive || c->object_->activeInHierarchy());
}

template <class T>
T* Context::findFirst(bool includeInactive) const {
    T* first = nullptr;
    forEachClassOf<T>([&](const std::vector<Component*>& members) {
        for (Component* c : members)
            if (findable(c, includeInactive)) {
                if (!first || c->creationIndex_ < first->creationIndex()) first = static_cast<T*>(c);
                break;
            }
    });
    return first;
}

template <class T>
std::vector<T*> Context::findAll(bool includeInactive) const {
    std::vector<T*> out;
    int classes = 0;
    forEachClassOf<T>([&](const std::vector<Component*>& members) {
        ++classes;
        for (Component* c : members)
            if (findable(c, includeInactive)) out.push_back(static_cast<T*>(c));
    });
    // Each class's list is in creation order; several classes are merged by it.
    if (classes > 1)
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->creationIndex() < b->creationIndex(); });
    return out;
}

template <class T>
T& Context::perRun() {
    auto& slot = perRun_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<SlotOf<T>>();
    return static_cast<SlotOf<T>*>(slot.get())->value;
}

template <class T>
T& Context::perScene() {
    auto& slot = perScene_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<SlotOf<T>>();
    return static_cast<SlotOf<T>*>(slot.get())->value;
}

template <class S>
S& Context::system() {
    auto& slot = systems_[std::type_index(typeid(S))];
    if (!slot) {
        slot = std::make_unique<S>(*this);
        sortSystems();
    }
    return static_cast<S&>(*slot);
}

template <class S>
S* Context::findSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace engine
