#pragma once
// The intro: the timeline "Cutscene_Intro", played every time the level loads, before day 1. From the
// scene's creation until its end it holds the game's systems back (the killer's AI, the day system, touch
// look and the listed components, canvases and objects off, the gameplay camera and its listener off, the
// background silenced), offers a skip button 2 s after its fade from black, then puts everything back and
// hands the level to the day system, which waits for IsCutscenePlaying() to turn false. It must be created
// before the day system. One per scene.
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/TimelineCutscenePlayer.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace game {

class CameraLookMobile;
class ChaseAI;
class DaySystem;

class CutsceneManager : public TimelineCutscenePlayer {
public:
    CutsceneManager();
    const char* className() const override { return "CutsceneManager"; }

    /// The scene's intro, or nullptr when the level has none.
    static CutsceneManager* Instance(engine::Context& ctx);

    // ---- settings (besides gameplayCamera, fadeInDuration and fadeOutDuration, both 1.5 s here, and
    // backgroundAudioSources) ----
    /// The intro's director; when none is set, found at creation by the timeline's name.
    engine::Ref<engine::PlayableDirector> cutsceneDirector;
    std::string cutsceneTimelineName = "Cutscene_Intro";
    /// The intro's own sound: never silenced as background; faded out on a skip.
    engine::Ref<engine::AudioSource> cutsceneAudioSource;
    /// Seconds of the background's return to its recorded volumes at the end.
    float backgroundAudioFadeInDuration = 0.5f;
    /// Switched off while the intro plays; the first in the scene when not set.
    engine::Ref<ChaseAI> chaseAI;
    engine::Ref<DaySystem> daySystem;
    /// Further components switched off while the intro plays (and on at its end, whatever they were before).
    std::vector<engine::Ref<engine::Behaviour>> extraScriptsToDisable;
    /// Hide lists: canvas components switched off, objects deactivated, while the intro plays.
    std::vector<engine::Ref<engine::Canvas>> canvasesToHide;
    std::vector<engine::Ref<engine::Object>> gameObjectsToDeactivate;
    /// Objects only the intro uses; deactivated when it ends.
    std::vector<engine::Ref<engine::Object>> cutsceneObjectsToDisableAfter;
    /// Seconds the screen stays black after the systems are switched back on.
    float extraBlackScreenTime = 0.5f;
    /// The skip button and the canvas that holds it.
    engine::Ref<engine::Canvas> skipButtonCanvas;
    engine::Ref<engine::Button> skipButton;
    /// Seconds from the end of the fade from black to the skip button's appearance.
    float skipButtonShowDelay = 2;
    float skipButtonFadeInDuration = 0.3f;
    float skipButtonFadeOutDuration = 0.2f;
    /// Seconds of the intro sound's fade to silence on a skip.
    float skipAudioFadeOutDuration = 1;
    /// On a skip, seconds the timeline keeps playing under full black after the fade.
    float skipTimelineContinueDuration = 0.5f;

    static constexpr const char* kFadeScreenName = "CutsceneFadeScreen";
    static constexpr const char* kListenerName = "CutsceneAudioListener";
    static constexpr double kStartPause = 0.1;
    static constexpr double kNoDirectorWait = 3;
    static constexpr double kRestorePause = 0.1;

    /// True from the intro's first frame until it hands over; the day system polls it before day 1.
    bool IsCutscenePlaying() const { return isPlayingCutscene; }

    /// The skip button's click handler (bound at creation): nothing unless the intro plays and has neither been
    /// skipped nor ended.
    void OnSkipButtonPressed();
    /// The director's stopped-notice handler; also called 3 s after the fade when there is no director.
    void OnCutsceneFinished(engine::PlayableDirector* director);
    /// The opacity group of the skip canvas (nullptr when the skip button is not set up).
    engine::CanvasGroup* SkipButtonGroup() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void SetupSkipButton();
    void FindAllSystems();
    void BlockCriticalSystems();
    void RestoreCameraStates();
    void RestoreAudioListener();
    void RestoreCameraLook();
    void UnblockCriticalSystems();
    void DisableCutsceneOnlyObjects();
    void HandOver();
    /// The background fade-back, then the ambient zones silenced and re-derived at the player's position.
    engine::Task FadeInBackgroundThenAmbientZones();
    engine::Task PlayCutsceneSequence();
    engine::Task ShowSkipButtonDelayed();
    engine::Task HideSkipButton();
    engine::Task SkipCutsceneSequence();
    engine::Task FadeToBlackWhileTimelinePlays();
    engine::Task FadeCutsceneAudioOut();
    engine::Task FinishCutscene();

    bool skipRequested = false;
    bool audioListenerWasEnabled = false;
    bool cameraLookWasEnabled = false;
    engine::Ref<engine::AudioListener> cutsceneAudioListener;
    engine::Ref<engine::Object> cutsceneAudioListenerObject;
    engine::Ref<CameraLookMobile> cameraLookMobile;
    engine::Ref<engine::CanvasGroup> skipButtonOpacityGroup;
    engine::SequenceHandle skipButtonShow;
    uint64_t stoppedSubscription = 0;
};

}  // namespace game
