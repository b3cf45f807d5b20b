#pragma once
// The guillotine's trap volume. A player walking in drops the blade ("qilotina_down"), which kills while it
// comes down, then raises it ("qilotina_up"); the trap re-arms after each drop unless it fires only once.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
class BoxCollider;
class Collider;
struct TriggerNotice;
}  // namespace engine

namespace game {

class KillerAttackSystem;

class GhilotinaTrigger : public engine::Behaviour {
public:
    static constexpr const char* kDownState = "qilotina_down";
    static constexpr const char* kUpState = "qilotina_up";
    static constexpr const char* kPlayerTag = "Player";

    const char* className() const override { return "GhilotinaTrigger"; }

    // ---- settings (scene-set) ----
    /// Required: the guillotine's machine, with states (and clips) "qilotina_down" and "qilotina_up".
    engine::Ref<engine::Animator> ghilotinaAnimator;
    /// Required: plays the drop and raise sounds.
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef sunetDown;
    engine::AudioClipRef sunetUp;
    /// The blade's collider, made a trigger volume before the first frame.
    engine::Ref<engine::BoxCollider> ghilotinaBladeCollider;
    /// Found before the first frame when empty: the first in the scene.
    engine::Ref<KillerAttackSystem> killerAttackSystem;
    /// False: the trap fires once for the rest of the level.
    bool canActivateMultipleTimes = true;

    /// The blade touched a player collider: a death while the blade comes down, once per drop.
    void OnBladeHitPlayer(engine::Collider* playerCollider);
    /// Seconds: the length of the clip of that name in the machine's controller; 1 without a machine or clip.
    float GetAnimationLength(const std::string& animationName) const;

    // ---- read-only state ----
    bool IsActivated() const { return aFostActivata; }
    bool IsBladeActive() const { return isBladeActive; }
    bool IsAnimating() const { return isAnimating; }

    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;

private:
    engine::Task DropAndRaise();
    /// As the drop starts, a player the blade already overlaps counts as touching it: he came in while it
    /// was harmless, and no entry comes for him now.
    void TouchWhatTheBladeHolds();
    /// Plays one phase's state from its start and its sound; returns the phase's length in seconds.
    float PlayPhase(const char* state, const engine::AudioClipRef& sound, const char* waitLine);

    bool aFostActivata = false;
    bool isBladeActive = false;
    bool isAnimating = false;
};

}  // namespace game
