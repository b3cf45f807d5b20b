#include "engine/ui/Button.h"

#include "engine/ui/Warn.h"

namespace engine {

using ui_detail::warn;

void Button::addBoundHandler(Ref<Component> target, std::string operation, OperationArg argument) {
    if (!target) {
        warn(*this, "bound handler '" + operation + "' without a target refused");
        return;
    }
    bound_.push_back({std::move(target), std::move(operation), std::move(argument)});
}

void Button::addListener(Ref<Component> owner, std::function<void()> fn) {
    if (!listeners_.add(std::move(owner), std::move(fn))) warn(*this, "listener without a live owner refused");
}

void Button::fireClick() {
    const std::vector<BoundHandler> bound = bound_;
    for (const BoundHandler& h : bound) {
        Component* c = h.target.get();
        if (!c) continue;
        if (!c->callOperation(h.operation, h.argument))
            warn(*this, "'" + h.operation + "' is not an operation of " + c->className());
    }
    listeners_.notify();
}

}  // namespace engine
