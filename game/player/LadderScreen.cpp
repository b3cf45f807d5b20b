/*
 * Applies a ladder's screen changes to the objects its settings refer to, looking each one up at
 * the moment of use and passing over those that are gone. It keeps no state of its own, so calls
 * can be repeated freely.
 */
#include "game/player/LadderScreen.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"

namespace game {

void LadderScreen::ShowControls(bool show) const {
    for (const engine::Ref<engine::Object>& control : controls_)
        if (engine::Object* o = control.get()) o->setActive(show);
}

void LadderScreen::ShowCancelButton(bool show) const {
    if (engine::Object* button = cancelButton_.get()) button->setActive(show);
}

void LadderScreen::ShowFade(bool show) const {
    if (engine::Image* image = fadeImage_.get()) image->object().setActive(show);
}

void LadderScreen::SetFadeOpacity(float opacity) const {
    if (engine::Image* image = fadeImage_.get()) {
        engine::Colour c = image->colour();
        c.a = opacity;
        image->setColour(c);
    }
}

void LadderScreen::Clear() const {
    ShowCancelButton(false);
    SetFadeOpacity(0);
    ShowFade(false);
}

void LadderScreen::Restore() const {
    ShowControls(true);
    Clear();
}

// A missing animator, a missing clip and a length of 0 or less all give an empty result, so
// callers need just one fallback, value_or with their default length.
std::optional<float> LadderScreen::ClimbLength(const engine::Animator* animator, std::string_view state) {
    const std::optional<float> length = animator ? animator->clipLength(state) : std::nullopt;
    if (length && *length > 0) return length;
    return std::nullopt;
}

}  // namespace game
