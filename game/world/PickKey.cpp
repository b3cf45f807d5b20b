/*
 * Reach notices show and hide the take prompt, and PickTheKey swaps the world key for its
 * inventory object. The taken flag is set once and never cleared here, so a second click does
 * nothing, while isReach goes on following the volume.
 */
#include "game/world/PickKey.h"

#include "engine/physics/Physics.h"
#include "game/common/SceneObjects.h"

namespace game {

void PickKey::onCreate() { registerOperation("PickTheKey", [this] { PickTheKey(); }); }

void PickKey::onStart() {
    isReach = false;
    SetShown(keyInventory, false);
}

void PickKey::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != kReachTag) return;
    isReach = true;
    // A key already taken offers nothing when the player comes back.
    if (!taken) ShowPrompt(true);
}

void PickKey::onTriggerExit(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != kReachTag) return;
    isReach = false;
    ShowPrompt(false);
}

void PickKey::PickTheKey() {
    if (taken) return;
    taken = true;
    SetShown(keyObject, false);
    SetShown(keyInventory, true);
    // The player is normally still in the volume at this point, so the prompt cannot wait for the
    // exit notice.
    ShowPrompt(false);
}

void PickKey::ShowPrompt(bool on) {
    SetShown(keyButton, on);
    SetShown(keyText, on);
}

}  // namespace game
