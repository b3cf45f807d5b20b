/*
 * Turns touches and code calls into one number inside a range and mirrors it on a fill image.
 * Range, rounding, normalised and touch changes all end in setValue, the one place that stores the
 * value, so the constraint, the fill update and the notice keep their order.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/Warn.h"

namespace engine {

using ui_detail::warn;
using ui_detail::loopError;

float Slider::constrain(float v) const {
    v = math::clamp(v, min_, max_);
    // Rounding can step outside fractional bounds, hence the second clamp: with a maximum of 2.6,
    // 2.6 rounds to 3 and comes back to 2.6, so an end value need not be whole.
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
    setValue(value_);
    // setValue returns early when the value stays put, yet its fraction may move: 5 in 0 to 10
    // fills 0.5, in 0 to 20 only 0.25.
    showFill();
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
    showFill();  // before the handlers, which may read what it shows
    // A false return means nesting got too deep; the new value and fill stay in place.
    if (!listeners_.notify(v)) loopError(*this);
}

void Slider::setFillImage(Ref<Image> image) {
    fill_ = std::move(image);
    showFill();
}

void Slider::showFill() {
    if (Image* image = fill_.get()) image->setFillAmount(normalizedValue());
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) {
        warn(*this, "non-finite value refused");
        return;
    }
    setValue(math::lerpUnclamped(min_, max_, math::clamp01(t)));
}

void Slider::addListener(Ref<Component> owner, std::function<void(float)> fn) {
    if (!listeners_.add(std::move(owner), std::move(fn))) warn(*this, "listener without a live owner refused");
}

float Slider::valueAtPixel(Vec2 pixel) const {
    const ScreenRect r = screenRectOf(object());
    // A rectangle without width has no fraction to divide out, so the current value stands.
    if (r.width() <= 0) return value_;
    return math::lerpUnclamped(min_, max_, math::clamp01((pixel.x - r.min.x) / r.width()));
}

Vec2 Slider::pixelForValue(float v) const {
    const ScreenRect r = screenRectOf(object());
    const float t = max_ > min_ ? math::clamp01((v - min_) / (max_ - min_)) : 0.0f;
    return {math::lerpUnclamped(r.min.x, r.max.x, t), r.centre().y};
}

void Slider::pointerDown(const PointerEvent& e) {
    Selectable::pointerDown(e);
    if (effectivelyInteractable()) setValue(valueAtPixel(e.position));
}

void Slider::pointerDrag(const PointerEvent& e) {
    if (effectivelyInteractable()) setValue(valueAtPixel(e.position));
}

}  // namespace engine
