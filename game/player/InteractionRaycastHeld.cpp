// The held item and the hiding flow of the interaction hub.
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/killer/HideSpot.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"
#include "game/world/InteractableItem.h"

namespace game {

// ---- held item ----

void InteractionRaycast::PickUpObject() {
    SetNameLabel("");
    engine::Object* item = remembered.raycastedPickable.get();
    if (!item) return;
    if (heldObject) DropObject();
    heldObject = item->ref();
    heldObjectOriginalScale = item->transform().localScale();
    if (auto* record = item->get<InteractableItem>()) record->isCollected = true;
    if (engine::Object* hand = handHolder.get()) {
        item->setParent(hand, true);
        item->transform().setLocalPosition(engine::Vec3::zero());
        item->transform().setLocalRotation(engine::Quat::identity());
    }
    if (auto* body = item->get<engine::RigidBody>()) body->setKinematic(true);
    remembered.raycastedPickable.reset();
    ShowDropButton(true);
}

void InteractionRaycast::DropObject() {
    engine::Object* item = heldObject.get();
    if (!item) return;
    item->setParent(nullptr, true);
    item->transform().setLocalScale(heldObjectOriginalScale);
    if (auto* body = item->get<engine::RigidBody>()) {
        body->setKinematic(false);
        auto& physics = context().system<engine::Physics>();
        engine::Collider* own = item->get<engine::Collider>();
        engine::Collider* player = playerCollider.get();
        if (own && player) {
            physics.ignoreCollision(own, player, true);
            startSequence(RestorePlayerCollision(engine::Ref<engine::Collider>(own), playerCollider));
        }
        if (engine::Camera* camera = engine::Camera::main(context())) {
            const engine::Vec3 direction = (camera->transform().forward() + engine::Vec3(0, upwardForce, 0)).normalised();
            body->addForce(direction * throwForce, engine::ForceMode::Impulse);
            auto& random = context().random();
            const float x = random.range(-spinForce, spinForce);
            const float y = random.range(-spinForce, spinForce);
            const float z = random.range(-spinForce, spinForce);
            body->addTorque(engine::Vec3(x, y, z), engine::ForceMode::Impulse);
        }
    }
    heldObject.reset();
    ShowDropButton(false);
}

engine::Task InteractionRaycast::RestorePlayerCollision(engine::Ref<engine::Collider> item,
                                                        engine::Ref<engine::Collider> player) {
    co_await engine::seconds(kDropIgnoreSeconds);
    engine::Collider* a = item.get();
    engine::Collider* b = player.get();
    if (a && b) context().system<engine::Physics>().ignoreCollision(a, b, false);
}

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
    co_await engine::seconds(kHideDelay);
    // The wait may have been overtaken: hidden by another path, a death begun, the spot or player gone.
    const PlayerMovement* movement = playerMovement.get();
    const bool underAttack = movement && movement->isUnderAttack();
    HideSpot* spot = hideSpot.get();
    engine::Object* player = playerObject.get();
    if (isPlayerHidden || underAttack) co_return;
    if (!spot || !player) {
        ShowMainControls(true);
        co_return;
    }
    EnterHideDirectly(spot, player);
}

void InteractionRaycast::EnterHideDirectly(HideSpot* hideSpot, engine::Object* player) {
    hideSpot->EnterHideSpot(player);
    isPlayerHidden = true;
    if (PlayerMovement* movement = playerMovement.get()) movement->setEnabled(false);
    ShowMainControls(false);
    SetNameLabel("");
    ShowHideButton(true);
    if (engine::Text* label = hideButtonText.get()) label->setText(kExitLabel);
    raycastedHideSpot = engine::Ref<HideSpot>(hideSpot);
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

}  // namespace game
