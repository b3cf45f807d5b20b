#pragma once
// Base of the drawn interface elements: colour and touch target. The drawn kinds are Image and Text (both
// final); hit testing knows them by class, so a new kind of element is added there too.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Graphic : public Component {
public:
    /// Every element has a rectangle: adding one adds a UIRect first when the object has none.
    static void addRequired(Object& o) { requireRect(o); }

    /// The colour set, never a control's tint. Non-finite channels are refused with a warning.
    Colour colour() const { return colour_; }
    void setColour(Colour c);
    /// Default on: the element can be hit by touches (also at alpha 0).
    bool touchTarget() const { return touchTarget_; }
    void setTouchTarget(bool on) { touchTarget_ = on; }

    /// Switched on, its object active, and every canvas above it switched on.
    bool shown() const;
    /// The colour's alpha times every opacity group's alpha above it.
    float effectiveAlpha() const;
    ScreenRect screenRect() const { return screenRectOf(object()); }

private:
    Colour colour_ = Colour::white();
    bool touchTarget_ = true;
};

}  // namespace engine
