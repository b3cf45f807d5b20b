/*
 * Checks the cover at start, then runs one sequence that fades it and switches its object off;
 * without a cover it logs an error and disables itself.
 */
#include "game/frontend/FadeInMenu.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/common/LinearFade.h"

namespace game {

void FadeInMenu::onStart() {
    if (!fadeImage) {
        context().log().error("[FadeInMenu] fadeImage is not set; the menu shows without its fade.");
        setEnabled(false);
        return;
    }
    startSequence(FadeIn());
}

engine::Task FadeInMenu::FadeIn() {
    engine::SequenceHandle fade = startSequence(LinearFade(context(), FadeClock::Scaled, fadeDuration, [this](float t) {
        // Opacity runs against progress: t = 0.25 gives 0.75.
        SetAlpha(fadeImage.get(), 1 - t);
    }));
    co_await fade;
    if (engine::Image* image = fadeImage.get()) image->object().setActive(false);
}

}  // namespace game
