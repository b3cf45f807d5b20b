/*
 * Drives the loading screen as nested sequences: fade in, load with a smoothed bar, fill, pause,
 * fade out, then release the new scene. The load handle is kept in a member and held back from
 * activation until the screen is black again, so the scene change itself is not seen.
 */
#include "game/flow/LoadingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/LinearFade.h"
#include "game/flow/SceneFlow.h"

namespace game {

std::string LoadingManager::ProgressLabel(float progress) {
    // nearbyint rounds half to even in the default rounding mode (12.5 -> 12, 37.5 -> 38).
    const float percent = std::nearbyint(progress * 100.0f);
    return engine::format("Loading... {0}%", static_cast<long long>(percent));
}

void LoadingManager::onStart() {
    sceneToLoad_ = StoredTargetScene(context());
    // Black is set before the sequence starts, so the fade in has no visible jump.
    SetFadeAlpha(1);
    startSequence(LoadingSequence());
}

void LoadingManager::SetFadeAlpha(float alpha) { SetAlpha(fadePanel.get(), alpha); }

void LoadingManager::UpdateUI(float progress) {
    if (engine::Slider* bar = progressBar.get()) bar->setValue(progress);
    if (engine::Text* text = progressText.get()) text->setText(ProgressLabel(progress));
}

engine::Task LoadingManager::LoadingSequence() {
    engine::SequenceHandle awaited;
    awaited = startSequence(Fade(1, 0));
    co_await awaited;
    if (engine::AudioSource* sound = ambientSound.get()) sound->play();
    awaited = startSequence(LoadSceneAsync());
    co_await awaited;
}

engine::Task LoadingManager::LoadSceneAsync() {
    engine::SequenceHandle awaited;
    float elapsed = 0;
    float displayed = 0;
    load_ = context().system<engine::Scenes>().loadInBackground(sceneToLoad_);
    if (!load_) {
        // The scene registry has already said why; there is nothing to hand over to.
        context().log().error(engine::format("[LoadingManager] Cannot load \"{0}\".", sceneToLoad_));
        co_return;
    }
    // Set before polling begins; otherwise the scene could take over as soon as it is loaded,
    // cutting off the bar and the fade.
    load_->allowActivation = false;
    while (!load_->isDone()) {
        const float dt = context().deltaTime();
        elapsed += dt;
        // Raw progress is rescaled so that readiness means a full bar: 0.45 / 0.9 gives 0.5. At
        // 0.02 s per frame the bar moves at most 0.01, and it snaps to the goal when closer than
        // that, which prevents overshoot.
        const float goal = std::clamp(load_->progress() / kReadyProgress, 0.0f, 1.0f);
        const float step = kBarSpeed * dt;
        displayed = std::abs(goal - displayed) <= step ? goal : displayed + (goal > displayed ? step : -step);
        UpdateUI(displayed);
        // This tests the real load, not the bar, which may still lag behind; FillToComplete covers
        // the rest.
        if (load_->progress() >= kReadyProgress && elapsed >= minimumLoadTime) break;
        co_await engine::nextFrame();
    }
    awaited = startSequence(FillToComplete(displayed));
    co_await awaited;
    co_await engine::seconds(kPauseBeforeFadeOut);
    awaited = startSequence(Fade(0, 1));
    co_await awaited;
    load_->allowActivation = true;
}

engine::Task LoadingManager::FillToComplete(float from) {
    float t = 0;
    while (t < 1) {
        t += context().deltaTime() * kFillRate;
        // Blends from the starting value to 1: from 0.8, t = 0.5 shows 0.9. The clamp absorbs a
        // last step past 1.
        UpdateUI(from + std::clamp(t, 0.0f, 1.0f) * (1 - from));
        co_await engine::nextFrame();
    }
    UpdateUI(1);
}

engine::Task LoadingManager::Fade(float fromAlpha, float toAlpha) {
    engine::SequenceHandle awaited;
    if (engine::Image* panel = fadePanel.get()) panel->object().setActive(true);
    awaited = startSequence(LinearFade(context(), FadeClock::Scaled, fadeDuration,
                                          [this, fromAlpha, toAlpha](float t) { SetFadeAlpha(fromAlpha + (toAlpha - fromAlpha) * t); }));
    co_await awaited;
    // The panel is switched off only after fading to clear; after fading to black it must keep
    // covering the screen.
    if (engine::Image* panel = fadePanel.get(); panel && toAlpha <= 0) panel->object().setActive(false);
}

}  // namespace game
