/*
 * Keeps separate press and release handler lists for an element, which the pointer notices then
 * run. Callers normally obtain the receiver through the static accessor, which reuses one already
 * on the object.
 */
#include "engine/ui/PointerReceiver.h"

#include "engine/ui/Warn.h"

namespace engine {

void PointerReceiver::addDownListener(Ref<Component> owner, std::function<void(const PointerEvent&)> fn) {
    if (!down_.add(std::move(owner), std::move(fn))) ui_detail::warn(*this, "ignores a pointer-down handler without an owner or function");
}

void PointerReceiver::addUpListener(Ref<Component> owner, std::function<void(const PointerEvent&)> fn) {
    if (!up_.add(std::move(owner), std::move(fn))) ui_detail::warn(*this, "ignores a pointer-up handler without an owner or function");
}

void PointerReceiver::removeListeners(const Ref<Component>& owner) {
    // A notice runs over a copy of its list, so removal during one takes effect from the next.
    down_.remove(owner);
    up_.remove(owner);
}

PointerReceiver& PointerReceiver::on(Object& object) {
    if (PointerReceiver* existing = object.get<PointerReceiver>()) return *existing;
    return *object.add<PointerReceiver>();
}

}  // namespace engine
