/*
 * Watches the hide spot for a change and answers each one with a fresh open-and-shut passage.
 */
#include "game/world/Wardrobe.h"

#include "game/killer/HideSpot.h"

namespace game {

void Wardrobe::onUpdate() {
    const HideSpot* spot = hideSpot.get();
    if (!spot || spot->IsPlayerHiding() == playerInside) return;
    playerInside = spot->IsPlayerHiding();
    passage.stop();
    passage = startSequence(LetThrough());
}

engine::Task Wardrobe::LetThrough() {
    // Swings run as sequences of their own, so one may still be moving after the earlier passage
    // was stopped.
    co_await engine::until([this] { return !IsAnimating(); });
    if (!IsOpen()) Toggle();
    co_await engine::until([this] { return !IsAnimating(); });
    co_await engine::seconds(kPassOpenSeconds);
    Close();
}

}  // namespace game
