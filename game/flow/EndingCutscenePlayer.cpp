/*
 * Plays an ending built on a single timeline and then opens the win or dead screen.
 * CreateSingleTimelineEnding prepares cameras, listeners and director and stores them in shot,
 * which the later steps read, so it has to run before StartSingleTimelineEnding. The sequence goes
 * to black, switches cameras, starts the director and shows the end text. It does not finish the
 * ending itself: that is done by HandleStopped, which launches FinishEnding once.
 */
#include "game/flow/EndingCutscenePlayer.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/LinearFade.h"
#include "game/flow/GameOverScreen.h"

namespace game {

namespace {

void SetEnabled(engine::Component* c, bool on) {
    if (c) c->setEnabled(on);
}

}  // namespace

void EndingCutscenePlayer::CreateSingleTimelineEnding(const char* fadeScreenName,
                                                      engine::Ref<engine::PlayableDirector>& director,
                                                      const std::string& timelineName,
                                                      const engine::Ref<engine::Camera>& camera,
                                                      engine::Ref<engine::AudioListener>& listener,
                                                      const engine::Ref<engine::AudioSource>& cutsceneAudioSource,
                                                      const std::vector<engine::Ref<engine::Object>>& timelineObjects) {
    CreateFadeScreen({.name = fadeScreenName}, 1);
    // The cutscene camera goes off before the gameplay camera is looked up, so the main camera is the player's.
    SetEnabled(camera.get(), false);
    SetupGameplayCamera();
    listener = SetupCutsceneCamera(camera.get());
    director = DirectorOrSearch(director, timelineName);
    SetFadeAlpha(0);
    SetupEndText();
    SetObjectsActive(&timelineObjects, false);
    FindBackgroundAudioSources({cutsceneAudioSource.get()});
    BackupBackgroundAudioVolumes();
    // The shot keeps a pointer to the caller's object list, not a copy, so that list must outlive
    // the ending. The director and listener found above are also written back to the caller's
    // references.
    shot = Shot{director, camera, listener, &timelineObjects, timelineName};
}

bool EndingCutscenePlayer::StartSingleTimelineEnding() {
    // A finished ending cannot be started again: FinishEnding clears isPlayingCutscene, but
    // cutsceneCompleted stays set.
    if (isPlayingCutscene || cutsceneCompleted) return false;
    startSequence(SingleTimelineSequence());
    return true;
}

engine::Task EndingCutscenePlayer::SingleTimelineSequence() {
    engine::SequenceHandle awaited;
    isPlayingCutscene = true;
    HideCanvasesAndObjects();
    // Not awaited, so the background sound fades while the screen goes to black.
    startSequence(FadeOutBackgroundAudio(backgroundAudioFadeOutDuration));
    awaited = Run(FadeToBlack());
    co_await awaited;
    // Done under full black, so the cut between the cameras is not seen.
    SwitchToShotCamera();
    co_await engine::seconds(kSwitchPause);
    StartDirector();
    awaited = Run(FadeFromBlack());
    co_await awaited;
    awaited = Run(EndTextThenWait());
    co_await awaited;
}

// A configured camera wins over the main one. It is forced on together with its listener, if it
// has one, and both stay on until SwitchToShotCamera.
void EndingCutscenePlayer::SetupGameplayCamera() {
    if (!gameplayCamera) gameplayCamera = engine::Ref<engine::Camera>(engine::Camera::main(context()));
    engine::Camera* camera = gameplayCamera.get();
    if (!camera) return;
    camera->setEnabled(true);
    gameplayAudioListener = engine::Ref<engine::AudioListener>(camera->object().get<engine::AudioListener>());
    SetEnabled(gameplayAudioListener.get(), true);
}

// Adds a listener when the camera has none and leaves both off, so that it does not run beside the
// gameplay listener before the switch.
engine::Ref<engine::AudioListener> EndingCutscenePlayer::SetupCutsceneCamera(engine::Camera* camera) {
    if (!camera) return {};
    camera->setEnabled(false);
    engine::AudioListener* listener = camera->object().get<engine::AudioListener>();
    if (!listener) listener = camera->object().add<engine::AudioListener>();
    listener->setEnabled(false);
    return engine::Ref<engine::AudioListener>(listener);
}

engine::Ref<engine::PlayableDirector> EndingCutscenePlayer::DirectorOrSearch(const engine::Ref<engine::PlayableDirector>& set,
                                                                            const std::string& timelineName) const {
    if (set) return set;
    return engine::Ref<engine::PlayableDirector>(FindDirectorByName(timelineName));
}

void EndingCutscenePlayer::SetupEndText() { SetAlpha(endText.get(), 0); }

// Takes a pointer because the list comes from shot; null means there is nothing to switch.
void EndingCutscenePlayer::SetObjectsActive(const std::vector<engine::Ref<engine::Object>>* objects, bool on) {
    if (!objects) return;
    for (const auto& o : *objects)
        if (engine::Object* target = o.get()) target->setActive(on);
}

void EndingCutscenePlayer::HideCanvasesAndObjects() {
    for (const auto& canvas : canvasesToHide) SetEnabled(canvas.get(), false);
    SetObjectsActive(&gameObjectsToDisable, false);
}

// The gameplay pair goes off before the shot's pair comes on, so the two listeners are not enabled
// together.
void EndingCutscenePlayer::SwitchToShotCamera() {
    SetEnabled(gameplayCamera.get(), false);
    SetEnabled(gameplayAudioListener.get(), false);
    SetEnabled(shot.camera.get(), true);
    SetEnabled(shot.listener.get(), true);
    SetObjectsActive(shot.timelineObjects, true);
}

void EndingCutscenePlayer::StartDirector() {
    engine::PlayableDirector* director = shot.director.get();
    if (!director) return;
    // Puts the scene in the timeline's first pose while the screen is still black.
    director->setTime(0);
    director->evaluate();
    // Subscribed before play, so that even a very short timeline cannot stop unnoticed.
    stoppedSubscription = director->stopped().subscribe(ref(), [this](engine::PlayableDirector&) { HandleStopped(); });
    director->play();
}

engine::Task EndingCutscenePlayer::EndTextThenWait() {
    engine::PlayableDirector* director = shot.director.get();
    if (!director) {
        // Only a stopped notice ends an ending; without a director it would never come and the game would stay
        // on the cutscene.
        context().log().warning(engine::format("[{0}] No director for the timeline \"{1}\"; finishing in {2} s.",
                                               className(), shot.timelineName, kNoDirectorWait));
        co_await engine::seconds(kNoDirectorWait);
        HandleStopped();
        co_return;
    }
    // A 20 s timeline with a textDisplayTime of 5 waits 15 s; one no longer than textDisplayTime
    // shows the text at once.
    const double wait = director->duration() - textDisplayTime;
    if (wait > 0) co_await engine::seconds(wait);
    startSequence(ShowEndText());
    // Only keeps this sequence alive until the director has stopped or is gone; the finish comes
    // from the stopped notice.
    engine::Wait timelineEnded = engine::until([this] {
        const engine::PlayableDirector* d = shot.director.get();
        return !d || !d->isPlaying();
    });
    co_await timelineEnded;
}

// Reached from the stopped notice or from the wait without a director. The flag is set before
// anything else, so a second call does nothing. A subscription of 0 means none was made.
void EndingCutscenePlayer::HandleStopped() {
    if (cutsceneCompleted) return;
    cutsceneCompleted = true;
    if (engine::PlayableDirector* director = shot.director.get(); director && stoppedSubscription)
        director->stopped().unsubscribe(stoppedSubscription);
    stoppedSubscription = 0;
    startSequence(FinishEnding());
}

// Opacity follows t directly, while HideEndText uses 1 - t, so it starts from full opacity. Both
// end at once without a text.
engine::Task EndingCutscenePlayer::ShowEndText() {
    engine::SequenceHandle awaited;
    if (!endText) co_return;
    awaited = Run(LinearFade(context(), FadeClock::Scaled, textFadeDuration, [this](float t) { SetAlpha(endText.get(), t); }));
    co_await awaited;
}

engine::Task EndingCutscenePlayer::HideEndText() {
    engine::SequenceHandle awaited;
    if (!endText) co_return;
    awaited = Run(LinearFade(context(), FadeClock::Scaled, textFadeDuration, [this](float t) { SetAlpha(endText.get(), 1 - t); }));
    co_await awaited;
}

// The text goes first, then the screen turns black, and only under that cover are the timeline
// objects and cameras switched off.
engine::Task EndingCutscenePlayer::FinishEnding() {
    engine::SequenceHandle awaited;
    awaited = Run(HideEndText());
    co_await awaited;
    awaited = Run(FadeToBlack());
    co_await awaited;
    SetObjectsActive(shot.timelineObjects, false);
    // No camera or listener of the ending stays on; the end screen brings its own.
    SetEnabled(shot.camera.get(), false);
    SetEnabled(shot.listener.get(), false);
    SetEnabled(gameplayCamera.get(), false);
    SetEnabled(gameplayAudioListener.get(), false);
    // The black cover is removed before the end screen opens.
    if (engine::Object* screen = fadeScreenObject.get()) screen->setActive(false);
    co_await engine::seconds(kFinishPause);
    // Cleared before the end screen is shown, and also when the scene has no end screen. EndsInWin
    // picks which of the two screens appears.
    isPlayingCutscene = false;
    if (GameOverScreen* endScreen = GameOverScreen::Instance(context())) {
        if (EndsInWin())
            endScreen->ShowWinScreen();
        else
            endScreen->ShowDeadScreen();
    }
}

}  // namespace game
