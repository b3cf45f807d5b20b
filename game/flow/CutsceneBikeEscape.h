#pragma once
// The bike-escape ending: started when the bike key is fitted to the repaired motorbike, it switches the player
// and the killer off, plays "Cutscene_Bike_EscapeTimeline" behind its own fade screen and hands over to the end
// screen's win variant. One per scene.
#include <string>
#include <vector>

#include "game/flow/EndingCutscenePlayer.h"

namespace game {

class CutsceneBikeEscape : public EndingCutscenePlayer {
public:
    CutsceneBikeEscape();
    const char* className() const override { return "CutsceneBikeEscape"; }

    /// The scene's door-escape player, or nullptr; callers skip their call when there is none.
    static CutsceneBikeEscape* Instance(engine::Context& ctx);

    // ---- settings (besides those of every ending) ----
    /// The director of the door-escape timeline; when none is set, found at creation by the timeline's name.
    engine::Ref<engine::PlayableDirector> bikeCutsceneDirector;
    std::string bikeCutsceneTimelineName = "Cutscene_Bike_EscapeTimeline";
    /// The camera the cutscene is seen through.
    engine::Ref<engine::Camera> bikeCutsceneCamera;
    /// Objects that exist only for the timeline: inactive except while it plays.
    std::vector<engine::Ref<engine::Object>> timelineObjects;
    /// The timeline's own sound; never ducked.
    engine::Ref<engine::AudioSource> cutsceneAudioSource;
    /// Switched off when the ending starts (set in the scene).
    engine::Ref<engine::Object> playerObject;
    engine::Ref<engine::Object> killerObject;

    static constexpr const char* kFadeScreenName = "BikeCutsceneFadeScreen";

    /// Switches the player's and the killer's objects off and starts the ending; nothing while it plays or once
    /// it has played.
    void PlayBikeCutscene();
    /// The director's stopped-notice handler: the first notice starts the finish.
    void OnBikeCutsceneFinished(engine::PlayableDirector& /*director*/) { HandleStopped(); }

protected:
    void onCreate() override;
    bool EndsInWin() const override { return true; }

private:
    engine::Ref<engine::AudioListener> cutsceneAudioListener;
};

}  // namespace game
