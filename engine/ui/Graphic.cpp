/*
 * Holds the value checks and visibility queries of the drawn elements, together with the opacity
 * group's setters. Non-finite input is refused with a warning and leaves the old value in place;
 * finite fractions are clamped to 0-1.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Context.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UserInterface.h"

namespace engine {

void Graphic::setColour(Colour c) {
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) {
        context().log().warning(std::string(className()) + " on '" + object().name() + "': non-finite colour refused");
        return;
    }
    colour_ = c;
}

bool Graphic::shown() const { return isLive() && isShownInInterface(object()); }

float Graphic::effectiveAlpha() const { return colour_.a * groupAlpha(object()); }

void Image::setFillAmount(float f) {
    if (!std::isfinite(f)) {
        context().log().warning("Image on '" + object().name() + "': non-finite fill amount refused");
        return;
    }
    fillAmount_ = math::clamp01(f);
}

void CanvasGroup::setInteractable(bool on) {
    interactable_ = on;
    // Controls below take their disabled state from this flag, so they are told at once and their
    // fade starts now. Alpha needs no such call, since it plays no part in a control's state.
    refreshControls();
}

void CanvasGroup::refreshControls() {
    if (auto* ui = context().findSystem<UserInterface>()) ui->refreshControlsUnder(object());
}

void CanvasGroup::setAlpha(float a) {
    if (!std::isfinite(a)) {
        context().log().warning("CanvasGroup on '" + object().name() + "': non-finite alpha refused");
        return;
    }
    alpha_ = math::clamp01(a);
}

}  // namespace engine
