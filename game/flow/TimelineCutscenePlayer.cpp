/*
 * Builds a full-screen black image, fades it, and turns the scene's other sounds down and up
 * around a cutscene. The sounds work in a fixed order: the sources are found first, then their
 * volumes are recorded, and both sound fades scale those recorded volumes, not the current ones.
 * Recording after a mute would store 0 and leave the fade-in silent. The fades are tasks run as
 * sequences of this player, and the screen is held through references because its object can go
 * away before the player does.
 */
#include "game/flow/TimelineCutscenePlayer.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/common/LinearFade.h"
#include "game/flow/GameOverScreen.h"

namespace game {

engine::Image* TimelineCutscenePlayer::FadeImage() const { return fadeImage.get(); }

// Matches by identity. The pointer returned points into backgroundAudioVolumes, so the next
// BackupBackgroundAudioVolumes invalidates it; read the value at once.
const float* TimelineCutscenePlayer::RecordedVolume(const engine::AudioSource* source) const {
    for (const auto& [recorded, volume] : backgroundAudioVolumes)
        if (recorded.get() == source) return &volume;
    return nullptr;
}

void TimelineCutscenePlayer::CreateFadeScreen(const FadeScreenStyle& style, float alpha) {
    // A kept root gets no parent, because it has to outlive the scene that holds the player's
    // object.
    engine::Object* screen = context().create(style.name, style.keptRoot ? nullptr : &object());
    if (style.keptRoot) context().keepAcrossLoads(screen);
    engine::Canvas* canvas = screen->add<engine::Canvas>();
    canvas->setSortingOrder(style.sortingOrder);
    canvas->setTakesTouches(style.blocksTouches);
    engine::Object* black = context().create("BlackImage", screen);
    black->add<engine::UIRect>()->stretchToParent();
    engine::Image* image = black->add<engine::Image>();
    image->setColour(engine::Colour(0, 0, 0, alpha));
    image->setTouchTarget(style.blocksTouches);
    fadeScreenObject = screen->ref();
    fadeCanvas = engine::Ref<engine::Canvas>(canvas);
    fadeImage = engine::Ref<engine::Image>(image);
}

void TimelineCutscenePlayer::SetFadeAlpha(float alpha) { SetAlpha(fadeImage.get(), alpha); }

engine::PlayableDirector* TimelineCutscenePlayer::FindDirectorByName(const std::string& timelineName) const {
    return engine::findDirector(context(), timelineName);
}

void TimelineCutscenePlayer::FindBackgroundAudioSources(const std::vector<const engine::AudioSource*>& excluded,
                                                        const engine::Object* excludedObject) {
    // A list that already has entries is used as it stands, so the exclusions below apply only to
    // sources found here, and a second call adds nothing.
    if (!backgroundAudioSources.empty()) return;
    // The end screen's source plays its sting after an ending has ducked everything else.
    const GameOverScreen* endScreen = GameOverScreen::Instance(context());
    const engine::AudioSource* endSound = endScreen ? endScreen->AudioSourceForText() : nullptr;
    for (engine::AudioSource* source : context().findAll<engine::AudioSource>()) {
        if (!source || source == endSound) continue;
        if (std::find(excluded.begin(), excluded.end(), source) != excluded.end()) continue;
        if (excludedObject && &source->object() == excludedObject) continue;
        if (source->object().getInParent<engine::PlayableDirector>()) continue;  // the timeline's own sound
        backgroundAudioSources.push_back(engine::Ref<engine::AudioSource>(source));
    }
}

void TimelineCutscenePlayer::BackupBackgroundAudioVolumes() {
    backgroundAudioVolumes.clear();
    for (const auto& source : backgroundAudioSources)
        if (engine::AudioSource* s = source.get()) backgroundAudioVolumes.emplace_back(source, s->volume());
}

void TimelineCutscenePlayer::MuteAllBackgroundAudio() {
    for (const auto& source : backgroundAudioSources)
        if (engine::AudioSource* s = source.get()) s->setVolume(0);
}

// Scales each recorded volume by 1 - t: a source recorded at 0.8 plays at 0.6 when t is 0.25. With
// no background sources it ends at once instead of waiting out the duration.
engine::Task TimelineCutscenePlayer::FadeOutBackgroundAudio(float duration) {
    engine::SequenceHandle awaited;
    if (backgroundAudioSources.empty()) co_return;
    awaited = Run(LinearFade(context(), FadeClock::Scaled, duration, [this](float t) {
        for (const auto& [source, volume] : backgroundAudioVolumes)
            if (engine::AudioSource* s = source.get()) s->setVolume(volume * (1 - t));
    }));
    co_await awaited;
    // The loop above reaches only sources with a recorded volume; this also silences listed ones
    // that have none.
    MuteAllBackgroundAudio();
}

engine::Task TimelineCutscenePlayer::FadeInBackgroundAudio(float duration) {
    engine::SequenceHandle awaited;
    if (backgroundAudioSources.empty()) co_return;
    // Sources without a recorded volume are left alone, as there is no level to bring them back
    // to.
    awaited = Run(LinearFade(context(), FadeClock::Scaled, duration, [this](float t) {
        for (const auto& [source, volume] : backgroundAudioVolumes)
            if (engine::AudioSource* s = source.get()) s->setVolume(volume * t);
    }));
    co_await awaited;
}

engine::Task TimelineCutscenePlayer::FadeToBlack() {
    engine::SequenceHandle awaited;
    // Without an image the task ends immediately, so a sequence awaiting it goes straight on to
    // its next step.
    if (!fadeImage) co_return;
    awaited = Run(LinearFade(context(), FadeClock::Scaled, fadeOutDuration, [this](float t) { SetFadeAlpha(t); }));
    co_await awaited;
}

engine::Task TimelineCutscenePlayer::FadeFromBlack() {
    engine::SequenceHandle awaited;
    if (!fadeImage) co_return;
    awaited = Run(LinearFade(context(), FadeClock::Scaled, fadeInDuration, [this](float t) { SetFadeAlpha(1 - t); }));
    co_await awaited;
}

void TimelineCutscenePlayer::onDestroy() {
    // A kept root is not a child of the player's object and would not go away with it, so the
    // screen is destroyed explicitly.
    if (engine::Object* screen = fadeScreenObject.get()) context().destroy(screen);
}

}  // namespace game
