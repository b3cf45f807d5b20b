#pragma once
// Weak handles to objects and components: a Ref reads none from the moment its target is destroyed.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Object;
class Component;

namespace detail {
/// Shared between a target and every Ref to it; the target clears it when it dies.
struct Anchor {
    void* target = nullptr;  // an Object* for objects, a Component* for components
};

template <class T>
constexpr bool kIsObject = std::is_same_v<std::remove_cv_t<T>, Object>;
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// A Ref to a live target; none for nullptr.
    explicit Ref(T* target);

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : anchor_(other.anchor_) {}

    /// The target, or nullptr once it is destroyed.
    T* get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        if constexpr (detail::kIsObject<T>)
            return static_cast<T*>(anchor_->target);
        else
            return static_cast<T*>(static_cast<Component*>(anchor_->target));
    }
    /// Asserts on a dead Ref: check with get() or bool first where the target may be gone.
    T* operator->() const;
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { anchor_.reset(); }

    /// The same target viewed as U when it is one (checked), else none.
    template <class U>
    Ref<U> as() const;

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    friend class Object;
    friend class Component;
    explicit Ref(std::shared_ptr<detail::Anchor> a) : anchor_(std::move(a)) {}
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
