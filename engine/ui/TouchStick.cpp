/*
 * Turns one captured touch into a vector of length at most 1. Press, drag, release and disabling
 * all go through publish, which keeps the stored value, the knob and the Input system in step.
 */
#include "engine/ui/TouchStick.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Warn.h"

namespace engine {

using ui_detail::warn;

void TouchStick::setRadius(float r) {
    if (!std::isfinite(r) || r <= 0) {
        warn(*this, format("radius {0} refused", r));
        return;
    }
    radius_ = r;
}

void TouchStick::capture(const PointerEvent& e) {
    if (touchId_) return;  // one finger at a time
    touchId_ = e.touchId;
    drag(e);
}

void TouchStick::drag(const PointerEvent& e) {
    if (touchId_ != e.touchId) return;
    const Vec2 centre = screenRectOf(object()).centre();
    // Touch positions are pixels, the radius reference units: at scale 2 and radius 100, 50 pixels
    // right of centre gives 0.25.
    const float radiusPixels = radius_ * layout::scaleFactor(context());
    publish(Vec2::clampLength((e.position - centre) / radiusPixels, 1.0f));
}

void TouchStick::release(int touchId) {
    if (touchId_ != touchId) return;
    touchId_.reset();
    publish({});
}

void TouchStick::onDisable() {
    // An idle stick publishes nothing here, so disabling it leaves the Input system's stick value
    // alone.
    if (!touchId_) return;
    touchId_.reset();
    publish({});
}

void TouchStick::setKnob(Ref<UIRect> knob) {
    knob_ = std::move(knob);
    if (UIRect* k = knob_.get()) k->setAnchoredPosition(value_ * radius_);
}

void TouchStick::publish(Vec2 v) {
    value_ = v;
    if (UIRect* k = knob_.get()) k->setAnchoredPosition(v * radius_);
    context().system<Input>().setStickValue(v);
}

}  // namespace engine
