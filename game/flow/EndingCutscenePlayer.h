#pragma once
// What the three endings (the door escape, the bike escape and the last-day death) share on top of the
// cutscene player's design: the hide lists, the end text timed against the timeline's end, the switch from the
// gameplay camera to the ending's camera, and the finish that starts on the director's stopped notice and hands
// over to the end screen. An ending restores nothing: the end screen follows and leaves for the main menu.
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/TimelineCutscenePlayer.h"

namespace engine {
class Text;
}

namespace game {

class EndingCutscenePlayer : public TimelineCutscenePlayer {
public:
    // ---- settings every ending has ----
    /// Hide list: canvases whose canvas component is switched off when the ending starts (objects stay active).
    std::vector<engine::Ref<engine::Canvas>> canvasesToHide;
    /// Hide list: objects deactivated when the ending starts.
    std::vector<engine::Ref<engine::Object>> gameObjectsToDisable;
    /// Faded in near the timeline's end.
    engine::Ref<engine::Text> endText;
    /// Seconds of each end-text fade.
    float textFadeDuration = 1;
    /// Subtracted from the timeline's duration to time the end text.
    float textDisplayTime = 2;
    /// Seconds of the ducking fade.
    float backgroundAudioFadeOutDuration = 0.5f;

    /// An ending whose timeline has no director finishes this long after its fade from black.
    static constexpr double kNoDirectorWait = 3;
    static constexpr double kSwitchPause = 0.1;
    static constexpr double kFinishPause = 0.5;

protected:
    /// One timeline with its camera, listener and timeline-only objects.
    struct Shot {
        engine::Ref<engine::PlayableDirector> director;
        engine::Ref<engine::Camera> camera;
        engine::Ref<engine::AudioListener> listener;
        const std::vector<engine::Ref<engine::Object>>* timelineObjects = nullptr;
        std::string timelineName;
    };

    /// The end screen's variant this ending hands over to.
    virtual bool EndsInWin() const = 0;

    // A one-timeline ending (the door and the bike escapes).
    /// Creation after the singleton check: the clear fade screen, the cameras and listeners, the director (found
    /// by name when none is set, and written back), the end text clear, the timeline objects off, the background
    /// sources (all but the cutscene's own) and their volumes. The shot is taken from the arguments.
    void CreateSingleTimelineEnding(const char* fadeScreenName, engine::Ref<engine::PlayableDirector>& director,
                                    const std::string& timelineName, const engine::Ref<engine::Camera>& camera,
                                    engine::Ref<engine::AudioListener>& listener,
                                    const engine::Ref<engine::AudioSource>& cutsceneAudioSource,
                                    const std::vector<engine::Ref<engine::Object>>& timelineObjects);
    /// False (nothing happens) while playing or once completed; else starts the one-timeline sequence: hide
    /// lists, ducking, fade to black, camera switch, 0.1 s, play, fade from black, end text, wait.
    bool StartSingleTimelineEnding();

    // Creation steps.
    /// The gameplay camera (the main camera when not set) switched on, and the listener on its object on.
    void SetupGameplayCamera();
    /// The camera switched off; the listener on its object (added when it has none) switched off and returned.
    static engine::Ref<engine::AudioListener> SetupCutsceneCamera(engine::Camera* camera);
    /// The director set in the scene, or the one found by its timeline's name.
    engine::Ref<engine::PlayableDirector> DirectorOrSearch(const engine::Ref<engine::PlayableDirector>& set,
                                                           const std::string& timelineName) const;
    /// The end text at opacity 0.
    void SetupEndText();
    static void SetObjectsActive(const std::vector<engine::Ref<engine::Object>>* objects, bool on);

    // Sequence steps, on the shot in play.
    void HideCanvasesAndObjects();
    /// Gameplay camera and listener off, the shot's camera and listener on, its timeline objects active.
    void SwitchToShotCamera();
    /// Time 0, evaluated at once, the stopped notice subscribed, played; nothing without a director.
    void StartDirector();
    /// After the fade from black: the end text near the end, then waiting while the timeline plays. Without a
    /// director, a warning and the finish 3 s later, as if the timeline had stopped.
    engine::Task EndTextThenWait();
    /// The stopped notice: the first one starts the finish; later ones do nothing.
    void HandleStopped();
    engine::Task ShowEndText();
    engine::Task HideEndText();

    Shot shot;

private:
    engine::Task SingleTimelineSequence();
    engine::Task FinishEnding();
    uint64_t stoppedSubscription = 0;
};

}  // namespace game
