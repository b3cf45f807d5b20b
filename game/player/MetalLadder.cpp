/*
 * Runs a climb between two ends as a coroutine, with a separate coroutine for its cancel.
 * StartClimb takes the controls, look and body, saves the player's pose and starts Climb, which
 * gives them back when the clip's time is over. CancelAnimation does not stop Climb but raises
 * animationCanceled, which Climb checks each frame and leaves on, so that CancelFade alone does
 * the giving back. isAnimating covers both and blocks a new start until they are done. isClimbing
 * tells which end the player is at, not that a climb is running.
 */
#include "game/player/MetalLadder.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/LadderScreen.h"
#include "game/player/PlayerMovement.h"

namespace game {

void MetalLadder::onStart() {
    // Taken once, before any climb turns the camera to identity; the end of a climb, its cancel
    // and the new day all put this rotation back.
    if (engine::Object* camera = cameraTransform.get()) originalCameraRotation = camera->transform().localRotation();
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    Screen().ShowCancelButton(false);
    if (engine::Object* cancel = ladderCancelButton.get())
        if (engine::Button* button = cancel->get<engine::Button>())
            button->addListener(ref(), [self = refAs<MetalLadder>()] {
                // The ladder is looked up at the click, so a click that comes after it has gone
                // does nothing.
                if (MetalLadder* ladder = self.get()) ladder->CancelAnimation();
            });
    Screen().ShowFade(false);
    // The movement is found on the player himself; if there is none, HoldBody does nothing.
    if (engine::Object* player = playerTransform.get())
        playerMovement = engine::Ref<PlayerMovement>(player->get<PlayerMovement>());
}

void MetalLadder::InteractClimbUp() { StartClimb(true); }
void MetalLadder::InteractClimbDown() { StartClimb(false); }
// Goes to the other end: isClimbing is true after a completed climb up, so the next call climbs
// down.
void MetalLadder::InteractWithLadder() { StartClimb(!isClimbing); }

void MetalLadder::StartClimb(bool up) {
    engine::Animator* animator = playerAnimator.get();
    // Still true during a cancel's fade, so a new climb cannot overwrite the saved pose that the
    // fade is about to restore.
    if (isAnimating || !animator) return;
    isAnimating = true;
    animationCanceled = false;
    animator->setEnabled(true);
    HoldBody(true);
    Screen().ShowControls(false);
    SetLookLocked(true);
    SetCameraRotation(engine::Quat::identity());
    Screen().ShowCancelButton(true);
    if (engine::Object* player = playerTransform.get()) {
        // Saved before the animation is played, so it is the pose the player stood in when the
        // climb was asked for.
        originalPlayerRotation = player->transform().rotation();
        originalPlayerPosition = player->transform().position();
    }
    currentAnimation = up ? kClimbUpState : kClimbDownState;
    animator->play(currentAnimation, 0, 0);
    const engine::AudioClipRef& sound = up ? climbUpSound : climbDownSound;
    if (engine::AudioSource* source = audioSource.get(); source && sound) {
        source->setClip(sound);
        source->play();
    }
    climbSequence = startSequence(Climb(currentAnimation, up));
}

engine::Task MetalLadder::Climb(std::string state, bool up) {
    // The fallback covers a missing clip and an unusable length alike, so the loop below always
    // has a positive time to wait for.
    const float length = LadderScreen::ClimbLength(playerAnimator.get(), state).value_or(kDefaultClimbSeconds);
    float elapsed = 0;
    while (true) {
        // A cancel is asked first: a cancel pressed in the climb's last frame must not let the climb finish
        // at the other end while the cancel's fade puts the player back where he began.
        if (animationCanceled) co_return;
        if (elapsed >= length) break;
        elapsed += context().deltaTime();
        co_await engine::nextFrame();
    }
    isAnimating = false;
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    HoldBody(false);
    SetLookLocked(false);
    // The position is left as the animation made it; only the turn is undone.
    if (engine::Object* player = playerTransform.get()) player->transform().setRotation(originalPlayerRotation);
    SetCameraRotation(originalCameraRotation);
    Screen().ShowControls(true);
    Screen().ShowCancelButton(false);
    // Set on completion only. A climb that leaves through the cancel check above keeps the old
    // value, which matches the end the player is returned to.
    isClimbing = up;
    climbSequence = {};
}

void MetalLadder::CancelAnimation() {
    if (!isAnimating || cancelSequence.running()) return;
    animationCanceled = true;
    // The top flag changes only when a climb completes, so it still tells the end the climb began at.
    cancelSequence = startSequence(CancelFade());
}

engine::Task MetalLadder::CancelFade() {
    // The steps run one after the other: first the screen darkens, then the sound fades, and only
    // then is the player moved. Without an image or a playing sound, that step and its wait fall
    // away.
    if (Screen().HasFade()) {
        Screen().ShowFade(true);
        float elapsed = 0;
        while (elapsed < kCancelFadeSeconds) {
            elapsed += context().deltaTime();
            Screen().SetFadeOpacity(engine::math::clamp01(elapsed / kCancelFadeSeconds));
            co_await engine::nextFrame();
        }
    }
    if (engine::AudioSource* source = audioSource.get(); source && source->isPlaying()) {
        const engine::Ref<engine::AudioSource> sound(source);
        const float startVolume = source->volume();
        float elapsed = 0;
        while (elapsed < kSoundFadeSeconds) {
            elapsed += context().deltaTime();
            // Scales the volume the sound had at the start of its fade: from 0.8, half of
            // kSoundFadeSeconds leaves 0.4. The clamp keeps the last frame from going below 0.
            if (engine::AudioSource* s = sound.get()) s->setVolume(startVolume * engine::math::clamp01(1 - elapsed / kSoundFadeSeconds));
            co_await engine::nextFrame();
        }
        if (engine::AudioSource* s = sound.get()) {
            s->stop();
            // The volume is put back once the sound has stopped, so that the next climb is not
            // played silently.
            s->setVolume(startVolume);
        }
    }
    if (engine::Animator* animator = playerAnimator.get()) {
        animator->setEnabled(false);
        animator->rebind();
    }
    if (engine::Object* player = playerTransform.get())
        player->transform().setPositionAndRotation(originalPlayerPosition, originalPlayerRotation);
    HoldBody(false);
    SetCameraRotation(originalCameraRotation);
    SetLookLocked(false);
    // Comes after the pose is restored, so the move happens while the screen is still black.
    Screen().Restore();
    isAnimating = false;
    animationCanceled = false;
    cancelSequence = {};
}

void MetalLadder::ResetForNewDay() {
    // Read before the flags are cleared: what a climb took is given back only if a climb or its
    // cancel was under way.
    const bool running = isAnimating;
    // Both sequences are stopped first, so neither can resume later and change the state set here.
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
        SetCameraRotation(originalCameraRotation);
        SetLookLocked(false);
        Screen().ShowControls(true);
    }
    Screen().Clear();
    isAnimating = false;
    animationCanceled = false;
    // The player counts as being at the bottom again, so the next InteractWithLadder climbs up.
    isClimbing = false;
}

// ---- steps ----

LadderScreen MetalLadder::Screen() const { return {canvasesToHide, ladderCancelButton, fadeImage}; }

void MetalLadder::SetLookLocked(bool locked) {
    if (CameraLookMobile* look = cameraLookScript.get()) look->lockCameraInput = locked;
}

void MetalLadder::SetCameraRotation(engine::Quat local) {
    if (engine::Object* camera = cameraTransform.get()) camera->transform().setLocalRotation(local);
}

void MetalLadder::HoldBody(bool hold) {
    if (PlayerMovement* movement = playerMovement.get()) movement->SetHeldByAnimation(hold);
}

}  // namespace game
