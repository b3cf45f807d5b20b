#pragma once
// The trigger of a barrier: the hub binds PlayBarrierAnimation for a collider tagged "BarierTrigger". The first
// use plays the barrier's state animationName from its start with barrierSound, and once that state's clip has
// played the trigger's own object is hidden, so that the hub offers it no more. Later uses do nothing. The sound
// plays on to its end even when its source is on the hidden object.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class BarierTrigger : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BarierTrigger";
    const char* className() const override { return "BarierTrigger"; }

    // ---- settings ----
    engine::Ref<engine::Animator> targetAnimator;
    std::string animationName = "Barieranim";
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef barrierSound;

    void PlayBarrierAnimation();
    bool HasPlayed() const { return hasPlayed; }

private:
    /// Seconds of the state named animationName (its clip's length), else of a clip of that name; 0 when neither.
    float AnimationLength() const;
    void PlaySound();
    engine::Task HideAfter(float seconds);

    bool hasPlayed = false;
};

}  // namespace game
