/*
 * Coordinates one dig across the shovel, the killer, the timeline and the player's animation.
 * TryPlayTimeline checks everything it needs first, then places the shovel, pauses the killer,
 * plays the director and starts DigAnimation. The director's played and stopped events, subscribed
 * in onStart, bring control back: the first makes sure of the pause, the second ends it. The
 * timeline and the player's animation run side by side and end separately, so the killer's resume
 * does not wait for the controls to return.
 */
#include "game/world/GraveTimelineTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/player/CameraLookMobile.h"
#include "game/world/ItemMatch.h"

namespace game {

void GraveTimelineTrigger::onStart() {
    // These rotations are taken once at the start, the player's in world space and the camera's
    // relative to its parent; RestorePose writes them back in the same spaces.
    if (engine::Object* p = playerTransform.get()) originalPlayerRotation = p->transform().rotation();
    if (engine::Object* c = cameraTransform.get()) originalCameraRotation = c->transform().localRotation();
    // The player's animator stays off outside the dig; DigAnimation switches it on and off again.
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    if (!killerAI && pauseKillerDuringTimeline) {
        killerAI = engine::Ref<ChaseAI>(context().findFirst<ChaseAI>());
        if (killerAI) {
            context().log().info("[GraveTimelineTrigger] Auto-found ChaseAI in scene");
        } else {
            context().log().warning("[GraveTimelineTrigger] ChaseAI not found in scene - killer won't be paused during timeline");
        }
    }
    if (engine::PlayableDirector* director = digTimeline.get()) {
        playedSubscription = director->played().subscribe(ref(), [this](engine::PlayableDirector& d) { OnTimelineStarted(d); });
        stoppedSubscription = director->stopped().subscribe(ref(), [this](engine::PlayableDirector& d) { OnTimelineStopped(d); });
    }
}

void GraveTimelineTrigger::onDestroy() {
    if (engine::PlayableDirector* director = digTimeline.get()) {
        director->played().unsubscribe(playedSubscription);
        director->stopped().unsubscribe(stoppedSubscription);
    }
}

void GraveTimelineTrigger::TryPlayTimeline(engine::Object* heldObject) {
    if (timelinePlayed || isAnimating) return;
    if (!ItemMatch::ByObjectName(heldObject, requiredItemName)) {
        if (feedbackMessageText) {
            // The newest refusal owns the label: an older one's clearing would cut it short.
            messageSequence.stop();
            messageSequence = startSequence(ShowFeedback());
        }
        return;
    }
    engine::Object* marker = shovelTimelinePosition.get();
    engine::PlayableDirector* director = digTimeline.get();
    // Both are tested before the shovel is touched, so a refused dig leaves it in the player's
    // hand.
    if (!marker || !director) {
        // Without its timeline nothing would end the dig: the killer would stay paused and the shovel held.
        context().log().warning("[GraveTimelineTrigger] " + object().name() +
                                " has no dig timeline or no shovel marker; it cannot be dug");
        return;
    }
    // The shovel is detached first, so it no longer follows the hand once it has its place at the
    // marker.
    heldObject->setParent(nullptr, true);
    if (auto* collider = heldObject->get<engine::Collider>()) collider->setEnabled(true);
    heldObject->transform().setPositionAndRotation(marker->transform().position(), marker->transform().rotation());
    // A kinematic body is not moved by gravity or contacts, so the shovel stays at the marker.
    if (auto* body = heldObject->get<engine::RigidBody>()) body->setKinematic(true);
    // The pause is made before play; when the played event calls PauseKiller again, the killer is
    // already paused and the claim stays as it is.
    PauseKiller("[GraveTimelineTrigger] ⏸️ Killer AI paused for timeline");
    director->play();
    // Without a player animator the timeline still plays, but the controls are not hidden and
    // isAnimating stays false.
    if (playerAnimator) startSequence(DigAnimation());
    // Nothing here clears this flag, so the grave accepts one dig for as long as the object lives.
    timelinePlayed = true;
}

void GraveTimelineTrigger::PauseKiller(const char* line) {
    ChaseAI* ai = killerAI.get();
    // A pause someone else made (a day's title) is theirs to end.
    if (!pauseKillerDuringTimeline || !ai || ai->IsTimelinePaused()) return;
    ai->PauseAIForTimeline();
    // Ignored while the killer object is inactive: then there is no pause to claim.
    killerPauseClaim = ai->TimelinePauseId();
    if (killerPauseClaim != 0) context().log().info(line);
}

// If this grave claimed pause 7, and a reset and another pause have since made the current id 8,
// the ids differ and OnTimelineStopped leaves the killer paused.
bool GraveTimelineTrigger::HoldsKillerPause() const {
    const ChaseAI* ai = killerAI.get();
    // A reset (a death, a new day) ends the pause; a later pause belongs to whoever made it.
    return ai && killerPauseClaim != 0 && ai->TimelinePauseId() == killerPauseClaim;
}

void GraveTimelineTrigger::OnTimelineStarted(engine::PlayableDirector&) {
    context().log().info("[GraveTimelineTrigger] Timeline STARTED");
    PauseKiller("[GraveTimelineTrigger] ⏸️ Killer AI paused (OnTimelineStarted)");
}

void GraveTimelineTrigger::OnTimelineStopped(engine::PlayableDirector&) {
    context().log().info("[GraveTimelineTrigger] Timeline STOPPED/FINISHED");
    if (pauseKillerDuringTimeline && HoldsKillerPause()) {
        killerAI->ResumeAIFromTimeline();
        context().log().info("[GraveTimelineTrigger] ▶️ Killer AI resumed after timeline");
    }
    // The claim is dropped whether or not the killer was resumed, so a later stop event cannot act
    // on it again.
    killerPauseClaim = 0;
}

engine::Task GraveTimelineTrigger::DigAnimation() {
    isAnimating = true;
    engine::AudioSource* sound = audioSource.get();
    if (sound && digSound) sound->playOneShot(digSound);
    if (engine::Object* ui = uiCanvas.get()) ui->setActive(false);
    if (CameraLookMobile* look = cameraLookScript.get()) look->lockCameraInput = true;
    // The pose is set before the animation, so that it begins from the stored rotations, and again
    // after it, which removes any turn made meanwhile.
    RestorePose();
    double length = kDefaultDigSeconds;
    if (engine::Animator* animator = playerAnimator.get()) {
        animator->setEnabled(true);
        animator->play(playerAnimationName, 0, 0);
        // A clip of 4 s holds the controls back for 4 s; with no clip of that name the wait is 1
        // s.
        length = animator->clipLength(playerAnimationName).value_or(kDefaultDigSeconds);
    }
    co_await engine::seconds(length);
    // The references are looked up again because their objects may have gone during the wait.
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    if (CameraLookMobile* look = cameraLookScript.get()) look->lockCameraInput = false;
    RestorePose();
    if (engine::Object* ui = uiCanvas.get()) ui->setActive(true);
    isAnimating = false;
}

void GraveTimelineTrigger::RestorePose() {
    if (engine::Object* p = playerTransform.get()) p->transform().setRotation(originalPlayerRotation);
    if (engine::Object* c = cameraTransform.get()) c->transform().setLocalRotation(originalCameraRotation);
}

// TryPlayTimeline stops the running copy before it starts another: refusals at 0 s and 2 s clear
// the label at 5 s, not at 3 s.
engine::Task GraveTimelineTrigger::ShowFeedback() {
    if (engine::Text* label = feedbackMessageText.get()) label->setText(kNeedShovelMessage);
    co_await engine::seconds(kMessageSeconds);
    engine::Text* label = feedbackMessageText.get();
    // Text that something else has put on the label during the wait is left alone.
    if (label && label->text() == kNeedShovelMessage) label->setText("");
}

}  // namespace game
