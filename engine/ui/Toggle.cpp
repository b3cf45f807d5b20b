/*
 * Holds an on/off state, copies it to an optional check-mark graphic and then tells the listeners,
 * in that order, so a listener finds the graphic already up to date.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Warn.h"

namespace engine {

using ui_detail::warn;
using ui_detail::loopError;

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    showCheckMark();
    if (!listeners_.notify(on)) loopError(*this);
}

void Toggle::setCheckMark(Graphic* g) {
    // Only the new graphic is updated; a replaced one keeps its last enabled state.
    checkMark_ = Ref<Graphic>(g);
    showCheckMark();
}

void Toggle::showCheckMark() {
    if (Graphic* g = checkMark_.get()) g->setEnabled(isOn_);
}

void Toggle::addListener(Ref<Component> owner, std::function<void(bool)> fn) {
    if (!listeners_.add(std::move(owner), std::move(fn))) warn(*this, "listener without a live owner refused");
}

}  // namespace engine
