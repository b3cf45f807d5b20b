// The held item of the interaction hub: picking up, holding, dropping and throwing.
#include <algorithm>
#include <memory>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timeline/PlayableDirector.h"
#include "game/flow/ItemIndicator.h"
#include "game/player/HeldObjectScaler.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/SimpleRevolver.h"
#include "game/world/InteractableItem.h"

namespace game {

// ---- held item ----

void InteractionRaycast::PickUpObject() {
    SetNameLabel("");
    // The look ray's pickable is held by a reference that can be empty, and with nothing to take
    // the call ends with the name label cleared and the held item untouched.
    engine::Object* item = raycastedPickable.get();
    if (!item) return;
    // One item is held at a time. The old one must go before the next two lines, because
    // DropObject reads heldObject and heldObjectOriginalScale, which are about to be overwritten
    // with the new item's values.
    if (heldObject) DropObject();
    heldObject = item->ref();
    // Read before the item goes under the hand, so that DropObject can give back the size it had
    // in the world.
    heldObjectOriginalScale = item->transform().localScale();
    if (auto* record = item->get<InteractableItem>()) {
        record->isCollected = true;
        if (ItemIndicator* marker = itemIndicator.get()) marker->StopIndicator();
    }
    if (engine::Object* hand = handHolder.get()) {
        item->setParent(hand, true);
        // Local values count from the parent, so they are set after setParent: zero and identity
        // put the item exactly at the hand's origin, turned as the hand is.
        item->transform().setLocalPosition(engine::Vec3::zero());
        item->transform().setLocalRotation(engine::Quat::identity());
    }
    // A kinematic body is not moved by forces or gravity, so the item stays in the hand until
    // DropObject switches this back.
    if (auto* body = item->get<engine::RigidBody>()) body->setKinematic(true);
    raycastedPickable.reset();
    ShowDropButton(true);
    if (auto* revolver = item->get<SimpleRevolver>()) revolver->PickUp();
}

void InteractionRaycast::DropObject() {
    // With nothing held the call does nothing, so callers need not check first.
    engine::Object* item = heldObject.get();
    if (!item) return;
    if (auto* revolver = item->get<SimpleRevolver>()) revolver->Drop();
    item->setParent(nullptr, true);
    item->transform().setLocalScale(heldObjectOriginalScale);
    // The hand's scaler compares items by identity: told now, it scales this item again if it is taken
    // again, even within the same press.
    if (engine::Object* hand = handHolder.get())
        if (HeldObjectScaler* scaler = hand->get<HeldObjectScaler>()) scaler->Forget();
    if (auto* body = item->get<engine::RigidBody>()) {
        body->setKinematic(false);
        auto& physics = context().system<engine::Physics>();
        engine::Collider* own = item->get<engine::Collider>();
        engine::Collider* player = playerCollider.get();
        // The item starts inside the player's reach, so contact between the two colliders is
        // switched off for a while, and RestartCollisionRestore sees to it that it comes back.
        if (own && player) {
            physics.ignoreCollision(own, player, true);
            RestartCollisionRestore(own);
        }
        if (engine::Camera* camera = engine::Camera::main(context())) {
            // The lift is added before normalising, so upwardForce changes only the angle and
            // throwForce alone sets the strength. Looking along (0, 0, 1) with upwardForce 0.5
            // gives (0, 0.5, 1), normalised to about (0, 0.45, 0.89).
            const engine::Vec3 direction = (camera->transform().forward() + engine::Vec3(0, upwardForce, 0)).normalised();
            body->addForce(direction * throwForce, engine::ForceMode::Impulse);
            auto& random = context().random();
            // Drawn into named locals because C++ leaves the order of evaluation of function
            // arguments open; this way the random numbers go to x, y and z in a fixed order.
            const float x = random.range(-spinForce, spinForce);
            const float y = random.range(-spinForce, spinForce);
            const float z = random.range(-spinForce, spinForce);
            body->addTorque(engine::Vec3(x, y, z), engine::ForceMode::Impulse);
        }
    }
    heldObject.reset();
    ShowDropButton(false);
}

void InteractionRaycast::SubscribeTimelineStopped(engine::PlayableDirector& director, engine::Object* item) {
    std::erase_if(timelineDrops, [](const TimelineDrop& d) { return !d.director; });
    const engine::Ref<engine::PlayableDirector> ref(&director);
    for (TimelineDrop& d : timelineDrops) {
        // One entry per director: a second handover swaps the item and keeps the existing
        // subscription, so the stop is not handled twice.
        if (d.director != ref) continue;
        d.item = item ? item->ref() : engine::Ref<engine::Object>();
        return;
    }
    const uint64_t id = director.stopped().subscribe(this->ref(), [this](engine::PlayableDirector& stopped) { OnTimelineStopped(stopped); });
    timelineDrops.push_back({ref, id, item ? item->ref() : engine::Ref<engine::Object>()});
}

void InteractionRaycast::OnTimelineStopped(engine::PlayableDirector& director) {
    const engine::Ref<engine::PlayableDirector> ref(&director);
    auto it = std::find_if(timelineDrops.begin(), timelineDrops.end(), [&](const TimelineDrop& d) { return d.director == ref; });
    if (it == timelineDrops.end()) return;
    // Copied out because the erase below destroys the entry that holds it.
    const engine::Ref<engine::Object> item = it->item;
    director.stopped().unsubscribe(it->subscription);
    timelineDrops.erase(it);
    // Only the item handed over for the dig: whatever the player took up since is his to keep.
    if (item && heldObject == item) DropObject();
}

void InteractionRaycast::RestartCollisionRestore(engine::Collider* item) {
    // One restore per item: an earlier drop's restore would switch collisions back on before this drop's 0.5 s.
    std::erase_if(dropRestores, [](const DropRestore& d) { return !d.item || !d.sequence.running(); });
    const engine::Ref<engine::Collider> ref(item);
    auto same = std::find_if(dropRestores.begin(), dropRestores.end(), [&](const DropRestore& d) { return d.item == ref; });
    // The old wait is stopped and a new one takes its slot, so two quick drops of one item give a
    // single restore, counted from the second drop.
    if (same != dropRestores.end()) {
        same->sequence.stop();
        same->sequence = startSequence(RestorePlayerCollision(ref, playerCollider));
        return;
    }
    dropRestores.push_back({ref, startSequence(RestorePlayerCollision(ref, playerCollider))});
}

engine::Task InteractionRaycast::RestorePlayerCollision(engine::Ref<engine::Collider> item,
                                                        engine::Ref<engine::Collider> player) {
    co_await engine::seconds(kDropIgnoreSeconds);
    // Both colliders are looked up only after the wait, since either may have gone in the
    // meantime.
    engine::Collider* a = item.get();
    engine::Collider* b = player.get();
    if (a && b) context().system<engine::Physics>().ignoreCollision(a, b, false);
}

}  // namespace game
