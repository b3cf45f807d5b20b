/*
 * Turns interface actions into touches on the input system, running a frame after each change so
 * that the interface sees down, move and up separately. A press stays down until a release with
 * the same touch id.
 */
#include "tests/support/UiDriver.h"

#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRect.h"

namespace testing_support {

engine::Vec2 UiDriver::centreOf(const engine::Object& element) const { return engine::screenRectOf(element).centre(); }

void UiDriver::click(const engine::Object& element, int touchId) {
    press(element, touchId);
    release(touchId);
}

void UiDriver::press(const engine::Object& element, int touchId) {
    fixture_.ctx().system<engine::Input>().beginTouch(touchId, centreOf(element));
    fixture_.step();
}

void UiDriver::release(int touchId) {
    fixture_.ctx().system<engine::Input>().endTouch(touchId);
    fixture_.step();
}

void UiDriver::dragSlider(const engine::Slider& slider, float toValue, int touchId) {
    auto& in = fixture_.ctx().system<engine::Input>();
    in.beginTouch(touchId, slider.pixelForValue(slider.value()));
    fixture_.step();
    // The target pixel is worked out after the frame that took the touch down, so it follows the
    // slider's layout at that moment.
    in.moveTouch(touchId, slider.pixelForValue(toValue));
    fixture_.step();
    in.endTouch(touchId);
    fixture_.step();
}

}  // namespace testing_support
