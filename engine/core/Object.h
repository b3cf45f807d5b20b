#pragma once
// Scene objects, their transforms and their components.
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Context;
class Object;
// Notice payloads, defined by the facilities that raise them (physics, ui).
struct TriggerNotice;
struct ContactNotice;
struct ControllerHit;
struct PointerEvent;

namespace detail {
/// The per-frame notices a component class overrides; the frame calls each only on components that have it.
enum FrameHook : uint8_t { kHookPhysicsStep = 1, kHookUpdate = 2, kHookLateUpdate = 4, kAllFrameHooks = 7 };
}  // namespace detail

/// Local pose relative to the parent, world pose computed through the hierarchy.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    /// Non-finite values are refused with a warning.
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    /// Component-wise product of the scales up the hierarchy.
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
    /// Rotation only (no scale).
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    /// Turns forward toward a world point; nothing when it is the own position; non-finite input is refused
    /// with a warning.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    /// Turns by Euler degrees about the local axes (or the world's with world = true).
    void rotate(Vec3 eulerDeg, bool world = false);
    void translate(Vec3 delta, bool world = true);

private:
    friend class Object;
    void changed();
    Object& owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
};

using OperationArg = std::variant<std::monostate, Ref<Object>, double, std::string>;
using Operation = std::function<void(const OperationArg&)>;

/// Base of every component: behaviours (the game's own classes) and platform components.
/// Notices run on the main thread in the phases of the frame; see Context for the order.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const;
    Context& context() const;
    template <class T>
    Ref<T> refAs() {
        return Ref<Component>(this).as<T>();
    }
    Ref<Component> ref() { return Ref<Component>(this); }

    bool enabled() const { return enabled_; }
    /// Switches the component on or off; notices follow at once when the object is active.
    void setEnabled(bool on);
    /// Created, enabled and its object active in the hierarchy.
    bool isLive() const;
    bool alive() const { return !dead_; }
    bool started() const { return started_; }
    uint64_t creationIndex() const { return creationIndex_; }

    /// Behaviours are the game's classes; platform components are not.
    virtual bool isBehaviour() const { return false; }
    /// The exact class name, a string literal.
    virtual const char* className() const = 0;
    /// Lower first within a scene build; default 0.
    virtual int executionPriority() const { return 0; }

    // Notices.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(const TriggerNotice&) {}
    virtual void onTriggerStay(const TriggerNotice&) {}
    virtual void onTriggerExit(const TriggerNotice&) {}
    virtual void onContactBegin(const ContactNotice&) {}
    virtual void onContactEnd(const ContactNotice&) {}
    virtual void onControllerHit(const ControllerHit&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    /// Whether this component takes pointer notices (the interface routes touches to it).
    virtual bool receivesPointer() const { return false; }

    /// Named operations, for delayed calls, animation events and handlers bound by a scene builder.
    void registerOperation(const std::string& name, Operation op);
    void registerOperation(const std::string& name, std::function<void()> op);
    bool hasOperation(const std::string& name) const { return operations_.count(name) != 0; }
    /// Runs the named operation; false (and nothing runs) when unknown.
    bool callOperation(const std::string& name, const OperationArg& arg = {});

    // Timed sequences (coroutines). Start runs the sequence at once up to its first wait.
    SequenceHandle startSequence(Task task);
    void stopSequence(const SequenceHandle& handle) { handle.stop(); }
    void stopAllSequences();
    /// How many of this component's sequences are still running (tools and tests).
    size_t runningSequenceCount() const;
    // Delayed calls of named operations, after scaled seconds (<= 0: next frame). An unknown name, an inactive
    // object or a non-finite delay logs a warning and schedules nothing.
    void invoke(const std::string& name, double delay);
    void cancelInvoke(const std::string& name);
    void cancelAllInvokes();
    bool isInvoking(const std::string& name) const;

protected:
    /// Engine-side: the component leaves its facility (physics, audio...) for good. Runs for every
    /// component at its death, after the destroyed notices, whether or not it was ever created.
    virtual void onRelease() {}
    /// Engine-side: the object's layer, tag or hierarchy activation changed.
    virtual void onObjectChanged() {}

private:
    friend class Object;
    friend class Context;
    friend class Scheduler;
    Object* object_ = nullptr;
    std::shared_ptr<detail::Anchor> anchor_;
    uint64_t creationIndex_ = 0;
    uint64_t startToken_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool dead_ = false;
    /// Inside a destroy of this component alone, before dead_: its notices run with it still alive.
    bool dying_ = false;
    /// detail::FrameHook bits: which per-frame notices this component's class overrides.
    uint8_t frameHooks_ = detail::kAllFrameHooks;
    std::map<std::string, Operation> operations_;
    std::vector<std::shared_ptr<detail::SequenceRecord>> sequences_;
    int pendingInvokes_ = 0;

    template <class T>
    friend class Ref;
};

/// A behaviour: one of the game's component classes. Subclasses state their exact class name.
class Behaviour : public Component {
public:
    bool isBehaviour() const override { return true; }
};

/// A node of the scene: name, tag, layer, activation, hierarchy, transform and components.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    Context& context() const { return *context_; }
    Ref<Object> ref() { return Ref<Object>(this); }
    bool alive() const { return !dead_; }
    uint64_t creationIndex() const { return creationIndex_; }
    /// Kept across scene loads: a root made so, or anything under one.
    bool keptAcrossLoads() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// 0-31; anything else is refused with a warning.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation change: notices walk the subtree in pre-order; deactivation stops sequences and delayed calls.
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// nullptr when out of range.
    Object* child(int i) const;
    Object* findChild(std::string_view name) const;
    Object* root();
    /// Appends to the new parent's children; refused (error line) for itself or a descendant.
    void setParent(Object* parent, bool keepWorldPose = true);
    bool isSelfOrDescendantOf(const Object* other) const;

    /// Adds a component; its creation (and switched-on) notice runs inside the call when the object is active,
    /// except during a scene build.
    template <class T, class... Args>
    T* add(Args&&... args);
    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> getAll() const;
    /// The object itself first, then depth-first in child order.
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    /// The object itself, then upward.
    template <class T>
    T* getInParent() const;
    /// Every component not yet freed, in the order added: destroyed ones (alive() false) stay until phase 12.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Context;
    friend class Transform;
    friend class Component;
    template <class T>
    friend class Ref;
    Object(Context& ctx, std::string name);
    /// Registers a new component; hooks are the detail::FrameHook bits of its class (all, when unknown).
    void attach(std::unique_ptr<Component> c, uint8_t hooks = detail::kAllFrameHooks);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Context* context_;
    std::shared_ptr<detail::Anchor> anchor_;
    uint64_t creationIndex_ = 0;
    bool movedNoted_ = false;  // listed in the context's moved objects
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dead_ = false;
    bool kept_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

// ---- templates ----

template <class T>
Ref<T>::Ref(T* target) {
    if (!target) return;
    if constexpr (detail::kIsObject<T>)
        anchor_ = target->anchor_;
    else
        anchor_ = static_cast<const Component*>(target)->anchor_;
}

template <class T>
T* Ref<T>::operator->() const {
    T* p = get();
    assert(p && "dereferenced a dead Ref: check it with get() first");
    return p;
}

template <class T>
template <class U>
Ref<U> Ref<T>::as() const {
    T* p = get();
    if (!p) return {};
    if constexpr (detail::kIsObject<T> || detail::kIsObject<U>) {
        return {};
    } else {
        U* u = dynamic_cast<U*>(static_cast<Component*>(p));
        return u ? Ref<U>(u) : Ref<U>();
    }
}

namespace detail {
/// Whether a member pointer names something other than Component's own empty notice: a class that does not
/// override onUpdate (directly or through a base) has &T::onUpdate of type void (Component::*)().
template <class M>
constexpr bool overrides() {
    return !std::is_same_v<M, void (Component::*)()>;
}

template <class T>
constexpr uint8_t frameHooksOf() {
    // An override that cannot be named from here (private, protected or overloaded) counts as present.
    uint8_t hooks = 0;
    if constexpr (requires { &T::onPhysicsStep; }) {
        if (overrides<decltype(&T::onPhysicsStep)>()) hooks |= kHookPhysicsStep;
    } else {
        hooks |= kHookPhysicsStep;
    }
    if constexpr (requires { &T::onUpdate; }) {
        if (overrides<decltype(&T::onUpdate)>()) hooks |= kHookUpdate;
    } else {
        hooks |= kHookUpdate;
    }
    if constexpr (requires { &T::onLateUpdate; }) {
        if (overrides<decltype(&T::onLateUpdate)>()) hooks |= kHookLateUpdate;
    } else {
        hooks |= kHookLateUpdate;
    }
    return hooks;
}
}  // namespace detail

template <class T, class... Args>
T* Object::add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (requires(Object& o) { T::addRequired(o); }) T::addRequired(*this);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attach(std::move(owned), detail::frameHooksOf<T>());
    return raw;
}

template <class T>
T* Object::get() const {
    for (auto& c : components_)
        if (!c->dead_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->dead_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void Object::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (dead_ || (!includeInactive && !activeInHierarchy_)) return;
    for (auto& c : components_) {
        if (c->dead_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Object* ch : children_) {
        ch->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Object::getInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Object::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Object::getInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->get<T>()) return t;
    return nullptr;
}

}  // namespace engine
