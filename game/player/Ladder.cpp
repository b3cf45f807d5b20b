/*
 * Runs a ladder climb as a timed sequence: the animator carries the player while the controls,
 * look and body are held, and each way out gives them back. InteractWithLadder saves the start
 * pose and starts ClimbWait, which finishes the climb and then keeps the attack protection a
 * little longer. CancelAnimation replaces that wait with CancelFade, which puts the saved pose
 * back behind a black screen. isAnimating stays true from the start until the climb or its cancel
 * has finished, and the other methods decide by it. ResetForNewDay stops either sequence from
 * outside.
 */
#include "game/player/Ladder.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/ui/Image.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/LadderScreen.h"
#include "game/player/PlayerMovement.h"

namespace game {

Ladder::Ladder() { registerOperation("CancelAnimation", [this] { CancelAnimation(); }); }

void Ladder::onStart() {
    // Off until a climb begins; InteractWithLadder switches it on.
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    Screen().ShowCancelButton(false);
    Screen().ShowFade(false);
    isPlayerOnLadder = false;
    isPlayerClimbing = false;
    isPlayerProtectedFromAttack = false;
    Log("[Ladder] Initialized - Player NOT on ladder");
}

// ---- the climb ----

void Ladder::InteractWithLadder() {
    engine::Animator* animator = playerAnimator.get();
    if (!animator) {
        context().log().error("[Ladder] Player Animator is not assigned: the ladder cannot be climbed");
        return;
    }
    // A climb or a cancel still running: the player keeps the start pose of the climb that began it all, so a
    // later cancel puts him back at the foot or the top, never half-way.
    const bool continuing = isAnimating;
    // This may also be the protection delay of a climb already completed. Left running, it would
    // clear isPlayerProtectedFromAttack in the middle of the new climb.
    climbSequence.stop();
    climbSequence = {};
    cancelSequence.stop();
    cancelSequence = {};

    SetLook(false);
    // Undoes what an interrupted climb down left switched off; a new climb down switches the bob
    // off again below.
    SetCameraBob(true);
    Screen().SetFadeOpacity(0);
    Screen().ShowFade(false);

    isAnimating = true;
    animationCanceled = false;
    animator->setEnabled(true);
    isPlayerClimbing = true;
    isPlayerProtectedFromAttack = true;
    HoldBody(true);

    ShowUi(false);
    Screen().ShowCancelButton(true);

    if (engine::Object* player = playerTransform.get(); player && !continuing) {
        originalPlayerRotation = player->transform().rotation();
        originalPlayerPosition = player->transform().position();
    }

    // The flag changes only when a climb completes or is cancelled, so starting over in mid-climb
    // plays the same direction again.
    const bool down = isPlayerOnLadder;
    currentAnimation = down ? kClimbDownState : kClimbUpState;
    animator->play(currentAnimation, 0, 0);
    SetCameraIdentity();
    if (down) SetCameraBob(false);
    SetLook(true);
    Log(down ? "[Ladder] Starting CLIMB DOWN animation - Camera LOCKED" : "[Ladder] Starting CLIMB UP animation");
    const engine::AudioClipRef& sound = down ? climbDownSound : climbUpSound;
    if (engine::AudioSource* source = audioSource.get(); source && sound) {
        source->setClip(sound);
        source->play();
    }
    climbSequence = startSequence(ClimbWait(currentAnimation, !down));
}

// The state name is taken by value because the coroutine outlives the call that started it, and
// currentAnimation may change meanwhile.
engine::Task Ladder::ClimbWait(std::string state, bool endsOnLadder) {
    const std::optional<float> clip = LadderScreen::ClimbLength(playerAnimator.get(), state);
    if (!clip) context().log().warning("[Ladder] Animation '" + state + "' not found! Using default 1s");
    const float length = clip.value_or(kDefaultClimbSeconds);
    Log(engine::format("[Ladder] Waiting for animation '{0}' ({1:F2}s)...", state, length));
    float elapsed = 0;
    while (elapsed < length) {
        // The frame's time is added before the wait, so the starting frame counts too: a 1 s clip
        // at 0.25 s a frame waits four frames.
        elapsed += context().deltaTime();
        co_await engine::nextFrame();
    }

    Log("[Ladder] Animation '" + state + "' completed!");
    // Cleared before the protection delay, so during that delay a cancel finds nothing to abort
    // and a new climb saves a fresh start pose.
    isAnimating = false;
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    HoldBody(false);
    SetCameraIdentity();
    SetLook(false);
    ResetLook();
    SetCameraBob(true);
    // Only the rotation goes back; the position stays where the animation brought him, which is
    // the other end of the ladder.
    if (engine::Object* player = playerTransform.get()) player->transform().setRotation(originalPlayerRotation);
    ShowUi(true);
    Screen().ShowCancelButton(false);
    isPlayerClimbing = false;
    isPlayerOnLadder = endsOnLadder;
    Log(engine::format("[Ladder] Player now on ladder: {0}", isPlayerOnLadder));
    Log(engine::format("[Ladder] Starting {0}s attack protection delay...", attackProtectionDelayAfterClimb));

    co_await engine::seconds(attackProtectionDelayAfterClimb);
    isPlayerProtectedFromAttack = false;
    Log("[Ladder] Attack protection removed");
    climbSequence = {};
}

// ---- the cancel ----

void Ladder::CancelAnimation() {
    if (!isAnimating) {
        Log("[Ladder] No animation to cancel");
        return;
    }
    // One fade at a time: a second press while the screen darkens changes nothing.
    if (cancelSequence.running()) return;
    Log("[Ladder] Animation CANCELED by player");
    // Otherwise the wait could run out during the fade and complete the climb at the far end.
    climbSequence.stop();
    climbSequence = {};
    animationCanceled = true;
    // A cancel returns the player to the end he started from: a climb down began at the top, so
    // the flag becomes true; a climb up began at the bottom, so it becomes false.
    isPlayerOnLadder = currentAnimation == kClimbDownState;
    cancelSequence = startSequence(CancelFade());
}

engine::Task Ladder::CancelFade() {
    SetLook(true);
    SetCameraBob(true);
    // Without a fade image there is no wait, and the player is put back straight away.
    if (Screen().HasFade()) {
        Screen().ShowFade(true);
        float elapsed = 0;
        while (elapsed < kCancelFadeSeconds) {
            elapsed += context().deltaTime();
            // The last frame usually overshoots: 0.25 s gives 0.5, while 0.6 s would give 1.2 and
            // is clamped to 1.
            Screen().SetFadeOpacity(engine::math::clamp01(elapsed / kCancelFadeSeconds));
            co_await engine::nextFrame();
        }
    }
    if (engine::AudioSource* source = audioSource.get(); source && source->isPlaying()) source->stop();
    if (engine::Animator* animator = playerAnimator.get()) {
        // The animator is switched off and rebound before the saved pose is written, so that the
        // pose is what remains.
        animator->setEnabled(false);
        animator->rebind();
    }
    if (engine::Object* player = playerTransform.get())
        player->transform().setPositionAndRotation(originalPlayerPosition, originalPlayerRotation);
    HoldBody(false);
    SetCameraIdentity();
    SetLook(false);
    ResetLook();
    ShowUi(true);
    // The black image goes only after the player has been moved, which hides the jump.
    Screen().Clear();
    isPlayerClimbing = false;
    isPlayerProtectedFromAttack = false;
    isAnimating = false;
    animationCanceled = false;
    Log(engine::format("[Ladder] Reset complete - Player on ladder: {0}", isPlayerOnLadder));
    cancelSequence = {};
}

// ---- the new day ----

void Ladder::ResetForNewDay() {
    // Read before the flags are cleared below. In the protection delay it is already false,
    // because ClimbWait has by then given everything back. The player's position is not changed
    // here in either case.
    const bool running = isAnimating;
    climbSequence.stop();
    climbSequence = {};
    cancelSequence.stop();
    cancelSequence = {};
    if (running) {
        if (engine::AudioSource* source = audioSource.get(); source && source->isPlaying()) source->stop();
        if (engine::Animator* animator = playerAnimator.get()) {
            animator->setEnabled(false);
            animator->rebind();
        }
        HoldBody(false);
        SetCameraIdentity();
        SetLook(false);
        ResetLook();
        SetCameraBob(true);
        ShowUi(true);
    }
    Screen().Clear();
    isPlayerOnLadder = false;
    isPlayerClimbing = false;
    isPlayerProtectedFromAttack = false;
    isAnimating = false;
    animationCanceled = false;
}

// ---- steps ----

void Ladder::Log(const std::string& line) const {
    if (debugLadder) context().log().info(line);
}

// Built anew for each call. The result refers to this ladder's own fields instead of copying them,
// so it must not be kept beyond the ladder's life.
LadderScreen Ladder::Screen() const { return {uiCanvases, ladderCancelButton, fadeImage}; }

void Ladder::ShowUi(bool show) {
    if (uiCanvases.empty()) return;
    Screen().ShowControls(show);
    Log(engine::format("[Ladder] UI {0} ({1} canvases)", show ? "shown" : "hidden", uiCanvases.size()));
}

// Both locking and unlocking switch full camera control off; only the input lock follows the
// argument.
void Ladder::SetLook(bool locked) {
    if (CameraLookMobile* look = cameraLookScript.get()) {
        look->lockCameraInput = locked;
        look->fullCameraControlEnabled = false;
    }
}

void Ladder::ResetLook() {
    if (CameraLookMobile* look = cameraLookScript.get()) look->ResetCameraRotation();
}

void Ladder::SetCameraBob(bool on) {
    if (PlayerMovement* movement = playerMovement.get()) movement->disableCameraBob = !on;
}

void Ladder::HoldBody(bool hold) {
    if (PlayerMovement* movement = playerMovement.get()) movement->SetHeldByAnimation(hold);
}

void Ladder::SetCameraIdentity() {
    if (engine::Object* camera = cameraTransform.get()) camera->transform().setLocalRotation(engine::Quat::identity());
}

}  // namespace game
