#pragma once
// The look-sensitivity slider of the options and pause windows. Each time it is switched on it sets the
// slider's range, finds the player's touch look and shows the stored "CameraSensitivity" (clamped to the
// range) without storing anything; every value the player then drags to is rounded to hundredths (or to the
// configured steps), stored and saved at once, shown with two decimals and passed to the touch look. The
// handle keeps the value it was dragged to.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class CameraLookMobile;

class SensitivitySlider : public engine::Behaviour {
public:
    const char* className() const override { return "SensitivitySlider"; }

    static constexpr const char* SENSITIVITY_KEY = "CameraSensitivity";
    static constexpr float kDefaultMin = 0.1f;
    static constexpr float kDefaultMax = 2;
    static constexpr float kDefaultSensitivity = 0.2f;

    // ---- settings ----
    /// The slider driven; the one on this object when not set.
    engine::Ref<engine::Slider> sensitivitySlider;
    /// Shows the value with two decimals; optional.
    engine::Ref<engine::Text> valueText;
    float minSensitivity = kDefaultMin;
    float maxSensitivity = kDefaultMax;
    /// Used while nothing is stored; also the touch look's default when it finds this slider switched on.
    float defaultSensitivity = kDefaultSensitivity;
    bool useWholeNumbers = false;
    /// 0 or less: values round to hundredths; above 0: they snap to this many equal steps from min to max.
    int numberOfSteps = 0;

    /// The stored sensitivity as the game uses it: the stored float (the default when absent or non-finite)
    /// clamped to [min, max]. A range with min above max leaves the value unclamped.
    static float ReadStored(engine::Context& ctx, float min, float max, float fallback);
    /// The value a drag to `value` stores: single-precision, exact halves to the even neighbour.
    float RoundedValue(float value) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void OnSensitivityChanged(float value);
    void UpdateValueText(float value);

    engine::Ref<CameraLookMobile> cameraLook;
    bool isInitializing = false;
};

}  // namespace game
