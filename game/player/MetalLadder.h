#pragma once
// The simpler ladder: one interaction point at each end, each an object with its own MetalLadder -- the bottom
// collider tagged "MetalLadderUp" climbs up ("TClimbUp"), the top collider tagged "MetalLadderDown" climbs down
// ("TClimbDown"). Like Ladder it climbs by an animation of the whole player and can be cancelled with a fade to
// black that puts the player back where the climb began; it gives no protection from the killer's strike and
// ignores a second climb while one runs.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
}  // namespace engine

namespace game {

class CameraLookMobile;
class LadderScreen;
class PlayerMovement;

/// Units: seconds (scaled frame time).
class MetalLadder : public engine::Behaviour {
public:
    static constexpr const char* kUpTag = "MetalLadderUp";
    static constexpr const char* kDownTag = "MetalLadderDown";
    static constexpr const char* kClimbUpState = "TClimbUp";
    static constexpr const char* kClimbDownState = "TClimbDown";
    static constexpr float kDefaultClimbSeconds = 1;
    static constexpr float kCancelFadeSeconds = 0.5f;
    /// The climb sound's fade after the screen has gone black.
    static constexpr float kSoundFadeSeconds = 0.5f;

    const char* className() const override { return "MetalLadder"; }

    // ---- settings ----
    /// Without it nothing climbs.
    engine::Ref<engine::Animator> playerAnimator;
    /// The player's root, whose pose is saved and restored; its body is held while the animation carries it.
    engine::Ref<engine::Object> playerTransform;
    engine::Ref<engine::Object> cameraTransform;
    engine::Ref<CameraLookMobile> cameraLookScript;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef climbUpSound;
    engine::AudioClipRef climbDownSound;
    /// Shown only while a climb runs; its button's click cancels (added before the first frame).
    engine::Ref<engine::Object> ladderCancelButton;
    engine::Ref<engine::Image> fadeImage;
    std::vector<engine::Ref<engine::Object>> canvasesToHide;

    // ---- operations ----
    void InteractClimbUp();
    void InteractClimbDown();
    /// Climbs down when the player is at the top, else up.
    void InteractWithLadder();
    /// Aborts a running climb (noticed by the climb at its next frame) with a fade to black; nothing when
    /// no climb runs or a cancel is already fading.
    void CancelAnimation();
    /// A new day: any climb or cancel stops, the player counts as at the bottom, and what a running climb
    /// took (controls, look, camera, the body's hold) is given back.
    void ResetForNewDay();

    // ---- read-only state ----
    bool IsAnimating() const { return isAnimating; }
    bool IsCancelling() const { return cancelSequence.running(); }
    /// The player is at the top.
    bool IsClimbing() const { return isClimbing; }
    const std::string& CurrentAnimation() const { return currentAnimation; }

protected:
    void onStart() override;

private:
    void StartClimb(bool up);
    engine::Task Climb(std::string state, bool up);
    engine::Task CancelFade();
    LadderScreen Screen() const;
    void SetLookLocked(bool locked);
    void SetCameraRotation(engine::Quat local);
    void HoldBody(bool hold);

    bool isAnimating = false;
    bool animationCanceled = false;
    bool isClimbing = false;
    engine::Quat originalPlayerRotation;
    engine::Vec3 originalPlayerPosition;
    engine::Quat originalCameraRotation;
    std::string currentAnimation;
    engine::Ref<PlayerMovement> playerMovement;
    engine::SequenceHandle climbSequence;
    engine::SequenceHandle cancelSequence;
};

}  // namespace game
