#include "game/frontend/SensitivitySlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/CameraLookMobile.h"

namespace game {

float SensitivitySlider::ReadStored(engine::Context& ctx, float min, float max, float fallback) {
    // A damaged settings file may hold a non-finite value: it reads as absent.
    const float stored = ctx.system<engine::Settings>().getFloat(SENSITIVITY_KEY, fallback);
    const float value = std::isfinite(stored) ? stored : fallback;
    return min <= max ? std::clamp(value, min, max) : value;
}

void SensitivitySlider::onEnable() {
    if (!sensitivitySlider) sensitivitySlider = engine::Ref<engine::Slider>(object().get<engine::Slider>());
    engine::Slider* slider = sensitivitySlider.get();
    if (!slider) {
        context().log().warning(engine::format("[SensitivitySlider] {0} has no slider; the sensitivity cannot be set", object().name()));
        return;
    }
    cameraLook = engine::Ref<CameraLookMobile>(context().findFirst<CameraLookMobile>(true));
    slider->setRange(minSensitivity, maxSensitivity);
    slider->setWholeNumbers(useWholeNumbers);
    slider->removeListeners(ref());
    // Shown clamped, as the look uses it; the stored value itself is rewritten only by a drag.
    const float stored = ReadStored(context(), minSensitivity, maxSensitivity, defaultSensitivity);
    isInitializing = true;
    slider->setValue(stored);
    isInitializing = false;
    UpdateValueText(stored);
    slider->addListener(ref(), [this](float value) { OnSensitivityChanged(value); });
}

void SensitivitySlider::onDisable() {
    if (engine::Slider* slider = sensitivitySlider.get()) slider->removeListeners(ref());
}

float SensitivitySlider::RoundedValue(float value) const {
    // Floats throughout: in double precision the float nearest 0.175 is below the half and rounds down.
    const float hundred = 100.0f;
    if (numberOfSteps > 0) {
        const float step = (maxSensitivity - minSensitivity) / static_cast<float>(numberOfSteps);
        // An empty range has no steps: it would divide by zero.
        if (step > 0 && std::isfinite(step)) return minSensitivity + step * engine::math::roundHalfEven((value - minSensitivity) / step);
    }
    return engine::math::roundHalfEven(value * hundred) / hundred;
}

void SensitivitySlider::OnSensitivityChanged(float value) {
    if (isInitializing) return;
    const float v = RoundedValue(value);
    if (!std::isfinite(v)) {
        context().log().warning("[SensitivitySlider] a non-finite sensitivity is not stored");
        return;
    }
    auto& settings = context().system<engine::Settings>();
    settings.setFloat(SENSITIVITY_KEY, v);
    settings.save();
    UpdateValueText(v);
    if (CameraLookMobile* look = cameraLook.get()) look->UpdateSensitivity(v);
}

void SensitivitySlider::UpdateValueText(float value) {
    engine::Text* label = valueText.get();
    if (!label) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    label->setText(text);
}

}  // namespace game
