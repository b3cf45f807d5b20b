#pragma once
// The on-screen stick: a touch going down on it is captured and drives the move action; its knob, when it has
// one, follows the finger.
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIRect.h"

namespace engine {

class TouchStick : public Component {
public:
    static void addRequired(Object& o) { requireRect(o); }
    const char* className() const override { return "TouchStick"; }

    /// Reference units from the centre of the rectangle to full deflection; > 0 and finite, else a warning.
    float radius() const { return radius_; }
    void setRadius(float r);

    /// (touch - centre) / radius, clamped to length 1; (0, 0) while no touch holds the stick.
    Vec2 value() const { return value_; }
    bool held() const { return touchId_.has_value(); }

    /// The knob: an element anchored at the stick's centre that is moved to value × radius from it on every
    /// change of value (back to the centre on release). None moves nothing.
    void setKnob(Ref<UIRect> knob);
    UIRect* knob() const { return knob_.get(); }

protected:
    friend class UserInterface;
    /// Engine-side, from interface dispatch.
    void capture(const PointerEvent& e);
    void drag(const PointerEvent& e);
    void release(int touchId);

    void onDisable() override;

private:
    void publish(Vec2 v);

    float radius_ = 100;
    std::optional<int> touchId_;
    Vec2 value_;
    Ref<UIRect> knob_;
};

}  // namespace engine
