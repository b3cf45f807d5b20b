#pragma once
// Class-wide instances of components that exist once per scene or once per run. The instance is a weak handle
// kept in the run's storage, so it reads none from the moment the registered component is destroyed (with its
// scene, for a scene singleton).
#include "engine/core/Context.h"
#include "engine/core/Ref.h"

namespace game {

template <class T>
struct InstanceSlot {
    engine::Ref<T> instance;
};

/// The registered instance of T, or nullptr.
template <class T>
T* InstanceOf(engine::Context& ctx) {
    return ctx.perRun<InstanceSlot<T>>().instance.get();
}

/// Call from the creation notice: registers self as T's instance and returns true, or, when another live
/// instance exists, destroys self's whole object and returns false (the caller then stops).
template <class T>
bool ClaimInstance(T& self) {
    auto& slot = self.context().template perRun<InstanceSlot<T>>();
    if (T* other = slot.instance.get(); other && other != &self) {
        self.context().destroy(&self.object());
        return false;
    }
    slot.instance = self.template refAs<T>();
    return true;
}

}  // namespace game
