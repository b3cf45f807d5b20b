/*
 * Finds what the player looks at each frame and offers the matching action on one shared button.
 * onUpdate casts a ray, Scan picks the hit, and HandleHit runs it through the TargetRows table by
 * tag: a first pass binds at once or remembers the target, and SetupInteractions then binds what
 * was remembered. A press comes later than its binding, so bindings look their target up again
 * instead of keeping a bare pointer. ResetInteraction undoes a binding; ClearUIAndReset also
 * clears the name, the lasting message and the current target. While the player sits in a hide
 * spot, the scan is skipped.
 */
#include "game/player/InteractionRaycast.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/killer/HideSpot.h"
#include "game/player/GunBoxInteraction.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "game/player/PlayerMovement.h"
#include "game/world/AirFilterZone.h"
#include "game/world/BarierTrigger.h"
#include "game/world/BarnDoors.h"
#include "game/world/BatteryZone.h"
#include "game/world/BikeBolts.h"
#include "game/world/BikeKey.h"
#include "game/world/BridgeSystem.h"
#include "game/world/Block01.h"
#include "game/world/Block02.h"
#include "game/world/Block03.h"
#include "game/world/Block04.h"
#include "game/world/BreakableDoor.h"
#include "game/world/BreakablePlank.h"
#include "game/world/CeilingFanController.h"
#include "game/world/Door.h"
#include "game/world/Drawer.h"
#include "game/world/Drawer02.h"
#include "game/world/EscapeDoor.h"
#include "game/world/FuelCan.h"
#include "game/world/GraveTimelineTrigger.h"
#include "game/world/InteractableItem.h"
#include "game/world/KeyDoor.h"
#include "game/world/LockOpen.h"
#include "game/world/Locker.h"
#include "game/world/OutsideDoor.h"
#include "game/world/Radio.h"
#include "game/world/RopeCut.h"
#include "game/world/ShovelBox.h"
#include "game/world/Treasure.h"
#include "game/world/Wardrobe.h"
#include "game/world/WoodenCrate.h"

namespace game {

// ---- the interaction target table ----

template <class T>
bool InteractionRaycast::Remember(InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit) {
    // Stores the object rather than the component, and only when the component is there, so a
    // tagged object without it leaves remembered empty and the second pass skips the row.
    if (hit.target.get<T>()) hub.remembered = {&row, hit.target.ref()};
    return true;
}

bool InteractionRaycast::RememberPickable(InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit) {
    // No component is asked for: the tag alone makes an object pickable. It goes into two places,
    // remembered to select the row in the second pass and raycastedPickable as the condition
    // BindPickUp checks.
    hub.remembered = {&row, hit.target.ref()};
    hub.raycastedPickable = hit.target.ref();
    return true;
}

void InteractionRaycast::BindPickUp(InteractionRaycast& hub, const TargetRow&) {
    if (hub.raycastedPickable) hub.SetupSimpleInteraction([&hub] { hub.PickUpObject(); });
}

// Binds in the first pass to the component itself, not to what the hub remembers, so the press
// still finds it after remembered has been cleared. The guard is asked only at binding time; an
// operation that must not run later has to check again itself. Each return is true, which lets the
// table pass go on.
template <class T>
bool InteractionRaycast::BindOn(InteractionRaycast& hub, const TargetHit& hit, void (*op)(InteractionRaycast&, T&),
                                bool (*guard)(const T&)) {
    T* component = hit.target.get<T>();
    if (!component || (guard && !guard(*component))) return true;
    // The lambda keeps a Ref and resolves it at the press, so a target destroyed in between makes
    // the press do nothing.
    hub.SetupSimpleInteraction([&hub, target = engine::Ref<T>(component), op] {
        if (T* t = target.get()) op(hub, *t);
    });
    return true;
}

// For operations that take no arguments. The target is looked up at the press, so looking away,
// which clears remembered, disarms a binding that is still on the button.
template <class T, void (T::*Op)()>
void InteractionRaycast::BindRemembered(InteractionRaycast& hub, const TargetRow& row) {
    hub.SetupSimpleInteraction([&hub, &row] {
        // From inside a hide spot only Exit is offered: a binding left from before does nothing.
        if (hub.isPlayerHidden) return;
        if (T* target = hub.RememberedBy<T>(row)) (target->*Op)();
    });
}

// The row must match as well as the component. MetalLadderUp and MetalLadderDown both remember a
// MetalLadder: with the Down row remembered, a lookup for the Up row gives null, so a binding
// cannot climb the wrong way.
template <class T>
T* InteractionRaycast::RememberedBy(const TargetRow& row) const {
    engine::Object* object = remembered.row == &row ? remembered.object.get() : nullptr;
    return object ? object->get<T>() : nullptr;
}

// The table is static, so a row's address identifies it for the whole run: remembered.row is
// compared against it and bindings capture the row by reference.
std::span<const InteractionRaycast::TargetRow> InteractionRaycast::TargetRows() {
    // One row per tag, in the order of the first pass. The component a row names is the one on the hit
    // collider's own object; without it the row binds nothing. A row's second pass binds what it remembered and
    // reads that target again when the button is pressed. One collider has one tag, so at most one row remembers
    // a target in a frame and the second pass may run in this same order.
    static constexpr TargetRow rows[] = {
        {"FuelCan",
         [](InteractionRaycast&, const TargetRow&, const TargetHit& hit) {
             if (FuelCan* tank = hit.target.get<FuelCan>()) tank->ShowButton(true);
             return true;
         },
         [](InteractionRaycast& hub) {
             // Runs when the target has another tag and when there is no target at all. It goes
             // through all tanks because the hub does not keep which one it showed. Being in the
             // first row, it is done before a later row can end the pass early.
             for (FuelCan* tank : FuelCan::AllTanks(hub.context())) tank->ShowButton(false);
         }},
        {"HideSpot",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             if (HideSpot* spot = hit.target.get<HideSpot>()) {
                 // Kept on the hub because onUpdate needs the spot once the player is hidden, when
                 // no ray is cast.
                 hub.raycastedHideSpot = engine::Ref<HideSpot>(spot);
                 hub.SetupHideInteraction(spot, false);
             }
             return true;
         }},
        {"Door", &Remember<Door>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.SetupSimpleInteraction([&hub, &row] {
                 if (Door* door = hub.RememberedBy<Door>(row)) door->PlayAnimationDoor(Door::DoorOpener::Player);
             });
         }},
        {"BridgeInteract",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<BridgeSystem>(hub, hit, [](InteractionRaycast& h, BridgeSystem& bridge) {
                 // The held item and the message callback are fetched at the press, not at
                 // binding, so an item picked up in between counts.
                 bridge.TryActivate(h.GetHeldObject(), h.MessageCallback());
             });
         }},
        {"BikeKey",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<BikeKey>(hub, hit, [](InteractionRaycast&, BikeKey& key) { key.TryInstall(); });
         }},
        {"BlockBolt",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<Block04>(
                 hub, hit, [](InteractionRaycast&, Block04& bolt) { bolt.TryUnscrew(); },
                 [](const Block04& bolt) { return bolt.CanInteract(); });
         }},
        {"Wardrobe", &Remember<Wardrobe>, nullptr, &BindRemembered<Wardrobe, &Wardrobe::PlayAnimationWardrobe>},
        {"AirFilter",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<AirFilterZone>(hub, hit, [](InteractionRaycast&, AirFilterZone& zone) { zone.TryInstall(); });
         }},
        {"Battery",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<BatteryZone>(hub, hit, [](InteractionRaycast&, BatteryZone& zone) { zone.TryInstall(); });
         }},
        {"Drawer", &Remember<Drawer>, nullptr, &BindRemembered<Drawer, &Drawer::PlayAnimationDrawer>},
        {"BarierTrigger",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<BarierTrigger>(hub, hit, [](InteractionRaycast& h, BarierTrigger& barrier) {
                 if (!h.isPlayerHidden) barrier.PlayBarrierAnimation();
             });
         }},
        {"BikeBolts",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<BikeBolts>(
                 hub, hit, [](InteractionRaycast&, BikeBolts& bolt) { bolt.TryTighten(); },
                 [](const BikeBolts& bolt) { return bolt.CanInteract(); });
         }},
        {"Drawer02", &Remember<Drawer02>, nullptr, &BindRemembered<Drawer02, &Drawer02::PlayAnimationDrawer>},
        {"OutsideDoor", &Remember<OutsideDoor>, nullptr, &BindRemembered<OutsideDoor, &OutsideDoor::PlayAnimationDoor>},
        {"Radio", &Remember<Radio>, nullptr, &BindRemembered<Radio, &Radio::ToggleRadio>},
        {"MetalLadderUp", &Remember<MetalLadder>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.BindLadder(kStandUpToInteract, [&hub, &row] {
                 if (MetalLadder* ladder = hub.RememberedBy<MetalLadder>(row)) ladder->InteractClimbUp();
             });
         }},
        {"MetalLadderDown", &Remember<MetalLadder>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.BindLadder(kStandUpToInteract, [&hub, &row] {
                 if (MetalLadder* ladder = hub.RememberedBy<MetalLadder>(row)) ladder->InteractClimbDown();
             });
         }},
        {"Pickable", &RememberPickable, nullptr, &BindPickUp},
        {"EscapeDoor",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<EscapeDoor>(hub, hit, [](InteractionRaycast& h, EscapeDoor& door) { door.TryOpen(h.GetHeldObject()); });
         }},
        {"Ypadlock",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<Block02>(
                 hub, hit, [](InteractionRaycast&, Block02& padlock) { padlock.TryUsePadlock(); },
                 [](const Block02& padlock) { return !padlock.HasBeenUsed(); });
         }},
        {"Treasure", &Remember<Treasure>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.SetupSimpleInteraction([&hub, &row] {
                 if (Treasure* chest = hub.RememberedBy<Treasure>(row)) chest->TryOpen(hub.GetHeldObject(), hub.MessageCallback());
             });
         }},
        {"Plank", &Remember<BreakablePlank>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.SetupSimpleInteraction([&hub, &row] {
                 if (BreakablePlank* plank = hub.RememberedBy<BreakablePlank>(row))
                     plank->TryBreak(hub.GetHeldObject(), hub.MessageCallback());
             });
         }},
        {"LockOpen", &Remember<LockOpen>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.SetupSimpleInteraction([&hub, &row] {
                 if (LockOpen* lock = hub.RememberedBy<LockOpen>(row)) lock->TryOpen(hub.GetHeldObject(), hub.MessageCallback());
             });
         }},
        {"Block01",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<Block01>(hub, hit, [](InteractionRaycast& h, Block01& block) {
                 block.TryBreak(h.GetHeldObject(), h.MessageCallback());
             });
         }},
        {"Grave",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             GraveTimelineTrigger* grave = hit.target.get<GraveTimelineTrigger>();
             if (!grave) return true;
             // A grave dug or being dug offers nothing more; the reset removes the binding made
             // while it could still be used.
             if (grave->IsAnimatingOrPlayed()) {
                 hub.ResetInteraction();
                 return true;
             }
             if (const PlayerMovement* movement = hub.playerMovement.get(); movement && movement->IsCrouching()) {
                 // The text survives the reset below because ResetInteraction leaves messages
                 // alone. Returning false then ends the pass and skips SetupInteractions, so
                 // nothing is bound until the player stands.
                 hub.ShowPersistentMessage(kStandUpAtGrave);
                 hub.ResetInteraction();
                 return false;
             }
             hub.ClearPersistentMessage();
             hub.SetupSimpleInteraction([&hub, target = engine::Ref<GraveTimelineTrigger>(grave)] {
                 GraveTimelineTrigger* g = target.get();
                 if (!g) return;
                 engine::Object* item = hub.GetHeldObject();
                 // Read before the call so that the two readings tell a dig this press started
                 // (false, then true) from one refused (false, false) or already under way (true,
                 // true).
                 const bool dug = g->IsAnimatingOrPlayed();
                 g->TryPlayTimeline(item);
                 // Only a dig that took the item lets go of it when its timeline stops.
                 if (!dug && g->IsAnimatingOrPlayed())
                     if (auto* director = g->object().get<engine::PlayableDirector>()) hub.SubscribeTimelineStopped(*director, item);
             });
             return true;
         }},
        {"Ladder", &Remember<Ladder>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             hub.BindLadder(kStandUpToClimb, [&hub, &row] {
                 if (Ladder* ladder = hub.RememberedBy<Ladder>(row)) ladder->InteractWithLadder();
             });
         }},
        {"BreakableDoor",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<BreakableDoor>(hub, hit, [](InteractionRaycast& h, BreakableDoor& door) {
                 door.TryBreak(h.GetHeldObject(), h.MessageCallback());
             });
         }},
        {"CuttableRope", &Remember<RopeCut>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             // Does nothing when the rope is no longer remembered at the press.
             hub.SetupSimpleInteraction([&hub, &row] {
                 if (RopeCut* rope = hub.RememberedBy<RopeCut>(row)) rope->TryCut(hub.GetHeldObject(), hub.MessageCallback());
             });
         }},
        {"GunBox", &Remember<GunBoxInteraction>, nullptr,
         [](InteractionRaycast& hub, const TargetRow& row) {
             const GunBoxInteraction* box = hub.RememberedBy<GunBoxInteraction>(row);
             if (!box || box->HasBeenUsed()) return;
             hub.SetupSimpleInteraction([&hub, &row] {
                 if (GunBoxInteraction* b = hub.RememberedBy<GunBoxInteraction>(row)) b->TryUseGunBox();
             });
         }},
        {"FanSwitch",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<CeilingFanController>(hub, hit, [](InteractionRaycast& h, CeilingFanController& fan) {
                 if (!h.isPlayerHidden) fan.ToggleFan();
             });
         }},
        {"KeyDoor",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<KeyDoor>(hub, hit, [](InteractionRaycast& h, KeyDoor& door) {
                 door.TryOpen(h.GetHeldObject(), h.MessageCallback());
             });
         }},
        {"WoodenCrate",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<WoodenCrate>(hub, hit, [](InteractionRaycast& h, WoodenCrate& crate) {
                 crate.TryOpen(h.GetHeldObject(), h.MessageCallback());
             });
         }},
        {"KeyLocker",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<Locker>(hub, hit, [](InteractionRaycast& h, Locker& locker) {
                 locker.TryOpen(h.GetHeldObject(), h.MessageCallback());
             });
         }},
        {"Handleblock",
         [](InteractionRaycast& hub, const TargetRow&, const TargetHit& hit) {
             return BindOn<Block03>(
                 hub, hit, [](InteractionRaycast&, Block03& block) { block.TryUseHandleblock(); },
                 [](const Block03& block) { return !block.HasBeenUsed(); });
         }},
        {"KeyItem",
         [](InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit) {
             RememberPickable(hub, row, hit);
             hub.SetupSimpleInteraction([&hub] { hub.PickUpObject(); });
             return true;
         },
         nullptr, &BindPickUp},
        {"BarnDoors",
         [](InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit) {
             Remember<BarnDoors>(hub, row, hit);
             // The hub checks the key itself and shows the doors' refusal.
             return BindOn<BarnDoors>(
                 hub, hit,
                 [](InteractionRaycast& h, BarnDoors& doors) {
                     engine::Object* held = h.GetHeldObject();
                     // Compares the object's name, not the displayName shown on screen; empty
                     // hands count as the wrong key.
                     if (held && held->name() == doors.requiredKeyName) {
                         doors.TryOpen(held, nullptr);
                     } else {
                         h.ShowTemporaryMessage(doors.noKeyMessage);
                     }
                 },
                 [](const BarnDoors& doors) { return !doors.IsOpen(); });
         }},
        {"ShovelBox",
         [](InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit) {
             Remember<ShovelBox>(hub, row, hit);
             return BindOn<ShovelBox>(
                 hub, hit, [](InteractionRaycast& h, ShovelBox& box) { box.TryOpen(h.GetHeldObject(), h.MessageCallback()); },
                 [](const ShovelBox& box) { return !box.IsOpen(); });
         }},
    };
    return rows;
}

void InteractionRaycast::BindLadder(const char* crouchedPrompt, std::function<void()> climb) {
    // A crouched player cannot climb: he is told to stand, and nothing is bound.
    const PlayerMovement* movement = playerMovement.get();
    if (movement && movement->IsCrouching()) {
        ShowPersistentMessage(crouchedPrompt);
        ResetInteraction();
        return;
    }
    // Takes down the request to stand that an earlier crouched frame may have put up.
    ClearPersistentMessage();
    SetupSimpleInteraction(std::move(climb));
}

// ---- the frame ----

InteractionRaycast::InteractionRaycast() { registerOperation("DropObject", [this] { DropObject(); }); }

// References left empty are filled from the object tagged kPlayerTag; values set beforehand win.
// The labels, the hint and the drop and hide buttons are cleared here so that nothing authored as
// visible stays up before the first scan.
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
    // The exit is set up anew each frame and the scan is skipped. If the spot no longer exists,
    // control falls through to the normal scan.
    if (isPlayerHidden) {
        if (HideSpot* spot = raycastedHideSpot.get()) {
            SetupHideInteraction(spot, true);
            return;
        }
    }

    const engine::Vec3 origin = camera->transform().position();
    const engine::Vec3 forward = camera->transform().forward();
    auto& physics = context().system<engine::Physics>();
    // Both masks go into one cast, so that an obstacle turns up among the hits and can stop the
    // search.
    const std::vector<engine::RaycastHit> hits = physics.raycastAll(
        origin, forward, static_cast<float>(rayLength), layerMaskInteract | obstacleLayer, engine::QueryTriggers::Collide);
    bool blocked = false;
    const engine::RaycastHit* hit = Scan(hits, blocked);
    engine::Object* target = hit ? hit->object.get() : nullptr;

    // An obstacle in the way rules the hint out before VaseFlag casts its second ray.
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

// Takes the list's order as the order along the ray. A wall at 1.2 ahead of a drawer at 1.5 sets
// blocked and returns null; with the two swapped the drawer is returned. The result points into
// hits, so it is valid only as long as the caller keeps that vector unchanged.
const engine::RaycastHit* InteractionRaycast::Scan(const std::vector<engine::RaycastHit>& hits, bool& blocked) const {
    const engine::Collider* self = playerCollider.get();
    for (const engine::RaycastHit& hit : hits) {
        const engine::Object* object = hit.object.get();
        if (!object) continue;
        // The player's own collider may lie along the ray and must neither block it nor become the
        // target.
        if (self && hit.collider.get() == self) continue;
        const uint32_t bit = 1u << object->layer();
        // Tested before the interaction mask, so an object on a layer in both masks blocks.
        if (obstacleLayer & bit) {
            blocked = true;
            return nullptr;
        }
        if (!(layerMaskInteract & bit)) continue;
        // Doors have their own reach. One beyond it is skipped, not treated as a wall, so a target
        // behind it can still be found.
        if (object->compareTag(kDoorTag) && hit.distance > static_cast<float>(doorRayLength)) continue;
        return &hit;
    }
    return nullptr;
}

// The second ray is given none of the hub's masks and only its first hit counts, so a vase on a
// layer the scan leaves out can still be noticed while target is null or something else.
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
    // A new target drops the old one's button and listeners at once, since the new one may bind
    // nothing. The same target seen again skips the reset, so its button does not flicker off
    // between frames.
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
    // Must come before the table: the rows fill these references for this frame, and a leftover
    // one would let SetupInteractions bind the previous target.
    ResetRaycastedReferences();

    const TargetHit targetHit{target, hit};
    for (const TargetRow& row : TargetRows()) {
        if (target.compareTag(row.tag)) {
            // False ends the whole hit, not just the row: later rows get no clean-up and nothing
            // remembered is bound.
            if (!row.act(*this, row, targetHit)) return;
        } else if (row.otherwise) {
            row.otherwise(*this);
        }
    }
    // An item in the hand can lie in the ray; skipping the second pass keeps a held Pickable from
    // being offered again.
    if (!isHeld) SetupInteractions();
}

void InteractionRaycast::SetupInteractions() {
    // A second pass that resets the interaction forgets the remembered target, so no later row binds.
    for (const TargetRow& row : TargetRows())
        if (row.second && remembered.row == &row) row.second(*this, row);
}

// ---- binding and reset ----

void InteractionRaycast::SetupSimpleInteraction(std::function<void()> operation) {
    engine::Button* button = doorButton.get();
    if (!button) return;
    button->object().setActive(true);
    isCrosshairActive = true;
    // The table binds again each frame the target stays in view. Without removing the old listener
    // first, 60 frames of looking would leave 60 listeners, and one press would run the action 60
    // times.
    button->removeAllListeners();
    button->addListener(ref(), std::move(operation));
    SetCrosshair(true);
}

// Undoes SetupSimpleInteraction and forgets what was seen, but touches neither messages nor
// currentTarget. BindLadder relies on that: it shows its prompt and then resets.
void InteractionRaycast::ResetInteraction() {
    if (isCrosshairActive) {
        SetCrosshair(false);
        isCrosshairActive = false;
    }
    if (engine::Button* button = doorButton.get()) {
        button->object().setActive(false);
        button->removeAllListeners();
    }
    // A hidden player needs the hide button to get out, so it keeps its listener.
    if (!isPlayerHidden) {
        if (engine::Button* button = hideButton.get()) button->removeAllListeners();
        ShowHideButton(false);
    }
    ResetRaycastedReferences();
}

void InteractionRaycast::ResetRaycastedReferences() {
    remembered = {};
    raycastedPickable.reset();
    // The spot the player sits in is forgotten only when he leaves it, so that he can always get out.
    if (!isPlayerHidden) raycastedHideSpot.reset();
}

// GunBoxInteraction also calls this when its closing wait ends, whatever the player looks at by
// then. A temporary message stays, since ClearPersistentMessage ignores it; if a usable target is
// still in view, the next update binds it again.
void InteractionRaycast::ClearUIAndReset() {
    SetNameLabel("");
    ClearPersistentMessage();
    ResetInteraction();
    // Forgetting the target makes the next look at the same object count as new.
    currentTarget.reset();
}

// Casts its own ray, so the answer is that of the moment of the call and does not depend on the
// last update. No camera or no hit gives false.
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
    // The earlier wait has to end first: with 0.5 s left, it would blank the new message after 0.5
    // s.
    messageSequence.stop();
    // Otherwise the next ClearPersistentMessage would take this text for a lasting one and erase
    // it.
    isShowingPersistentMessage = false;
    messageSequence = startSequence(TemporaryMessage(message));
}

// Takes the text by value, because a coroutine can outlive the call that started it and a
// reference could dangle.
engine::Task InteractionRaycast::TemporaryMessage(std::string message) {
    if (engine::Text* label = feedbackMessageText.get()) label->setText(message);
    co_await engine::seconds(kMessageSeconds);
    if (engine::Text* label = feedbackMessageText.get()) label->setText("");
    messageSequence = {};
}

// Can be called each frame with the same text, as BindLadder does while the player crouches.
// Stopping the sequence keeps the end of an older temporary message from blanking this one.
void InteractionRaycast::ShowPersistentMessage(const std::string& message) {
    messageSequence.stop();
    messageSequence = {};
    isShowingPersistentMessage = true;
    if (engine::Text* label = feedbackMessageText.get()) label->setText(message);
}

void InteractionRaycast::ClearPersistentMessage() {
    // Callers also come here with no lasting prompt up; without this check they would cut
    // temporary messages short.
    if (!isShowingPersistentMessage) return;
    isShowingPersistentMessage = false;
    if (engine::Text* label = feedbackMessageText.get()) label->setText("");
}

// The lambda holds a Ref to the hub, not a bare pointer, so a target that calls it after the hub
// is gone causes nothing.
ShowMessage InteractionRaycast::MessageCallback() {
    return [hub = refAs<InteractionRaycast>()](const std::string& message) {
        if (InteractionRaycast* h = hub.get()) h->ShowTemporaryMessage(message);
    };
}

}  // namespace game
