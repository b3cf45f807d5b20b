#pragma once
// Drives the interface through synthesised touches, as a finger would.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "tests/support/Fixture.h"

namespace engine {
class Slider;
}

namespace testing_support {

class UiDriver {
public:
    explicit UiDriver(Fixture& fixture) : fixture_(fixture) {}

    /// The centre of an element's rectangle in screen pixels.
    engine::Vec2 centreOf(const engine::Object& element) const;
    /// A touch down at the element's centre, one frame, the touch up there, one frame. What is on top at that
    /// pixel gets the touch, so a blocking element above takes the click.
    void click(const engine::Object& element, int touchId = 0);
    /// A touch down at the element's centre and one frame.
    void press(const engine::Object& element, int touchId = 0);
    /// The touch up where it is, and one frame.
    void release(int touchId = 0);
    /// Down on the slider at its current value, a move to where the value would be, then up: one frame each.
    void dragSlider(const engine::Slider& slider, float toValue, int touchId = 0);

private:
    Fixture& fixture_;
};

}  // namespace testing_support
