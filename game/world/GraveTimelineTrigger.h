#pragma once
// The grave, dug once with the shovel (by object name): the shovel is put at its marker beside the grave,
// the killer is paused, the dig timeline plays and, beside it, the player's dig animation with the look locked
// and the controls hidden. When the timeline stops the killer resumes; the hub lets go of the shovel. Without
// the shovel, the grave's own label says "You need a Shovel!" for 3 s. The hub binds TryPlayTimeline on
// colliders tagged "Grave" while the player stands and the grave has not been dug.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
class PlayableDirector;
class Text;
}  // namespace engine

namespace game {

class CameraLookMobile;
class ChaseAI;

class GraveTimelineTrigger : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Grave";
    static constexpr const char* kNeedShovelMessage = "You need a Shovel!";
    static constexpr const char* kDigState = "DigHole";
    /// Seconds (scaled) the refusal stays on the grave's label.
    static constexpr double kMessageSeconds = 3;
    /// Seconds (scaled) the dig animation lasts when the player's machine has no clip of its name.
    static constexpr double kDefaultDigSeconds = 1;

    const char* className() const override { return "GraveTimelineTrigger"; }

    // ---- settings ----
    /// The dig timeline, the director on the grave's own object.
    engine::Ref<engine::PlayableDirector> digTimeline;
    /// Object-name match.
    std::string requiredItemName = "Shovel";
    /// The grave's own message label.
    engine::Ref<engine::Text> feedbackMessageText;
    /// Where the shovel is put for the dig (required for a dig).
    engine::Ref<engine::Object> shovelTimelinePosition;
    engine::Ref<engine::Animator> playerAnimator;
    /// The player's dig state; its clip of the same name gives the dig's length.
    std::string playerAnimationName = kDigState;
    engine::Ref<engine::Object> playerTransform;
    engine::Ref<engine::Object> cameraTransform;
    /// The controls hidden during the dig.
    engine::Ref<engine::Object> uiCanvas;
    /// Locked during the dig.
    engine::Ref<CameraLookMobile> cameraLookScript;
    engine::Ref<engine::AudioSource> audioSource;
    /// Played once when the dig animation begins.
    engine::AudioClipRef digSound;
    /// The first killer of the level when not set and pausing is on.
    engine::Ref<ChaseAI> killerAI;
    bool pauseKillerDuringTimeline = true;

    /// Dug, or the dig animation runs: the hub offers nothing at the grave.
    bool IsAnimatingOrPlayed() const { return timelinePlayed || isAnimating; }
    bool TimelinePlayed() const { return timelinePlayed; }
    bool IsAnimating() const { return isAnimating; }

    /// With the shovel: the dig. Without: "You need a Shovel!" on the grave's label for 3 s. Without its
    /// timeline or its marker the grave refuses the dig with a warning and changes nothing.
    void TryPlayTimeline(engine::Object* heldObject);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Task DigAnimation();
    engine::Task ShowFeedback();
    void OnTimelineStarted(engine::PlayableDirector& director);
    void OnTimelineStopped(engine::PlayableDirector& director);
    void PauseKiller(const char* line);
    /// The killer's timeline pause in force is still the one this grave made.
    bool HoldsKillerPause() const;
    void RestorePose();

    bool timelinePlayed = false;
    bool isAnimating = false;
    engine::Quat originalPlayerRotation;
    engine::Quat originalCameraRotation;
    engine::SequenceHandle messageSequence;
    uint64_t playedSubscription = 0;
    uint64_t stoppedSubscription = 0;
    /// The killer's pause this grave made (ChaseAI::TimelinePauseId), 0 for none.
    uint64_t killerPauseClaim = 0;
};

}  // namespace game
