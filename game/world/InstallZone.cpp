/*
 * Fits a held part into the zone. TryInstall reads the held object from the hub, matches it by
 * display name, then either uses it up and shows the fitted part or answers with the missing-item
 * text. onStart hides that part and fills the references that the later calls rely on. isInstalled
 * gates both trigger handlers and TryInstall, so a finished zone ignores further entries and
 * attempts.
 */
#include "game/world/InstallZone.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

InstallZone::InstallZone(std::string item, std::string success, std::string missing)
    : missingItemMessage(std::move(missing)), requiredDisplayName(std::move(item)), successMessage(std::move(success)) {}

void InstallZone::onStart() {
    if (engine::Object* part = InstalledPart()) part->setActive(false);
    ShowMarker(!isInstalled);
    if (!interactionRaycast) interactionRaycast = PuzzleSupport::HubOfPlayer(context());
    PuzzleSupport::FindKillerWhenMissing(context(), killerAI);
    PuzzleSupport::MakeOwnColliderTrigger(object());
    PuzzleSupport::LiveCamera(context(), playerCamera);
}

void InstallZone::onUpdate() {
    engine::Object* marker = highlightObject.get();
    if (!marker || !marker->activeSelf()) return;
    engine::Camera* camera = PuzzleSupport::LiveCamera(context(), playerCamera);
    if (!camera) return;
    // Runs from the camera to the marker: a camera at z 2 and a marker at z 5 give (0, 0, 3).
    const engine::Vec3 away = marker->transform().position() - camera->transform().position();
    // A squared length of 1e-10 is a distance of 0.00001; below that there is no usable direction,
    // so the marker keeps its last rotation.
    if (away.sqrLength() > 1e-10f) marker->transform().setRotation(engine::Quat::lookRotation(away));
}

void InstallZone::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (!isInstalled && PuzzleSupport::IsPlayer(notice.otherObject)) ShowMarker(true);
}

void InstallZone::onTriggerExit(const engine::TriggerNotice& notice) {
    if (!isInstalled && PuzzleSupport::IsPlayer(notice.otherObject)) ShowMarker(false);
}

void InstallZone::TryInstall() {
    if (isInstalled) return;
    InteractionRaycast* hub = interactionRaycast.get();
    if (!hub) return;
    engine::Object* held = hub->GetHeldObject();
    // An empty hand or a destroyed object fails this match too, so held is live in all the code
    // below.
    if (!ItemMatch::ByDisplayName(held, requiredDisplayName)) {
        hub->ShowTemporaryMessage(missingItemMessage);
        return;
    }
    // The hub is told to drop the object before it is destroyed; held was read earlier and still
    // points to it.
    hub->DropObject();
    context().destroy(held);
    if (engine::Object* part = InstalledPart()) part->setActive(true);
    hub->ShowTemporaryMessage(successMessage);
    isInstalled = true;
    PuzzleSupport::Alert(killerAI, transform().position());
    ShowMarker(false);
    object().setActive(false);
}

void InstallZone::ShowMarker(bool on) {
    if (engine::Object* marker = highlightObject.get()) marker->setActive(on);
}

}  // namespace game
