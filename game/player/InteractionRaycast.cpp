#include "game/player/InteractionRaycast.h"

#include <type_traits>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/killer/HideSpot.h"
#include "game/world/Door.h"
#include "game/world/InteractableItem.h"

namespace game {

// ---- the interaction target table ----

namespace {
template <class Slot>
struct SlotTarget;
template <class T, class Owner>
struct SlotTarget<engine::Ref<T> Owner::*> {
    using type = T;
};
}  // namespace

template <auto Slot>
bool InteractionRaycast::Remember(InteractionRaycast& hub, const TargetHit& hit) {
    using T = typename SlotTarget<decltype(Slot)>::type;
    hub.remembered.*Slot = engine::Ref<T>(hit.target.get<T>());
    return true;
}

bool InteractionRaycast::RememberPickable(InteractionRaycast& hub, const TargetHit& hit) {
    hub.remembered.raycastedPickable = hit.target.ref();
    return true;
}

std::span<const InteractionRaycast::TargetRow> InteractionRaycast::TargetRows() {
    // First pass, in this order, against the hit collider's tag. The component a row names is the one on the
    // hit collider's own object; without it the row binds nothing. A new row takes its place in the fixed order.
    static constexpr TargetRow rows[] = {
        {"HideSpot",
         [](InteractionRaycast& hub, const TargetHit& hit) {
             if (HideSpot* spot = hit.target.get<HideSpot>()) {
                 hub.raycastedHideSpot = engine::Ref<HideSpot>(spot);
                 hub.SetupHideInteraction(spot, false);
             }
             return true;
         }},
        {"Door", &Remember<&RememberedTargets::raycastedDoor>},
        {"Pickable", &RememberPickable},
        {"KeyItem",
         [](InteractionRaycast& hub, const TargetHit& hit) {
             RememberPickable(hub, hit);
             hub.SetupSimpleInteraction([&hub] { hub.PickUpObject(); });
             return true;
         }},
    };
    return rows;
}

std::span<const InteractionRaycast::SecondPassRow> InteractionRaycast::SecondPassRows() {
    // Second pass, in this order: each remembered target binds; the operation reads the remembered target
    // when the button is pressed. A row that resets the interaction leaves nothing for the rows after it.
    static constexpr SecondPassRow rows[] = {
        [](InteractionRaycast& hub) {
            if (!hub.remembered.raycastedDoor) return;
            hub.SetupSimpleInteraction([&hub] {
                if (Door* door = hub.remembered.raycastedDoor.get()) door->PlayAnimationDoor(Door::DoorOpener::Player);
            });
        },
        [](InteractionRaycast& hub) {
            if (!hub.remembered.raycastedPickable) return;
            hub.SetupSimpleInteraction([&hub] { hub.PickUpObject(); });
        },
    };
    return rows;
}

// ---- the frame ----

void InteractionRaycast::onStart() {
    SetNameLabel("");
    if (engine::Text* label = feedbackMessageText.get()) label->setText("");
    ShowVaseHint(false);
    engine::Object* player = context().findWithTag(kPlayerTag);
    if (!playerCollider && player) playerCollider = engine::Ref<engine::Collider>(player->get<engine::Collider>());
    if (!playerObject && player) playerObject = player->ref();
    ShowDropButton(false);
    ShowHideButton(false);
}

void InteractionRaycast::onUpdate() {
    engine::Camera* camera = engine::Camera::main(context());
    if (!camera) return;
    if (isPlayerHidden) {
        if (HideSpot* spot = raycastedHideSpot.get()) {
            SetupHideInteraction(spot, true);
            return;
        }
    }

    const engine::Vec3 origin = camera->transform().position();
    const engine::Vec3 forward = camera->transform().forward();
    auto& physics = context().system<engine::Physics>();
    const std::vector<engine::RaycastHit> hits = physics.raycastAll(
        origin, forward, static_cast<float>(rayLength), layerMaskInteract | obstacleLayer, engine::QueryTriggers::Collide);
    bool blocked = false;
    const engine::RaycastHit* hit = Scan(hits, blocked);
    engine::Object* target = hit ? hit->object.get() : nullptr;

    const bool vase = !blocked && VaseFlag(target, origin, forward);
    ShowVaseHint(vase);

    if (!target) {
        for (const TargetRow& row : TargetRows())
            if (row.otherwise) row.otherwise(*this);
        // While the vase hint shows, the previous binding stays.
        if (!vase) ClearUIAndReset();
        return;
    }
    HandleHit(*hit, *target);
    ShowDropButton(heldObject.alive());
}

const engine::RaycastHit* InteractionRaycast::Scan(const std::vector<engine::RaycastHit>& hits, bool& blocked) const {
    const engine::Collider* self = playerCollider.get();
    for (const engine::RaycastHit& hit : hits) {
        const engine::Object* object = hit.object.get();
        if (!object) continue;
        if (self && hit.collider.get() == self) continue;
        const uint32_t bit = 1u << object->layer();
        if (obstacleLayer & bit) {
            blocked = true;
            return nullptr;
        }
        if (!(layerMaskInteract & bit)) continue;
        if (object->compareTag(kDoorTag) && hit.distance > static_cast<float>(doorRayLength)) continue;
        return &hit;
    }
    return nullptr;
}

bool InteractionRaycast::VaseFlag(engine::Object* target, engine::Vec3 origin, engine::Vec3 forward) {
    if (target && target->compareTag(vaseTag)) return true;
    const auto hit = context().system<engine::Physics>().raycast(origin, forward, static_cast<float>(rayLength));
    const engine::Object* first = hit ? hit->object.get() : nullptr;
    return first && first->compareTag(vaseTag);
}

void InteractionRaycast::ShowVaseHint(bool on) {
    engine::Text* label = vaseHintText.get();
    if (!label) return;
    if (on) label->setText(vaseHintMessage);
    label->object().setActive(on);
}

void InteractionRaycast::HandleHit(const engine::RaycastHit& hit, engine::Object& target) {
    if (currentTarget.get() != &target) {
        currentTarget = target.ref();
        ResetInteraction();
    }
    const bool isHeld = heldObject.get() == &target;
    if (!isHeld && hit.distance <= nameDisplayDistance) {
        const auto* item = target.get<InteractableItem>();
        SetNameLabel(item ? item->displayName : "");
    } else {
        SetNameLabel("");
    }
    ResetRaycastedReferences();

    const TargetHit targetHit{target, hit};
    for (const TargetRow& row : TargetRows()) {
        if (target.compareTag(row.tag)) {
            if (!row.act(*this, targetHit)) return;
        } else if (row.otherwise) {
            row.otherwise(*this);
        }
    }
    if (!isHeld) SetupInteractions();
}

void InteractionRaycast::SetupInteractions() {
    for (SecondPassRow row : SecondPassRows()) row(*this);
}

// ---- binding and reset ----

void InteractionRaycast::SetupSimpleInteraction(std::function<void()> operation) {
    engine::Button* button = doorButton.get();
    if (!button) return;
    button->object().setActive(true);
    isCrosshairActive = true;
    button->removeAllListeners();
    button->addListener(ref(), std::move(operation));
    SetCrosshair(true);
}

void InteractionRaycast::ResetInteraction() {
    if (isCrosshairActive) {
        SetCrosshair(false);
        isCrosshairActive = false;
    }
    if (engine::Button* button = doorButton.get()) {
        button->object().setActive(false);
        button->removeAllListeners();
    }
    if (!isPlayerHidden) {
        if (engine::Button* button = hideButton.get()) button->removeAllListeners();
        ShowHideButton(false);
    }
    ResetRaycastedReferences();
}

void InteractionRaycast::ResetRaycastedReferences() {
    remembered = {};
    // The spot the player sits in is forgotten only when he leaves it, so that he can always get out.
    if (!isPlayerHidden) raycastedHideSpot.reset();
}

void InteractionRaycast::ClearUIAndReset() {
    SetNameLabel("");
    ClearPersistentMessage();
    ResetInteraction();
    currentTarget.reset();
}

bool InteractionRaycast::IsLookingAtFuelZone() {
    engine::Camera* camera = engine::Camera::main(context());
    if (!camera) return false;
    const auto hit = context().system<engine::Physics>().raycast(
        camera->transform().position(), camera->transform().forward(), static_cast<float>(rayLength), layerMaskInteract);
    const engine::Object* first = hit ? hit->object.get() : nullptr;
    return first && first->compareTag(kFuelCanTag);
}

void InteractionRaycast::SetCrosshair(bool on) {
    if (engine::Image* image = crosshair.get()) image->setColour(on ? kCrosshairOn : kCrosshairOff);
}

void InteractionRaycast::SetNameLabel(const std::string& text) {
    if (engine::Text* label = objectNameText.get()) label->setText(text);
}

void InteractionRaycast::ShowDropButton(bool on) {
    if (engine::Object* button = dropButton.get()) button->setActive(on);
}

void InteractionRaycast::ShowHideButton(bool on) {
    if (engine::Button* button = hideButton.get()) button->object().setActive(on);
}

void InteractionRaycast::ShowMainControls(bool on) {
    if (engine::Canvas* canvas = mainUICanvas.get()) canvas->setEnabled(on);
}

// ---- messages ----

void InteractionRaycast::ShowTemporaryMessage(const std::string& message) {
    messageSequence.stop();
    isShowingPersistentMessage = false;
    messageSequence = startSequence(TemporaryMessage(message));
}

engine::Task InteractionRaycast::TemporaryMessage(std::string message) {
    if (engine::Text* label = feedbackMessageText.get()) label->setText(message);
    co_await engine::seconds(kMessageSeconds);
    if (engine::Text* label = feedbackMessageText.get()) label->setText("");
    messageSequence = {};
}

void InteractionRaycast::ShowPersistentMessage(const std::string& message) {
    messageSequence.stop();
    messageSequence = {};
    isShowingPersistentMessage = true;
    if (engine::Text* label = feedbackMessageText.get()) label->setText(message);
}

void InteractionRaycast::ClearPersistentMessage() {
    if (!isShowingPersistentMessage) return;
    isShowingPersistentMessage = false;
    if (engine::Text* label = feedbackMessageText.get()) label->setText("");
}

ShowMessage InteractionRaycast::MessageCallback() {
    return [hub = refAs<InteractionRaycast>()](const std::string& message) {
        if (InteractionRaycast* h = hub.get()) h->ShowTemporaryMessage(message);
    };
}

}  // namespace game
