#include "engine/core/Context.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/core/Scheduler.h"

namespace engine {

namespace {
constexpr double kMaxRealDelta = 1.0 / 3.0;
constexpr double kFixedStep = 0.02;
static_assert(Context::maxScaledDelta() / kFixedStep <= 100, "a frame's physics steps stay bounded");
constexpr double kStepSlack = 1e-9;
constexpr int kUnloadRounds = 8;

void preOrder(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Object* c : o->children()) preOrder(c, out);
}

void mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
void mixFloat(uint64_t& h, float f) { mix(h, std::bit_cast<uint32_t>(f)); }
void mixDouble(uint64_t& h, double d) { mix(h, std::bit_cast<uint64_t>(d)); }
}  // namespace

Context::Context(ContextOptions options)
    : options_(std::move(options)), random_(options_.seed), scheduler_(std::make_unique<Scheduler>(*this)) {
    log_.setEcho(options_.echoLog);
}

Context::~Context() {
    // Shutdown: every object dies with its notices, then the facilities go.
    for (Object* o : std::vector<Object*>(objects_))
        if (o->alive() && !o->parent()) destroy(o);
    scheduler_.reset();
    owned_.clear();
    objects_.clear();
    components_.clear();
    physicsSteppers_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    classes_.clear();
    systemOrder_.clear();
    systems_.clear();
    perScene_.clear();
    perRun_.clear();
}

std::string Context::engineSetting(const std::string& name, const std::string& fallback) const {
    auto it = options_.engineSettings.find(name);
    return it == options_.engineSettings.end() ? fallback : it->second;
}

void Context::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        log_.warning(format("Refused time scale {0}", scale));
        return;
    }
    pendingTimeScale_ = scale;
}

float Context::deltaTime() const {
    if (phase_ == Phase::Physics) return fixedDeltaTime();
    return static_cast<float>(delta_);
}

// ---- the frame ----

void Context::step(double realDelta) {
    if (frameObserver_) frameObserver_->beforeFrame(realDelta);
    if (frameCount_ == 0) {
        // The first scene is built before frame 1, as phase 12 would.
        phase_ = Phase::Deferred;
        forEachSystem(&System::deferred);
        freeDead();
    }

    phase_ = Phase::Clock;
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    realDelta_ = std::min(realDelta, kMaxRealDelta);
    timeScale_ = pendingTimeScale_;
    // An absurd time scale loses the rest of its delta rather than hanging the frame in fixed steps.
    delta_ = std::min(realDelta_ * static_cast<double>(timeScale_), maxScaledDelta());
    time_ += delta_;
    realTime_ += realDelta_;
    ++frameCount_;

    phase_ = Phase::Physics;
    accumulator_ += delta_;
    while (accumulator_ >= kFixedStep - kStepSlack) {
        accumulator_ -= kFixedStep;
        forEachStarted(physicsSteppers_, &Component::onPhysicsStep);
        forEachSystem(&System::physicsStep);
        scheduler_->resumePhysicsStep();
    }
    if (accumulator_ < 0) accumulator_ = 0;

    phase_ = Phase::Input;
    forEachSystem(&System::input);
    forEachSystem(&System::services);

    phase_ = Phase::FirstFrame;
    runFirstFrame();

    phase_ = Phase::Update;
    forEachStarted(updaters_, &Component::onUpdate);

    phase_ = Phase::Interface;
    forEachSystem(&System::interfaceDispatch);

    phase_ = Phase::Resume;
    scheduler_->resumeFrame();

    phase_ = Phase::Advance;
    forEachSystem(&System::advance);

    phase_ = Phase::LateUpdate;
    forEachStarted(lateUpdaters_, &Component::onLateUpdate);

    phase_ = Phase::Render;
    forEachSystem(&System::render);

    phase_ = Phase::EndOfFrame;
    scheduler_->resumeEndOfFrame();

    phase_ = Phase::Deferred;
    freeDead();
    forEachSystem(&System::deferred);
    freeDead();
    phase_ = Phase::Idle;
    if (frameObserver_) frameObserver_->afterFrame();
}

void Context::forEachSystem(void (System::*hook)()) {
    // A facility made during the pass (say, the first audio source made by an animation event) re-sorts the
    // order: the pass then walks it again from the start, skipping the facilities already visited, so the new
    // one still gets this phase's hook after them.
    const size_t level = systemPassDepth_++;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{systemPassDepth_};
    if (visitedSystems_.size() <= level) visitedSystems_.resize(level + 1);
    visitedSystems_[level].clear();
    bool resorted = false;
    for (size_t i = 0; i < systemOrder_.size();) {
        System* s = systemOrder_[i++];
        // By index each time: a nested pass may grow the outer list.
        std::vector<System*>& visited = visitedSystems_[level];
        if (resorted && std::find(visited.begin(), visited.end(), s) != visited.end()) continue;
        visited.push_back(s);
        const uint64_t version = systemsVersion_;
        (s->*hook)();
        if (systemsVersion_ != version) {
            resorted = true;
            i = 0;
        }
    }
}

void Context::forEachStarted(const std::vector<Component*>& list, void (Component::*notice)()) {
    // Index, not iterator: components made during the pass are appended (and wait for their first frame).
    // An immediate destroy may remove earlier entries: the pass then finds its place by creation index,
    // which orders the list.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->live_ || !c->started_ || c->dead_) continue;
        const uint64_t index = c->creationIndex_;
        const uint64_t compactions = compactions_;
        (c->*notice)();
        if (compactions_ != compactions) {
            const auto next = std::upper_bound(list.begin(), list.end(), index,
                                               [](uint64_t v, const Component* x) { return v < x->creationIndex_; });
            i = static_cast<size_t>(next - list.begin()) - 1;  // the loop's ++ lands on next
        }
    }
}

void Context::runFirstFrame() {
    // Components that become live during this phase join the queue and are served in the same pass.
    while (startQueueHead_ < startQueue_.size()) {
        StartEntry e = startQueue_[startQueueHead_++];
        Component* c = e.component;
        if (c->dead_ || e.token != c->startToken_ || !c->live_ || c->started_) continue;
        c->started_ = true;
        c->onStart();
    }
    startQueue_.clear();
    startQueueHead_ = 0;
}

// ---- objects ----

Object* Context::create(std::string name, Object* parent) {
    if (parent && parent->dead_) parent = nullptr;
    auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* o = owned.get();
    o->creationIndex_ = nextCreationIndex();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    objects_.push_back(o);
    owned_.push_back(std::move(owned));
    return o;
}

void Context::registerComponent(Component* c) {
    // Creation indices only grow, so appending keeps every list in creation order.
    components_.push_back(c);
    const auto [at, added] = classIndex_.try_emplace(std::type_index(typeid(*c)), classes_.size());
    if (added) classes_.emplace_back();
    classes_[at->second].members.push_back(c);
    if (c->frameHooks_ & detail::kHookPhysicsStep) physicsSteppers_.push_back(c);
    if (c->frameHooks_ & detail::kHookUpdate) updaters_.push_back(c);
    if (c->frameHooks_ & detail::kHookLateUpdate) lateUpdaters_.push_back(c);
}

template <class Pred>
void Context::eraseComponents(Pred doomed) {
    auto drop = [&](std::vector<Component*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), doomed), list.end());
    };
    for (std::vector<Component*>* list : {&components_, &physicsSteppers_, &updaters_, &lateUpdaters_}) drop(*list);
    for (ClassMembers& k : classes_) drop(k.members);
    ++compactions_;
}

void Context::runCreation(Component* c) {
    if (c->created_ || c->dead_ || c->dying_) return;
    c->created_ = true;
    c->onCreate();
    if (c->dead_) return;
    refreshLiveness(c);
}

void Context::refreshLiveness(Component* c) {
    const bool should = c->created_ && c->enabled_ && !c->dead_ && !c->dying_ && c->object_->activeInHierarchy_ &&
                        !c->object_->dead_;
    if (should == c->live_) return;
    if (should)
        componentBecameLive(c);
    else
        componentStoppedLive(c);
}

void Context::componentBecameLive(Component* c) {
    c->live_ = true;
    if (!c->started_) {
        ++c->startToken_;
        startQueue_.push_back({c, c->startToken_});
    }
    c->onEnable();
}

void Context::componentStoppedLive(Component* c) {
    c->live_ = false;
    ++c->startToken_;
    c->onDisable();
}

void Context::activationChanged(Object* o) {
    if (o->dead_) return;
    const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    const bool now = o->activeSelf_ && parentActive;
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    if (building()) {
        for (Object* c : std::vector<Object*>(o->children_)) activationChanged(c);
        return;
    }
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->dead_) continue;
        if (now && !c->created_)
            runCreation(c);
        else
            refreshLiveness(c);
        // A notice that destroyed the object, or switched it back, has already walked the rest itself.
        if (o->dead_ || o->activeInHierarchy_ != now) return;
        if (!now) scheduler_->stopAll(c);
        if (!c->dead_) c->onObjectChanged();
    }
    for (Object* c : std::vector<Object*>(o->children_)) {
        if (o->dead_) return;
        activationChanged(c);
    }
}

void Context::detachFromParent(Object* o) {
    if (!o->parent_) return;
    auto& siblings = o->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
    o->parent_ = nullptr;
}

void Context::destroy(Object* object) { destroyCollect(object, nullptr); }

void Context::destroyCollect(Object* object, std::vector<Object*>* killed) {
    if (!object || object->dead_) return;
    // A descendant already dead is mid-destroy in an outer call, which finishes it.
    std::vector<Object*> subtree;
    std::function<void(Object*)> walk = [&](Object* o) {
        if (o->dead_) return;
        subtree.push_back(o);
        for (Object* c : o->children_) walk(c);
    };
    walk(object);
    std::vector<Component*> order;
    for (Object* o : subtree)
        for (auto& c : o->components_) order.push_back(c.get());
    killObjects(subtree, order);
    detachFromParent(object);
    if (killed) killed->insert(killed->end(), subtree.begin(), subtree.end());
}

void Context::killObjects(const std::vector<Object*>& objects, const std::vector<Component*>& order) {
    for (Object* o : objects) o->dead_ = true;  // re-entrant destroys of these do nothing

    // Notices run with Refs still valid, so handlers can read what is going away.
    for (Component* c : order)
        if (c->live_ && !c->dead_) componentStoppedLive(c);
    // A component destroyed on its own whose notice destroys its object finishes its own destroy.
    for (Component* c : order)
        if (c->created_ && !c->dead_ && !c->dying_) c->onDestroy();
    for (Object* o : objects) {
        o->anchor_->target = nullptr;
        // By index: a notice may have added components to the dying object.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->dead_ && !c->dying_) killComponent(c);
        }
    }
    ++transformEpoch_;
    deadPending_ = true;
}

void Context::destroy(Component* c) {
    if (!c || c->dead_ || c->dying_) return;
    // Alive through its own notices, as when its whole object goes: what they start is stopped at its death.
    c->dying_ = true;
    if (c->live_) componentStoppedLive(c);
    if (c->created_) c->onDestroy();
    killComponent(c);
    deadPending_ = true;
}

void Context::killComponent(Component* c) {
    c->dead_ = true;
    c->anchor_->target = nullptr;
    scheduler_->stopAll(c);
    c->onRelease();
}

void Context::destroy(Object* object, double delay) {
    if (!object || object->dead_) return;
    if (!std::isfinite(delay)) {
        log_.warning(format("Refused a non-finite destroy delay for {0}", object->name()));
        return;
    }
    if (delay <= 0) {
        destroy(object);
        return;
    }
    scheduler_->destroyLater(object->ref(), delay);
}

void Context::destroyImmediate(Object* object) {
    // Only this subtree is freed: other objects destroyed this frame may still have code running inside them.
    std::vector<Object*> killed;
    destroyCollect(object, &killed);
    freeObjects(killed);
}

void Context::keepAcrossLoads(Object* object) {
    if (!object || object->dead_) return;
    if (object->parent_) {
        log_.warning(format("Only root objects can be kept across scene loads: {0} has a parent", object->name()));
        return;
    }
    object->kept_ = true;
}

void Context::freeObjects(const std::vector<Object*>& doomed) {
    if (doomed.empty()) return;
    const std::unordered_set<const Object*> set(doomed.begin(), doomed.end());  // membership only
    auto doomedComponent = [&](const Component* c) { return set.count(c->object_) != 0; };
    startQueue_.erase(std::remove_if(startQueue_.begin() + static_cast<std::ptrdiff_t>(startQueueHead_),
                                     startQueue_.end(), [&](const StartEntry& e) { return doomedComponent(e.component); }),
                      startQueue_.end());
    eraseComponents(doomedComponent);
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [&](const Object* o) { return set.count(o) != 0; }),
                   objects_.end());
    std::vector<std::unique_ptr<Object>> freed;
    for (auto& o : owned_)
        if (set.count(o.get())) {
            // A child left alive by an outer destroy under way must not point at freed memory.
            for (Object* c : o->children_)
                if (!set.count(c)) c->parent_ = nullptr;
            freed.push_back(std::move(o));
        }
    owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
    // Children before their parents.
    while (!freed.empty()) freed.pop_back();
}

void Context::freeDead() {
    if (!deadPending_) return;
    deadPending_ = false;
    auto deadComponent = [](const Component* c) { return c->dead_ || c->object_->dead_; };
    startQueue_.erase(std::remove_if(startQueue_.begin() + static_cast<std::ptrdiff_t>(startQueueHead_),
                                     startQueue_.end(), [&](const StartEntry& e) { return deadComponent(e.component); }),
                      startQueue_.end());
    eraseComponents(deadComponent);
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const Object* o) { return o->dead_; }),
                   objects_.end());
    for (Object* o : objects_) {
        auto& list = o->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const std::unique_ptr<Component>& c) { return c->dead_; }),
                   list.end());
    }
    // Free in reverse creation order so children go before their parents.
    std::vector<std::unique_ptr<Object>> doomed;
    for (auto& o : owned_)
        if (o->dead_) doomed.push_back(std::move(o));
    owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
    while (!doomed.empty()) doomed.pop_back();
}

Object* Context::findWithTag(std::string_view tag) const {
    for (Object* o : objects_)
        if (!o->dead_ && o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<Object*> Context::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* o : objects_)
        if (!o->dead_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

Object* Context::find(std::string_view name) const {
    for (Object* o : objects_)
        if (!o->dead_ && o->activeInHierarchy_ && o->name_ == name) return o;
    return nullptr;
}

std::vector<Ref<Behaviour>> Context::behavioursIn(Object* object) const {
    std::vector<Ref<Behaviour>> out;
    if (!object || object->dead_) return out;
    std::function<void(Object*, bool)> walk = [&](Object* o, bool isRoot) {
        if (o->dead_ || (!isRoot && !o->activeInHierarchy_)) return;
        for (auto& c : o->components_)
            if (!c->dead_ && c->isBehaviour()) out.push_back(Ref<Behaviour>(static_cast<Behaviour*>(c.get())));
        for (Object* ch : o->children_) walk(ch, false);
    };
    walk(object, true);
    return out;
}

// ---- templates ----

void Context::registerTemplate(const std::string& name, TemplateBuilder builder) { templates_[name] = std::move(builder); }

Object* Context::instantiate(const std::string& name, Vec3 position, Quat rotation, Object* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        log_.error(format("No template named \"{0}\"", name));
        return nullptr;
    }
    TemplateBuilder builder = it->second;
    const uint64_t firstNew = creationCounter_;
    ++buildDepth_;
    Object* root = builder(*this);
    --buildDepth_;
    if (root && !root->dead_) {
        if (parent) root->setParent(parent, false);
        root->transform().setPositionAndRotation(position, rotation);
    }
    if (!building()) {
        // The objects were made without notices: the returned root's subtree first, then any other new root
        // the builder left (a nested template it did not attach), each fixing activation, then pre-order notices.
        std::vector<Object*> roots;
        if (root && !root->dead_) roots.push_back(root);
        for (Object* o : std::vector<Object*>(objects_))
            if (o->creationIndex_ > firstNew && !o->parent_ && !o->dead_ && o != root) roots.push_back(o);
        for (Object* r : roots) {
            if (r->dead_) continue;
            std::vector<Object*> subtree;
            preOrder(r, subtree);
            for (Object* o : subtree) {
                const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
                o->activeInHierarchy_ = o->activeSelf_ && parentActive;
            }
            for (Object* o : subtree) {
                // Re-checked before each component: a creation notice may switch its own object off, and its
                // later components then wait for the object's next activation.
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    if (o->dead_ || !o->activeInHierarchy_) break;
                    runCreation(o->components_[i].get());
                }
            }
        }
    }
    return root && !root->dead_ ? root : nullptr;
}

// ---- scene build ----

void Context::loadSceneNow(const SceneBuilder& builder) {
    // Unload: switched-off notices to every component leaving, then destroyed notices, each in creation order.
    // Objects made by those notices go too (a few rounds; a chain that keeps making more is cut off).
    for (int round = 0;; ++round) {
        std::vector<Object*> leaving;
        std::unordered_set<const Object*> set;  // membership only
        for (Object* o : objects_) {
            Object* root = o;
            while (root->parent_) root = root->parent_;
            if (!o->dead_ && !root->kept_) {
                leaving.push_back(o);
                set.insert(o);
            }
        }
        if (leaving.empty()) break;
        if (round == kUnloadRounds) {
            log_.warning(format("Scene unload: {0} objects made by destroyed notices are left in the next scene",
                                leaving.size()));
            break;
        }
        std::vector<Component*> order;
        for (Component* c : components_)
            if (set.count(c->object_)) order.push_back(c);
        killObjects(leaving, order);
    }
    perScene_.clear();
    forEachSystem(&System::sceneUnloaded);
    freeDead();

    // By creation index, not position: an immediate destroy inside the builder may shorten the list.
    const uint64_t firstNew = creationCounter_;
    ++buildDepth_;
    if (builder) builder(*this);
    --buildDepth_;

    std::vector<Component*> made;
    for (Component* c : components_)
        if (c->creationIndex_ > firstNew && !c->dead_) made.push_back(c);
    std::stable_sort(made.begin(), made.end(), [](const Component* a, const Component* b) {
        const int pa = a->executionPriority(), pb = b->executionPriority();
        if (pa != pb) return pa < pb;
        return a->creationIndex_ < b->creationIndex_;
    });
    notifyCreated(made);
    forEachSystem(&System::sceneBuilt);
}

void Context::notifyCreated(const std::vector<Component*>& list) {
    std::vector<Ref<Component>> refs;
    refs.reserve(list.size());
    for (Component* c : list) refs.emplace_back(c);
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->object_->dead_ || !c->object_->activeInHierarchy_) continue;
        runCreation(c);
    }
}

void Context::sortSystems() {
    // By phase order, then by type name, so the order never depends on addresses.
    std::vector<std::pair<std::string, System*>> named;
    for (auto& [type, s] : systems_) named.emplace_back(type.name(), s.get());
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        if (a.second->order() != b.second->order()) return a.second->order() < b.second->order();
        return a.first < b.first;
    });
    systemOrder_.clear();
    for (auto& [n, s] : named) systemOrder_.push_back(s);
    ++systemsVersion_;
}

namespace {
// Beyond this many moved objects between two takes, listing them costs more than a full pass.
constexpr size_t kMovedCap = 8192;
}  // namespace

void Context::noteMoved(Object& o) {
    if (o.movedNoted_ || movedOverflow_) return;
    if (moved_.size() >= kMovedCap) {
        movedOverflow_ = true;
        for (const Ref<Object>& r : moved_)
            if (Object* m = r.get()) m->movedNoted_ = false;
        moved_.clear();
        return;
    }
    o.movedNoted_ = true;
    moved_.emplace_back(&o);
}

bool Context::takeMovedObjects(std::vector<Ref<Object>>& out) {
    for (const Ref<Object>& r : moved_)
        if (Object* m = r.get()) m->movedNoted_ = false;
    const bool complete = !movedOverflow_;
    if (complete) out.insert(out.end(), moved_.begin(), moved_.end());
    moved_.clear();
    movedOverflow_ = false;
    return complete;
}

uint64_t Context::stateHash() const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Object* o : objects_) {
        if (o->dead_) continue;
        mix(h, o->creationIndex_);
        mix(h, o->parent_ ? o->parent_->creationIndex_ : 0);
        const Transform& t = o->transform_;
        const Vec3 p = t.localPosition();
        const Quat q = t.localRotation();
        const Vec3 s = t.localScale();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) mixFloat(h, f);
        mix(h, o->activeSelf_ ? 1 : 0);
    }
    mixDouble(h, time_);
    mixDouble(h, realTime_);
    mix(h, frameCount_);
    mix(h, random_.state());
    for (const System* s : systemOrder_) s->hashState(h);
    return h;
}

}  // namespace engine
