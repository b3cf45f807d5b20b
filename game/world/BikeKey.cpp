/*
 * Runs the ignition: it checks the held key, then the repairs, then uses up the key and starts the
 * escape cutscene. TryInstall changes nothing until both checks pass, so a refusal leaves the key
 * in the player's hand. isPlaced ends further installs and keeps the trigger callbacks from
 * showing the marker again.
 */
#include "game/world/BikeKey.h"


#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/AirFilterZone.h"
#include "game/world/BatteryZone.h"
#include "game/world/BikeBolts.h"
#include "game/world/FuelCan.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

void BikeKey::onStart() {
    if (engine::Object* key = bikeKeyInstalled.get()) key->setActive(false);
    ShowMarker(!isPlaced);
    if (!interactionRaycast) interactionRaycast = PuzzleSupport::HubOfPlayer(context());
    // onTriggerEnter and onTriggerExit, which switch the marker, depend on this collider being a
    // trigger.
    PuzzleSupport::MakeOwnColliderTrigger(object());
    PuzzleSupport::LiveCamera(context(), playerCamera);
}

void BikeKey::onUpdate() {
    engine::Object* marker = highlineObject.get();
    if (!marker || !marker->activeSelf()) return;
    engine::Camera* camera = PuzzleSupport::LiveCamera(context(), playerCamera);
    if (!camera) return;
    // About the vertical axis only, and not when the camera stands straight above or below.
    const engine::Vec3 toCamera = (camera->transform().position() - marker->transform().position()).horizontal();
    if (toCamera.sqrLength() > 1e-10f) marker->transform().setRotation(engine::Quat::lookRotation(toCamera));
}

void BikeKey::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (!isPlaced && PuzzleSupport::IsPlayer(notice.otherObject)) ShowMarker(true);
}

void BikeKey::onTriggerExit(const engine::TriggerNotice& notice) {
    if (!isPlaced && PuzzleSupport::IsPlayer(notice.otherObject)) ShowMarker(false);
}

// Stops at the first repair that is set and not done. A reference that is empty or whose object is
// gone is passed over as not required.
bool BikeKey::RepairMissing() const {
    if (const BatteryZone* battery = batteryZone.get(); battery && !battery->IsInstalled()) return true;
    if (const AirFilterZone* filter = airFilterZone.get(); filter && !filter->IsInstalled()) return true;
    if (const FuelCan* tank = fuelCanZone.get(); tank && !tank->isFilled) return true;
    bool anyBolt = false;
    // Only live references count, so a list of empty or destroyed bolts asks for nothing. One live
    // bolt is enough to require the scene's full count of four, not just the bolts listed here.
    for (const engine::Ref<BikeBolts>& bolt : bikeBoltsArray) anyBolt = anyBolt || bolt.alive();
    return anyBolt && !BikeBolts::AllBoltsTightened(context());
}

void BikeKey::TryInstall() {
    if (isPlaced) return;
    InteractionRaycast* hub = interactionRaycast.get();
    if (!hub) return;
    engine::Object* held = hub->GetHeldObject();
    // The key is checked before the repairs, so a player lacking both is told about the key first.
    if (!ItemMatch::ByDisplayName(held, kKeyName)) {
        hub->ShowTemporaryMessage(missingKeyMessage);
        return;
    }
    if (RepairMissing()) {
        hub->ShowTemporaryMessage(cannotStartMessage);
        return;
    }
    // The hub lets go of the key before it is destroyed. held was read earlier and still names the
    // object after the drop.
    hub->DropObject();
    context().destroy(held);
    if (engine::Object* key = bikeKeyInstalled.get()) key->setActive(true);
    hub->ClearUIAndReset();
    ShowMarker(false);
    // Raycasts that skip this layer no longer hit the ignition once the key is in.
    object().setLayer(engine::kLayerIgnoreRaycast);
    isPlaced = true;
    // With the cutscene switched off the key is still placed and used up; only the ending is left
    // out.
    if (!triggerBikeCutscene) return;
    if (CutsceneBikeEscape* cutscene = CutsceneBikeEscape::Instance(context())) cutscene->PlayBikeCutscene();
    else context().log().error("[BikeKey] No CutsceneBikeEscape in the level; the bike-escape ending cannot start.");
}

void BikeKey::ShowMarker(bool on) {
    if (engine::Object* marker = highlineObject.get()) marker->setActive(on);
}

}  // namespace game
