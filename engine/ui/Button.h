#pragma once
// A push button: scene-bound handlers, then run-time handlers, on every click.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A handler bound by a scene builder: a named operation of a component, with an optional fixed argument.
struct BoundHandler {
    Ref<Component> target;
    std::string operation;
    OperationArg argument;
};

class Button : public Selectable {
public:
    const char* className() const override { return "Button"; }

    /// Scene-bound handlers run first on every click, in the order bound. A none target logs a warning.
    void addBoundHandler(Ref<Component> target, std::string operation, OperationArg argument = {});
    const std::vector<BoundHandler>& boundHandlers() const { return bound_; }

    /// Run-time handlers run after the bound ones, in the order added; skipped once the owner is dead.
    /// A none owner or an empty function logs a warning and adds nothing.
    void addListener(Ref<Component> owner, std::function<void()> fn);
    /// Clears the run-time handlers only.
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    /// Runs the handlers now, over a snapshot, whether the button is shown or interactable. A bound
    /// operation the target does not have logs a warning.
    void fireClick();

protected:
    void click() override { fireClick(); }

private:
    std::vector<BoundHandler> bound_;
    Listeners<> listeners_;
};

}  // namespace engine
