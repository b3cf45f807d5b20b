#pragma once
// A ladder climbed by an animation of the whole player: the player's animation state machine plays "ClimbUp"
// or "ClimbDown", its root track carries the player, and when the clip's time has run out he stands where the
// animation left him. One interaction point serves both ends: a climb goes down when the player is at the top,
// else up. The player is protected from the killer's strike while climbing and for a moment after. A cancel
// button aborts a climb: the screen fades to black over 0.5 s and the player is put back where the climb began.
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

/// On the object whose collider carries the tag "Ladder". Units: seconds (scaled frame time).
class Ladder : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Ladder";
    static constexpr const char* kClimbUpState = "ClimbUp";
    static constexpr const char* kClimbDownState = "ClimbDown";
    /// A climb whose state has no clip of its name lasts this long.
    static constexpr float kDefaultClimbSeconds = 1;
    static constexpr float kCancelFadeSeconds = 0.5f;

    /// Registers "CancelAnimation", the operation the screen layout binds to the cancel button.
    Ladder();
    const char* className() const override { return "Ladder"; }

    // ---- settings ----
    /// The player's animation; switched off except during a climb. Without it no climb starts.
    engine::Ref<engine::Animator> playerAnimator;
    /// The player's root, whose pose is saved and restored.
    engine::Ref<engine::Object> playerTransform;
    /// The player camera.
    engine::Ref<engine::Object> cameraTransform;
    /// Locked during a climb.
    engine::Ref<CameraLookMobile> cameraLookScript;
    /// Its camera bob is switched off while climbing down, and it holds the body while the animation carries it.
    engine::Ref<PlayerMovement> playerMovement;
    /// The on-screen controls hidden during a climb.
    std::vector<engine::Ref<engine::Object>> uiCanvases;
    /// Shown only while a climb runs; its click is bound in the screen layout to CancelAnimation.
    engine::Ref<engine::Object> ladderCancelButton;
    /// The full-screen black image of the cancel fade.
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef climbUpSound;
    engine::AudioClipRef climbDownSound;
    /// Protection that lasts after a completed climb.
    float attackProtectionDelayAfterClimb = 0.5f;
    bool debugLadder = true;

    // ---- operations ----
    /// Climbs down when the player is at the top, else up. A call during a climb starts over from the
    /// player's present pose; a cancel that is fading out is stopped.
    void InteractWithLadder();
    /// Aborts a running climb: the screen fades to black and the player is put back where the climb began.
    /// Nothing but a log line when no climb runs (also during the protection after a completed climb); nothing
    /// while a cancel is already fading.
    void CancelAnimation();
    /// A new day: any climb, protection delay or cancel stops, the player is at the bottom and unprotected,
    /// and what a running climb took (controls, look, camera bob, the body's hold) is given back.
    void ResetForNewDay();

    // ---- read-only state ----
    /// The player is at the top: set by a completed climb up, cleared by a completed climb down.
    bool IsPlayerOnLadder() const { return isPlayerOnLadder; }
    /// A climb animation runs.
    bool IsPlayerClimbing() const { return isPlayerClimbing; }
    /// The killer may not strike: from the start of a climb until attackProtectionDelayAfterClimb after its
    /// end, or until the end of its cancel's fade.
    bool IsPlayerProtectedFromAttack() const { return isPlayerProtectedFromAttack; }
    bool IsAnimating() const { return isAnimating; }
    bool IsCancelling() const { return cancelSequence.running(); }
    const std::string& CurrentAnimation() const { return currentAnimation; }
    engine::Vec3 OriginalPlayerPosition() const { return originalPlayerPosition; }

protected:
    void onStart() override;

private:
    engine::Task ClimbWait(std::string state, bool endsOnLadder);
    engine::Task CancelFade();
    void Log(const std::string& line) const;
    void ShowUi(bool show);
    void SetLook(bool locked);
    void ResetLook();
    void SetCameraBob(bool on);
    void HoldBody(bool hold);
    LadderScreen Screen() const;
    void SetCameraIdentity();

    bool isPlayerOnLadder = false;
    bool isPlayerClimbing = false;
    bool isPlayerProtectedFromAttack = false;
    bool isAnimating = false;
    bool animationCanceled = false;
    engine::Quat originalPlayerRotation;
    engine::Vec3 originalPlayerPosition;
    std::string currentAnimation;
    /// The running climb wait, kept through its protection delay so that a new climb stops it.
    engine::SequenceHandle climbSequence;
    engine::SequenceHandle cancelSequence;
};

}  // namespace game
