#pragma once
// The last-day death ending: when the player dies on the last day it blacks the screen at once (its fade
// screen catches every touch until the finish), waits for the death camera to lie still, plays one of its two
// timelines picked at random and hands over to the end screen's dead variant. One per scene; its fade screen
// is a root object kept across loads and destroyed with the player.
#include <string>
#include <vector>

#include "game/flow/EndingCutscenePlayer.h"

namespace game {

class PlayerCameraAttack;

class CutsceneDeathEnding : public EndingCutscenePlayer {
public:
    CutsceneDeathEnding();
    const char* className() const override { return "CutsceneDeathEnding"; }

    /// The scene's death-ending player, or nullptr.
    static CutsceneDeathEnding* Instance(engine::Context& ctx);

    // ---- settings (besides those of every ending; textDisplayTime is 3 here) ----
    /// Set 1: director (found by the timeline's name when none is set), its timeline's name, camera and sound.
    engine::Ref<engine::PlayableDirector> deathEndingDirector1;
    std::string deathEndingTimelineName1 = "Cutscene_Death_EndingTimeline1";
    engine::Ref<engine::Camera> deathCutsceneCamera1;
    engine::Ref<engine::AudioSource> cutsceneAudioSource1;
    /// Set 2, likewise.
    engine::Ref<engine::PlayableDirector> deathEndingDirector2;
    std::string deathEndingTimelineName2 = "Cutscene_Death_EndingTimeline2";
    engine::Ref<engine::Camera> deathCutsceneCamera2;
    engine::Ref<engine::AudioSource> cutsceneAudioSource2;
    /// Objects that exist only for set 1's and set 2's timelines.
    std::vector<engine::Ref<engine::Object>> timelineObjects1;
    std::vector<engine::Ref<engine::Object>> timelineObjects2;
    /// Switched off when the ending starts (set in the scene).
    engine::Ref<engine::Object> playerObject;
    engine::Ref<engine::Object> killerObject;
    /// The death camera whose ground phase the ending waits for; when none is set, the one on the main
    /// camera's object at creation.
    engine::Ref<PlayerCameraAttack> playerCameraAttack;

    static constexpr const char* kFadeScreenName = "DeathEndingFadeScreen";
    static constexpr int kDeathSortingOrder = 10000;
    static constexpr double kAfterGroundPhase = 2;
    static constexpr double kAfterPlay = 0.2;

    /// Switches the player and the killer off, picks one of the two sets and starts the ending; nothing while it
    /// plays or once it has played.
    void PlayDeathEndingCutscene();
    /// The selected director's stopped-notice handler.
    void OnDeathEndingFinished(engine::PlayableDirector& /*director*/) { HandleStopped(); }
    /// 1 or 2 once the ending has started, 0 before.
    int SelectedSet() const { return selectedSet; }

protected:
    void onCreate() override;
    bool EndsInWin() const override { return false; }

private:
    void SelectRandomCutscene();
    engine::Task DeathEndingSequence();

    engine::Ref<engine::AudioListener> cutsceneAudioListener1;
    engine::Ref<engine::AudioListener> cutsceneAudioListener2;
    int selectedSet = 0;
};

}  // namespace game
