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
    // Both lists as they are when the click fires: a bound handler that swaps the run-time handlers does not
    // change who hears this click.
    const std::vector<BoundHandler> bound = bound_;
    auto runtime = listeners_.snapshot();
    for (const BoundHandler& h : bound) {
        Component* c = h.target.get();
        if (!c) continue;
        if (!c->callOperation(h.operation, h.argument))
            warn(*this, "'" + h.operation + "' is not an operation of " + c->className());
    }
    listeners_.notifyOver(std::move(runtime));
}

}  // namespace engine
