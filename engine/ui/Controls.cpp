// Buttons, toggles, sliders and the on-screen stick.
#include <cmath>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchStick.h"

namespace engine {

namespace {
void warn(const Component& c, const std::string& text) {
    c.context().log().warning(std::string(c.className()) + " on '" + c.object().name() + "': " + text);
}

// A handler that sets its own control back and forth without end would never return.
void loopError(const Component& c) {
    c.context().log().error(std::string(c.className()) + " on '" + c.object().name() +
                            "': change handlers re-enter without end; notice dropped");
}
}  // namespace

// ---- Button ----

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
    // Iterates over a copy, so an operation that binds another handler to this button cannot
    // invalidate the loop.
    const std::vector<BoundHandler> bound = bound_;
    for (const BoundHandler& h : bound) {
        Component* c = h.target.get();
        // A target that died after binding is skipped silently; only a live target lacking the
        // operation is warned about.
        if (!c) continue;
        if (!c->callOperation(h.operation, h.argument))
            warn(*this, "'" + h.operation + "' is not an operation of " + c->className());
    }
    listeners_.notify();
}

// ---- Toggle ----

void Toggle::setIsOn(bool on) {
    // Setting the current value notifies nobody, which also ends the recursion when a handler sets
    // the same value again.
    if (on == isOn_) return;
    isOn_ = on;
    // The mark is updated before the notice, so handlers find the flag and the graphic already in
    // agreement.
    showCheckMark();
    // When nesting is too deep only the notice is lost; the new value stays set.
    if (!listeners_.notify(on)) loopError(*this);
}

void Toggle::setCheckMark(Graphic* g) {
    checkMark_ = Ref<Graphic>(g);
    showCheckMark();
}

void Toggle::showCheckMark() {
    if (Graphic* g = checkMark_.get()) g->setEnabled(isOn_);
}

void Toggle::addListener(Ref<Component> owner, std::function<void(bool)> fn) {
    if (!listeners_.add(std::move(owner), std::move(fn))) warn(*this, "listener without a live owner refused");
}

// ---- Slider ----

float Slider::constrain(float v) const {
    v = math::clamp(v, min_, max_);
    // Rounding can leave the range, hence the second clamp: with a range of 0 to 3.7, the value
    // 3.7 rounds to 4 and comes back to 3.7. A fractional limit can therefore still be the result
    // in whole-number mode.
    if (wholeNumbers_) v = math::clamp(math::roundHalfEven(v), min_, max_);
    return v;
}

void Slider::setRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max) || min > max) {
        warn(*this, format("range {0} to {1} refused", min, max));
        return;
    }
    min_ = min;
    max_ = max;
    // Goes through the setter so that the old value is fitted to the new limits and listeners hear
    // of it if it moved.
    setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    setValue(value_);
}

void Slider::setValue(float v) {
    if (!std::isfinite(v)) {
        warn(*this, "non-finite value refused");
        return;
    }
    v = constrain(v);
    if (v == value_) return;
    value_ = v;
    if (!listeners_.notify(v)) loopError(*this);
}

// A range with equal ends is allowed, so this guards the division and reads 0 there.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) {
        warn(*this, "non-finite value refused");
        return;
    }
    // For a range of 10 to 30, 0.25 gives 15; the setter then applies whole-number rounding.
    setValue(math::lerpUnclamped(min_, max_, math::clamp01(t)));
}

void Slider::addListener(Ref<Component> owner, std::function<void(float)> fn) {
    if (!listeners_.add(std::move(owner), std::move(fn))) warn(*this, "listener without a live owner refused");
}

float Slider::valueAtPixel(Vec2 pixel) const {
    const ScreenRect r = screenRectOf(object());
    // Without a width there is no position to read, so the current value is returned and setting
    // it changes nothing. Otherwise a press at x = 150 on a rectangle from 100 to 300 is a quarter
    // of the way along.
    if (r.width() <= 0) return value_;
    return math::lerpUnclamped(min_, max_, math::clamp01((pixel.x - r.min.x) / r.width()));
}

Vec2 Slider::pixelForValue(float v) const {
    const ScreenRect r = screenRectOf(object());
    // Inverse of the pixel lookup; values outside the range land on the nearer edge, and a range
    // with equal ends on the left one.
    const float t = max_ > min_ ? math::clamp01((v - min_) / (max_ - min_)) : 0.0f;
    return {math::lerpUnclamped(r.min.x, r.max.x, t), r.centre().y};
}

void Slider::pointerDown(const PointerEvent& e) {
    // The base records the touch first, so the slider already counts as pressed when value
    // listeners run.
    Selectable::pointerDown(e);
    if (effectivelyInteractable()) setValue(valueAtPixel(e.position));
}

void Slider::pointerDrag(const PointerEvent& e) {
    if (effectivelyInteractable()) setValue(valueAtPixel(e.position));
}

// ---- TouchStick ----

void TouchStick::setRadius(float r) {
    // Zero is refused too, because dragging divides by the radius.
    if (!std::isfinite(r) || r <= 0) {
        warn(*this, format("radius {0} refused", r));
        return;
    }
    radius_ = r;
}

void TouchStick::capture(const PointerEvent& e) {
    if (touchId_) return;  // one finger at a time
    touchId_ = e.touchId;
    // The stick deflects at once from where the finger landed, without waiting for a move.
    drag(e);
}

void TouchStick::drag(const PointerEvent& e) {
    if (touchId_ != e.touchId) return;
    const Vec2 centre = screenRectOf(object()).centre();
    // The radius is in reference units and the touch in pixels. With a radius of 100 and a scale
    // of 0.5, a touch 25 pixels right of the centre gives 0.5; beyond 50 pixels the length stays
    // at 1.
    const float radiusPixels = radius_ * layout::scaleFactor(context());
    publish(Vec2::clampLength((e.position - centre) / radiusPixels, 1.0f));
}

void TouchStick::release(int touchId) {
    // Another finger lifting must not centre the stick; with no finger captured, no id matches.
    if (touchId_ != touchId) return;
    touchId_.reset();
    publish({});
}

void TouchStick::onDisable() {
    // If disabled while held, the stick lets go of its finger and publishes zero, or Input would
    // be left with the last deflection.
    if (!touchId_) return;
    touchId_.reset();
    publish({});
}

void TouchStick::publish(Vec2 v) {
    value_ = v;
    context().system<Input>().setStickValue(v);
}

}  // namespace engine
