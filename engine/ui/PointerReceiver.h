#pragma once
// Engine-side glue that turns an element's pointer-down and pointer-up notices into run-time handlers, so a
// game component can listen to a press and a release of a control it does not own. Not a behaviour.
#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerReceiver final : public Component {
public:
    const char* className() const override { return "PointerReceiver"; }
    bool receivesPointer() const override { return true; }

    /// Run in the order added on every pointer down (up) that reaches this element; skipped once the owner is
    /// dead. A none owner or an empty function logs a warning and adds nothing.
    void addDownListener(Ref<Component> owner, std::function<void(const PointerEvent&)> fn);
    void addUpListener(Ref<Component> owner, std::function<void(const PointerEvent&)> fn);
    /// Every handler of this owner, down and up.
    void removeListeners(const Ref<Component>& owner);
    size_t downListenerCount() const { return down_.size(); }
    size_t upListenerCount() const { return up_.size(); }

    /// The receiver on this object, added when it has none.
    static PointerReceiver& on(Object& object);

protected:
    void onPointerDown(const PointerEvent& e) override { down_.notify(e); }
    void onPointerUp(const PointerEvent& e) override { up_.notify(e); }

private:
    Listeners<const PointerEvent&> down_;
    Listeners<const PointerEvent&> up_;
};

}  // namespace engine
