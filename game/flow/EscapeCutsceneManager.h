#pragma once
// The door-escape ending: started by the escape door once every blocker is cleared and the door opens (the door
// has already switched the player and the killer off), it plays "Cutscene_Door_Escape" behind its own fade
// screen and hands over to the end screen's win variant. One per scene.
#include <string>
#include <vector>

#include "game/flow/EndingCutscenePlayer.h"

namespace game {

class EscapeCutsceneManager : public EndingCutscenePlayer {
public:
    EscapeCutsceneManager();
    const char* className() const override { return "EscapeCutsceneManager"; }

    /// The scene's door-escape player, or nullptr; callers skip their call when there is none.
    static EscapeCutsceneManager* Instance(engine::Context& ctx);

    // ---- settings (besides those of every ending) ----
    /// The director of the door-escape timeline; when none is set, found at creation by the timeline's name.
    engine::Ref<engine::PlayableDirector> escapeCutsceneDirector;
    std::string escapeCutsceneTimelineName = "Cutscene_Door_Escape";
    /// The camera the cutscene is seen through.
    engine::Ref<engine::Camera> escapeCutsceneCamera1;
    /// Objects that exist only for the timeline: inactive except while it plays.
    std::vector<engine::Ref<engine::Object>> timelineObjects;
    /// The timeline's own sound; never ducked.
    engine::Ref<engine::AudioSource> cutsceneAudioSource;

    static constexpr const char* kFadeScreenName = "EscapeCutsceneFadeScreen";

    /// Starts the ending; nothing while it plays or once it has played.
    void PlayEscapeCutscene() { StartSingleTimelineEnding(); }
    /// The director's stopped-notice handler: the first notice starts the finish.
    void OnEscapeCutsceneFinished(engine::PlayableDirector& /*director*/) { HandleStopped(); }

protected:
    void onCreate() override;
    bool EndsInWin() const override { return true; }

private:
    engine::Ref<engine::AudioListener> cutsceneAudioListener1;
};

}  // namespace game
