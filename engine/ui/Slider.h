#pragma once
// A value between a minimum and a maximum, set by code or by dragging along the slider's rectangle, shown by
// the fill amount of its fill image when it has one.
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
public:
    const char* className() const override { return "Slider"; }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// min <= max, finite; else a warning and nothing changes. The value is re-clamped (and notifies if moved).
    void setRange(float min, float max);
    void setMinValue(float v) { setRange(v, max_); }
    void setMaxValue(float v) { setRange(min_, v); }
    /// Whole numbers: values round half to even.
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);

    float value() const { return value_; }
    /// Clamped to the range (rounded with whole numbers); notifies at once when it changes, also from code;
    /// nothing when unchanged. Non-finite: warning.
    void setValue(float v);
    /// 0 at the minimum, 1 at the maximum (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    /// The image that shows the value: its fill amount follows the normalised value from now on (at once, on
    /// every change of value or range). None shows nothing.
    void setFillImage(Ref<Image> image);
    Image* fillImage() const { return fill_.get(); }

    /// A none owner or an empty function logs a warning and adds nothing.
    void addListener(Ref<Component> owner, std::function<void(float)> fn);
    void removeListeners(const Ref<Component>& owner) { listeners_.remove(owner); }
    void removeAllListeners() { listeners_.clear(); }

    /// The value a touch at this pixel sets: left edge of the rectangle = minimum, right edge = maximum.
    float valueAtPixel(Vec2 pixel) const;
    /// The pixel at the middle height of the rectangle where the value v sits.
    Vec2 pixelForValue(float v) const;

protected:
    /// A touch going down on an interactable slider sets the value under it; moving drags it.
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;

private:
    float constrain(float v) const;
    void showFill();

    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Listeners<float> listeners_;
    Ref<Image> fill_;
};

}  // namespace engine
