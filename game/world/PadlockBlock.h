#pragma once
// The shared body of the escape door's two item-fitted blockers, the Y padlock (Block02) and the handle block
// (Block03): the right item, held in the hand, is used up, the blocker plays its opening and the killer hears
// it. Each twin gives its own tag, item, texts and state name.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class ChaseAI;
class InteractionRaycast;

class PadlockBlock : public engine::Behaviour {
public:
    /// Seconds the hub's interface stays before it is cleared when the opening has no clip.
    static constexpr double kNoClipWait = 1;
    static constexpr const char* kNoHubError = "No InteractionRaycast found in scene!";

    // ---- settings ----
    engine::Ref<engine::Animator> padlockAnimator;
    /// The state played.
    std::string animationName;
    engine::Ref<engine::AudioSource> padlockAudio;
    /// The first killer of the level when not set.
    engine::Ref<ChaseAI> killerAI;
    /// The first hub of the level when not set.
    engine::Ref<InteractionRaycast> playerInteraction;

    bool isCleared = false;
    bool HasBeenUsed() const { return hasBeenUsed; }

protected:
    /// Display-name match; failure text; the error-line names of the missing machine and sound.
    PadlockBlock(std::string item, std::string failure, std::string state, std::string missingAnimator,
                 std::string missingAudio);
    /// The item-use operation of both twins.
    void TryUseItem();
    void onStart() override;

private:
    engine::Task ClearAfterOpening(double wait);

    std::string requiredDisplayName;
    std::string failureText;
    std::string missingAnimatorError;
    std::string missingAudioError;
    bool hasBeenUsed = false;
};

}  // namespace game
