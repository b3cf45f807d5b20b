// The hiding flow of the interaction hub: the Hide/Exit offer, the deferred hide of a crouched player, leaving.
#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/killer/HideSpot.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"

namespace game {

// ---- hiding ----

HideSpot* InteractionRaycast::RaycastedHideSpot() const { return raycastedHideSpot.get(); }

void InteractionRaycast::SetupHideInteraction(HideSpot* hideSpot, bool isExiting) {
    engine::Button* button = hideButton.get();
    if (!button || !hideSpot) return;
    button->object().setActive(true);
    isCrosshairActive = true;
    if (engine::Text* label = hideButtonText.get()) label->setText(isExiting ? kExitLabel : kHideLabel);
    if (!isPlayerHidden) SetNameLabel(hideSpot->displayName);
    button->removeAllListeners();
    const engine::Ref<HideSpot> spot(hideSpot);
    if (isExiting)
        button->addListener(ref(), [this, spot] { ExitHideSpot(spot.get()); });
    else
        button->addListener(ref(), [this, spot] { EnterHideSpot(spot.get()); });
    SetCrosshair(true);
}

void InteractionRaycast::EnterHideSpot(HideSpot* hideSpot) {
    if (!hideSpot || isPlayerHidden) return;
    // A second tap while a hide waits does nothing: one pending hide at a time.
    if (hideSequence.running()) return;
    // Nobody hides during his own death.
    if (const PlayerMovement* movement = playerMovement.get(); movement && movement->isUnderAttack()) return;
    engine::Object* player = playerObject.get();
    if (!player) {
        context().log().error(kNoPlayerError);
        return;
    }
    PlayerMovement* movement = playerMovement.get();
    if (!movement || !movement->IsCrouching()) {
        EnterHideDirectly(hideSpot, player);
        return;
    }
    ShowMainControls(false);
    SetNameLabel("");
    hideSequence = startSequence(StandThenHide(engine::Ref<HideSpot>(hideSpot)));
}

engine::Task InteractionRaycast::StandThenHide(engine::Ref<HideSpot> hideSpot) {
    if (PlayerMovement* movement = playerMovement.get(); movement && movement->IsCrouching()) movement->ToggleCrouch();
    // A death that begins during the wait drops the hide at once, so that a death cancelled before the wait
    // is over does not hide him afterwards.
    auto underAttack = [this] {
        const PlayerMovement* movement = playerMovement.get();
        return movement && movement->isUnderAttack();
    };
    bool attacked = false;
    const double start = context().time();
    co_await engine::until([&, start] {
        attacked = attacked || underAttack();
        return attacked || context().time() - start >= kHideDelay - 1e-9;
    });
    // The wait may have been overtaken: hidden by another path, a death begun, the spot or player gone.
    HideSpot* spot = hideSpot.get();
    engine::Object* player = playerObject.get();
    if (isPlayerHidden || attacked || underAttack()) co_return;
    if (!spot || !player) {
        ShowMainControls(true);
        co_return;
    }
    EnterHideDirectly(spot, player);
}

void InteractionRaycast::EnterHideDirectly(HideSpot* hideSpot, engine::Object* player) {
    hideSpot->EnterHideSpot(player);
    isPlayerHidden = true;
    // Only Exit is offered from inside: whatever the look ray bound before (a target met while he stood up from
    // a crouch) is let go, and the next target after he leaves is chosen afresh.
    ResetInteraction();
    currentTarget.reset();
    if (PlayerMovement* movement = playerMovement.get()) movement->setEnabled(false);
    ShowMainControls(false);
    SetNameLabel("");
    raycastedHideSpot = engine::Ref<HideSpot>(hideSpot);
    // The Exit offer at once, not from the next frame: a click from code before then (the killer's forced
    // exit) must find the exit, not the entry bound while he still stood outside.
    SetupHideInteraction(hideSpot, true);
}

void InteractionRaycast::ExitHideSpot(HideSpot* hideSpot) {
    engine::Object* player = playerObject.get();
    if (!hideSpot || !isPlayerHidden || !player) return;
    hideSpot->ExitHideSpot(player);
    isPlayerHidden = false;
    if (PlayerMovement* movement = playerMovement.get()) movement->setEnabled(true);
    ShowMainControls(true);
    raycastedHideSpot.reset();
    ResetInteraction();
    ShowHideButton(false);
}

void InteractionRaycast::ResetHidingState() {
    hideSequence.stop();
    if (PlayerMovement* movement = playerMovement.get()) {
        if (isPlayerHidden) movement->SetHiding(false);
        movement->setEnabled(true);
    }
    isPlayerHidden = false;
    raycastedHideSpot.reset();
    ShowMainControls(true);
    ResetInteraction();
    ShowHideButton(false);
}

}  // namespace game
