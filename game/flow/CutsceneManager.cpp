/*
 * Plays the scene's intro while gameplay is held back, then gives control to the game. onCreate
 * finds and disables the gameplay camera, listener, look control and systems, and onStart runs
 * PlayCutsceneSequence. The intro ends through OnCutsceneFinished and FinishCutscene, or through
 * OnSkipButtonPressed and SkipCutsceneSequence; both paths restore gameplay behind black and
 * finish in HandOver. The flags skipRequested and cutsceneCompleted keep the two paths from
 * running together.
 */
#include "game/flow/CutsceneManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/common/LinearFade.h"
#include "game/common/Singleton.h"
#include "game/flow/DaySystem.h"
#include "game/killer/ChaseAI.h"
#include "game/player/CameraLookMobile.h"
#include "game/world/AudioZoneTrigger.h"

namespace game {

namespace {

// Accepts nullptr, so callers can pass handles that were never set or whose component is gone.
void SetEnabled(engine::Component* c, bool on) {
    if (c) c->setEnabled(on);
}

}  // namespace

CutsceneManager::CutsceneManager() {
    fadeInDuration = 1.5f;
    fadeOutDuration = 1.5f;
    registerOperation("OnSkipButtonPressed", [this] { OnSkipButtonPressed(); });
}

CutsceneManager* CutsceneManager::Instance(engine::Context& ctx) { return InstanceOf<CutsceneManager>(ctx); }

engine::CanvasGroup* CutsceneManager::SkipButtonGroup() const { return skipButtonOpacityGroup.get(); }

void CutsceneManager::onCreate() {
    if (!ClaimInstance(*this)) return;
    CreateFadeScreen({.name = kFadeScreenName}, 1);
    SetupSkipButton();
    // Must run before the camera is switched off and the systems are blocked: both use the handles
    // it fills, and its last camera search accepts enabled cameras only.
    FindAllSystems();

    engine::Camera* camera = gameplayCamera.get();
    if (camera) {
        gameplayAudioListener = engine::Ref<engine::AudioListener>(camera->object().get<engine::AudioListener>());
        if (engine::AudioListener* listener = gameplayAudioListener.get()) {
            // The earlier state is kept for RestoreAudioListener, so a listener that was off
            // before the intro stays off after it.
            audioListenerWasEnabled = listener->enabled();
            listener->setEnabled(false);
        }
    }
    cameraLookMobile = engine::Ref<CameraLookMobile>(context().findFirst<CameraLookMobile>());
    if (CameraLookMobile* look = cameraLookMobile.get()) {
        cameraLookWasEnabled = look->enabled();
        look->setEnabled(false);
    }
    // During the intro the scene is heard from the world origin.
    engine::Object* ears = context().create(kListenerName, &object());
    ears->transform().setPosition(engine::Vec3::zero());
    cutsceneAudioListener = engine::Ref<engine::AudioListener>(ears->add<engine::AudioListener>());
    cutsceneAudioListener->setEnabled(true);
    cutsceneAudioListenerObject = ears->ref();

    SetEnabled(camera, false);
    SetFadeAlpha(1);
    BlockCriticalSystems();

    if (!cutsceneDirector) cutsceneDirector = engine::Ref<engine::PlayableDirector>(FindDirectorByName(cutsceneTimelineName));
    if (engine::PlayableDirector* director = cutsceneDirector.get()) director->setUpdateMode(engine::DirectorUpdateMode::Scaled);
    FindBackgroundAudioSources({cutsceneAudioSource.get()}, ears);
    // Volumes are recorded before muting; the other way round, the later fade-in would bring the
    // sources back to silence.
    BackupBackgroundAudioVolumes();
    MuteAllBackgroundAudio();
}

void CutsceneManager::onStart() {
    // The creation notice of a second copy destroys it; only the registered intro plays.
    if (Instance(context()) == this) startSequence(PlayCutsceneSequence());
}

void CutsceneManager::onDestroy() {
    TimelineCutscenePlayer::onDestroy();
    if (engine::Object* ears = cutsceneAudioListenerObject.get()) context().destroy(ears);
}

void CutsceneManager::SetupSkipButton() {
    engine::Canvas* canvas = skipButtonCanvas.get();
    engine::Button* button = skipButton.get();
    // Without both parts skipButtonOpacityGroup stays empty, which makes ShowSkipButtonDelayed and
    // HideSkipButton return without doing anything.
    if (!canvas || !button) return;
    engine::CanvasGroup* group = canvas->object().get<engine::CanvasGroup>();
    if (!group) group = canvas->object().add<engine::CanvasGroup>();
    group->setAlpha(0);
    group->setInteractable(false);
    group->setBlocksTouches(false);
    canvas->object().setActive(false);
    // Clearing first leaves this handler as the button's only one.
    button->removeAllListeners();
    button->addListener(ref(), [this] { OnSkipButtonPressed(); });
    skipButtonOpacityGroup = engine::Ref<engine::CanvasGroup>(group);
}

// Handles set in the scene are kept; only empty ones are searched for. The camera is looked for in
// order: the main camera, the object tagged "MainCamera", then the first enabled camera whose
// object's name lacks "Cutscene". That test is case-sensitive, so "CutsceneCam" is passed over but
// "cutscenecam" is accepted. The result may still be empty.
void CutsceneManager::FindAllSystems() {
    engine::Context& ctx = context();
    if (!chaseAI) chaseAI = engine::Ref<ChaseAI>(ctx.findFirst<ChaseAI>());
    if (!daySystem) daySystem = engine::Ref<DaySystem>(ctx.findFirst<DaySystem>());
    if (gameplayCamera) return;
    engine::Camera* camera = engine::Camera::main(ctx);
    if (!camera)
        if (engine::Object* tagged = ctx.findWithTag("MainCamera")) camera = tagged->get<engine::Camera>();
    if (!camera) {
        for (engine::Camera* candidate : ctx.findAll<engine::Camera>()) {
            if (candidate->enabled() && candidate->object().name().find("Cutscene") == std::string::npos) {
                camera = candidate;
                break;
            }
        }
    }
    gameplayCamera = engine::Ref<engine::Camera>(camera);
}

void CutsceneManager::BlockCriticalSystems() {
    SetEnabled(chaseAI.get(), false);
    SetEnabled(daySystem.get(), false);
    for (const auto& script : extraScriptsToDisable) SetEnabled(script.get(), false);
    for (const auto& canvas : canvasesToHide) SetEnabled(canvas.get(), false);
    for (const auto& o : gameObjectsToDeactivate)
        if (engine::Object* target = o.get()) target->setActive(false);
}

// Switches on everything BlockCriticalSystems switched off, whatever its state was before the
// intro. Something that has to stay off afterwards does not belong in these lists.
void CutsceneManager::UnblockCriticalSystems() {
    SetEnabled(chaseAI.get(), true);
    SetEnabled(daySystem.get(), true);
    for (const auto& script : extraScriptsToDisable) SetEnabled(script.get(), true);
    for (const auto& canvas : canvasesToHide) SetEnabled(canvas.get(), true);
    for (const auto& o : gameObjectsToDeactivate)
        if (engine::Object* target = o.get()) target->setActive(true);
}

// Both endings call this after UnblockCriticalSystems, so an object listed for both ends up
// inactive.
void CutsceneManager::DisableCutsceneOnlyObjects() {
    for (const auto& o : cutsceneObjectsToDisableAfter)
        if (engine::Object* target = o.get()) target->setActive(false);
}

void CutsceneManager::RestoreCameraStates() {
    // Every camera, also on inactive and kept objects: the intro's own timeline cameras and any camera an
    // earlier visit left on.
    for (engine::Camera* camera : context().findAll<engine::Camera>(true)) camera->setEnabled(false);
    // Has to follow the loop, which switches the gameplay camera off along with the rest.
    SetEnabled(gameplayCamera.get(), true);
}

void CutsceneManager::RestoreAudioListener() {
    // The intro's listener goes off before the gameplay one comes on, so the two are not enabled
    // together.
    SetEnabled(cutsceneAudioListener.get(), false);
    SetEnabled(gameplayAudioListener.get(), audioListenerWasEnabled);
}

void CutsceneManager::RestoreCameraLook() {
    CameraLookMobile* look = cameraLookMobile.get();
    if (!look) return;
    // The look control returns to its recorded state, and its rotation is reset even if it stays
    // disabled.
    look->setEnabled(cameraLookWasEnabled);
    look->ResetCameraRotation();
}

// Last step of both endings. The audio fade is started but not awaited, so the screen is uncovered
// and the playing flag cleared while the sound is still rising.
void CutsceneManager::HandOver() {
    startSequence(FadeInBackgroundThenAmbientZones());
    if (engine::Object* screen = fadeScreenObject.get()) screen->setActive(false);
    isPlayingCutscene = false;
}

engine::Task CutsceneManager::FadeInBackgroundThenAmbientZones() {
    // The zones are reset only once the fade has ended, so that the fade does not write over the
    // volumes they set.
    engine::SequenceHandle awaited = startSequence(FadeInBackgroundAudio(backgroundAudioFadeInDuration));
    co_await awaited;
    // A zone's source was recorded at the silence its zone gave it, so the fade-back left it mute; and the
    // player, still since the scene began, gives the zones no new notice. They take their sources back here.
    AudioZoneTrigger::ResetAllZones(context());
    if (const engine::Object* player = context().findWithTag(AudioZoneTrigger::kPlayerTag))
        AudioZoneTrigger::ForceTriggersAtPosition(context(), player->transform().position());
}

engine::Task CutsceneManager::PlayCutsceneSequence() {
    engine::SequenceHandle awaited;
    isPlayingCutscene = true;
    skipRequested = false;
    // The fades here run on the scaled clock and the director in scaled mode. With a time scale of
    // 0 left over from earlier, elapsed time would never grow and the intro would stay black.
    context().setTimeScale(1);
    if (engine::PlayableDirector* director = cutsceneDirector.get()) {
        director->setTime(0);
        director->evaluate();  // posed on its first frame, not yet running
    }
    co_await engine::seconds(kStartPause);
    awaited = startSequence(FadeFromBlack());
    co_await awaited;

    // Runs beside the timeline instead of being awaited; the handle is kept so that
    // OnCutsceneFinished can stop it.
    skipButtonShow = startSequence(ShowSkipButtonDelayed());
    // Looked up again because the director may have been destroyed while the sequence was
    // suspended.
    engine::PlayableDirector* director = cutsceneDirector.get();
    // With nothing to play, the intro still holds for kNoDirectorWait and then takes the normal
    // finish, passing nullptr because there is no subscription to remove.
    if (!director) {
        co_await engine::seconds(kNoDirectorWait);
        OnCutsceneFinished(nullptr);
        co_return;
    }
    // Subscribed before play(), so that even a very short timeline's stop is noticed. This notice,
    // not the wait below, starts the normal finish.
    stoppedSubscription = director->stopped().subscribe(ref(), [this](engine::PlayableDirector& d) { OnCutsceneFinished(&d); });
    director->play();
    engine::Wait ended = engine::until([this] {
        const engine::PlayableDirector* d = cutsceneDirector.get();
        return skipRequested || !d || !d->isPlaying();
    });
    co_await ended;
}

engine::Task CutsceneManager::ShowSkipButtonDelayed() {
    co_await engine::seconds(skipButtonShowDelay);
    engine::CanvasGroup* group = skipButtonOpacityGroup.get();
    engine::Canvas* canvas = skipButtonCanvas.get();
    // A short intro may already have ended: the button must not come up over the game.
    if (skipRequested || cutsceneCompleted || !isPlayingCutscene || !group || !canvas) co_return;
    canvas->object().setActive(true);
    group->setInteractable(true);
    group->setBlocksTouches(true);
    engine::SequenceHandle awaited = startSequence(LinearFade(context(), FadeClock::Scaled, skipButtonFadeInDuration, [this](float t) {
        // The group is fetched from its handle for each write, since it may be destroyed during
        // the fade; a raw pointer captured at the start would then dangle.
        if (engine::CanvasGroup* g = skipButtonOpacityGroup.get()) g->setAlpha(t);
    }));
    co_await awaited;
}

// Input is cut before the fade starts, so a fading button can't be pressed. The canvas is
// deactivated only after the fade, or the button would vanish at once. With no group it returns
// immediately and the awaiting ending goes on.
engine::Task CutsceneManager::HideSkipButton() {
    engine::CanvasGroup* group = skipButtonOpacityGroup.get();
    if (!group) co_return;
    group->setInteractable(false);
    group->setBlocksTouches(false);
    engine::SequenceHandle awaited = startSequence(LinearFade(context(), FadeClock::Scaled, skipButtonFadeOutDuration, [this](float t) {
        if (engine::CanvasGroup* g = skipButtonOpacityGroup.get()) g->setAlpha(1 - t);
    }));
    co_await awaited;
    if (engine::CanvasGroup* g = skipButtonOpacityGroup.get()) g->setAlpha(0);
    if (engine::Canvas* canvas = skipButtonCanvas.get()) canvas->object().setActive(false);
}

// Entered from the director's stopped notice or from the branch without a director. Setting
// cutsceneCompleted before the finish starts makes a second notice harmless and refuses a skip
// pressed during the closing fade.
void CutsceneManager::OnCutsceneFinished(engine::PlayableDirector* director) {
    if (cutsceneCompleted || skipRequested) return;
    cutsceneCompleted = true;
    if (director && stoppedSubscription) director->stopped().unsubscribe(stoppedSubscription);
    stoppedSubscription = 0;
    // From here the button belongs to HideSkipButton, the first step of FinishCutscene; a show
    // still in progress would work against it.
    skipButtonShow.stop();
    startSequence(FinishCutscene());
}

// The order hides the change: the screen is fully black before cameras, listener and look control
// are swapped, and the systems wake only after a further pause. Uncovering the screen comes last,
// in HandOver.
engine::Task CutsceneManager::FinishCutscene() {
    engine::SequenceHandle awaited = startSequence(HideSkipButton());
    co_await awaited;
    awaited = startSequence(FadeToBlack());
    co_await awaited;
    RestoreCameraStates();
    RestoreAudioListener();
    RestoreCameraLook();
    co_await engine::seconds(kRestorePause);
    UnblockCriticalSystems();
    DisableCutsceneOnlyObjects();
    co_await engine::seconds(extraBlackScreenTime);
    // No fade: the day system covers the screen with its own black as soon as it sees the intro is over.
    HandOver();
}

void CutsceneManager::OnSkipButtonPressed() {
    if (!isPlayingCutscene || skipRequested || cutsceneCompleted) return;
    skipRequested = true;
    // Ends the main sequence, the delayed button and any fade in progress. It must come before the
    // next line, because the skip sequence belongs to this same component and would be stopped
    // too.
    stopAllSequences();
    startSequence(SkipCutsceneSequence());
}

// Unlike FinishCutscene, this path starts while the timeline is still running. It therefore lets
// the timeline play on under the fade, then moves it to its end and stops it before gameplay is
// restored.
engine::Task CutsceneManager::SkipCutsceneSequence() {
    engine::SequenceHandle awaited = startSequence(HideSkipButton());
    co_await awaited;
    // Not awaited, so sound and picture fade side by side.
    startSequence(FadeCutsceneAudioOut());
    awaited = startSequence(FadeToBlackWhileTimelinePlays());
    co_await awaited;
    if (engine::PlayableDirector* director = cutsceneDirector.get()) {
        // Without an asset there is no end to jump to, so the director is only stopped.
        if (director->asset()) {
            director->setTime(director->duration());
            director->evaluate();  // the scene takes the timeline's final pose
        }
        director->stop();  // its stopped notice is ignored: a skip was requested
    }
    // Restoring follows the final evaluate and the stop, so the timeline can't pose or switch
    // anything over the restored state.
    RestoreCameraStates();
    RestoreAudioListener();
    RestoreCameraLook();
    UnblockCriticalSystems();
    DisableCutsceneOnlyObjects();
    // Until now skipRequested alone held off a normal finish and a second press; from here the
    // intro also counts as completed.
    cutsceneCompleted = true;
    HandOver();
}

// The director is left running here: the caller stops it only after the fade and the extra
// skipTimelineContinueDuration under black have passed.
engine::Task CutsceneManager::FadeToBlackWhileTimelinePlays() {
    engine::SequenceHandle awaited = startSequence(FadeToBlack());
    co_await awaited;
    co_await engine::seconds(skipTimelineContinueDuration);
    SetFadeAlpha(1);
}

engine::Task CutsceneManager::FadeCutsceneAudioOut() {
    engine::AudioSource* source = cutsceneAudioSource.get();
    if (!source) co_return;
    // The starting volume is read once. Scaling the current volume on every frame would compound
    // the reduction and fade far too fast.
    const float from = source->volume();
    engine::SequenceHandle awaited = startSequence(LinearFade(context(), FadeClock::Scaled, skipAudioFadeOutDuration, [this, from](float t) {
        // With a starting volume of 0.8, t = 0.25 gives 0.8 * 0.75 = 0.6, and t = 1 gives silence.
        if (engine::AudioSource* s = cutsceneAudioSource.get()) s->setVolume(from * (1 - t));
    }));
    co_await awaited;
}

}  // namespace game
