/*
 * onStart fills in the references the scene left empty. TryUseItem then checks the held item, uses
 * it up, starts the opening and alerts the killer, while a sequence clears the hub's interface
 * later. hasBeenUsed lets only one item through.
 */
#include "game/world/PadlockBlock.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

PadlockBlock::PadlockBlock(std::string item, std::string failure, std::string state, std::string missingAnimator,
                           std::string missingAudio)
    : animationName(std::move(state)),
      requiredDisplayName(std::move(item)),
      failureText(std::move(failure)),
      missingAnimatorError(std::move(missingAnimator)),
      missingAudioError(std::move(missingAudio)) {}

void PadlockBlock::onStart() {
    PuzzleSupport::FindKillerWhenMissing(context(), killerAI);
    if (!playerInteraction) playerInteraction = PuzzleSupport::FirstHub(context());
    if (!padlockAnimator) context().log().error(missingAnimatorError);
    if (!padlockAudio) context().log().error(missingAudioError);
    if (!playerInteraction) context().log().error(kNoHubError);
}

void PadlockBlock::TryUseItem() {
    InteractionRaycast* hub = playerInteraction.get();
    if (!hub || hasBeenUsed) return;
    engine::Object* held = hub->GetHeldObject();
    // A wrong item costs nothing: it stays in the hand and hasBeenUsed stays false, so another can
    // be tried.
    if (!ItemMatch::ByDisplayName(held, requiredDisplayName)) {
        hub->ShowTemporaryMessage(failureText);
        return;
    }
    // The hub lets go of the item before it is destroyed, so it is not left holding an object that
    // is going away.
    hub->DropObject();
    context().destroy(held);
    if (engine::Animator* animator = padlockAnimator.get()) {
        // The length is that of the state being left: if its clip lasts 2 s, the interface is
        // cleared after 2 s, however long the opening is.
        const std::optional<float> clip = PuzzleSupport::PlayAndReadCurrentClipLength(animator, animationName);
        if (engine::AudioSource* audio = padlockAudio.get()) audio->play();
        startSequence(ClearAfterOpening(clip ? *clip : kNoClipWait));
    }
    hasBeenUsed = true;
    isCleared = true;
    PuzzleSupport::Alert(killerAI, transform().position());
}

engine::Task PadlockBlock::ClearAfterOpening(double wait) {
    co_await engine::seconds(wait);
    // The hub is fetched again because it may have gone during the wait.
    if (InteractionRaycast* hub = playerInteraction.get()) hub->ClearUIAndReset();
}

}  // namespace game
