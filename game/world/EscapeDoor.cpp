/*
 * Checks the key and the blockers, then opens the door and hands over to the ending. TryOpen is
 * the gate: it either sends one refusal to the hub or calls Open, which starts sound and
 * animation, marks the door open and switches the characters off before it asks for the cutscene.
 * ResetAnimationState clears isAnimating once the clip's time has passed, while isOpen stays set
 * and blocks later calls.
 */
#include "game/world/EscapeDoor.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/Block01.h"
#include "game/world/Block02.h"
#include "game/world/Block03.h"
#include "game/world/Block04.h"
#include "game/world/ItemMatch.h"

namespace game {

namespace {

/// Entries that no longer exist count as cleared.
template <class T>
bool AllCleared(const std::vector<engine::Ref<T>>& list) {
    // An empty list is cleared as well, so a door with no blockers listed needs just the key.
    for (const engine::Ref<T>& ref : list)
        if (const T* blocker = ref.get(); blocker && !blocker->isCleared) return false;
    return true;
}

}  // namespace

void EscapeDoor::TryOpen(engine::Object* heldObject) {
    if (isAnimating || isOpen) return;
    const char* refusal = nullptr;
    // The key is tested first: a player without it hears about the key even when blockers remain,
    // and the blocked message implies that the key is in hand.
    if (!ItemMatch::ByObjectName(heldObject, kKeyName)) refusal = kNeedKeyMessage;
    else if (!AllBlockersCleared()) refusal = kBlockedMessage;
    if (refusal) {
        if (InteractionRaycast* hub = interactionRaycast.get()) hub->ShowTemporaryMessage(refusal);
        return;
    }
    Open();
}

bool EscapeDoor::AllBlockersCleared() const {
    return AllCleared(block01List) && AllCleared(block02List) && AllCleared(block03List) && AllCleared(block04List);
}

void EscapeDoor::Open() {
    engine::Animator* animator = doorAnimator.get();
    // This exit comes before any flag is set, so a failed attempt leaves the door closed and
    // TryOpen can be called again.
    if (!animator) {
        context().log().error("[EscapeDoor] No door Animator is set; the escape door cannot open.");
        return;
    }
    isAnimating = true;
    if (engine::AudioSource* sound = doorSound.get()) sound->play();
    animator->play(animationName, 0, 0);
    startSequence(ResetAnimationState());
    isOpen = true;
    if (engine::Object* player = playerObject.get()) player->setActive(false);
    if (engine::Object* killer = killerObject.get()) killer->setActive(false);
    if (EscapeCutsceneManager* cutscene = EscapeCutsceneManager::Instance(context())) cutscene->PlayEscapeCutscene();
    else context().log().error("[EscapeDoor] No EscapeCutsceneManager in the level; the door-escape ending cannot start.");
}

engine::Task EscapeDoor::ResetAnimationState() {
    double wait = kFallbackOpening;
    // A clip of 2.5 s gives a wait of 2.5 s; an absent clip or one of length 0 keeps the 1 s
    // fallback.
    if (const engine::Animator* animator = doorAnimator.get())
        if (const std::optional<float> length = animator->clipLength(animationName); length && *length > 0) wait = *length;
    co_await engine::seconds(wait);
    isAnimating = false;
}

}  // namespace game
