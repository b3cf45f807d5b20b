/*
 * Reach notices keep inReach and the two texts in step with the player, and TryOpen turns an
 * offered object into an opened box. Opening sets isOpen, which nothing here clears, so the box
 * opens at most once.
 */
#include "game/world/OpenBoxScript.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/common/SceneObjects.h"
#include "game/world/ItemMatch.h"
#include "game/world/PickKey.h"

namespace game {

void OpenBoxScript::onStart() {
    inReach = false;
    SetShown(openText, false);
    SetShown(keyMissingText, false);
}

void OpenBoxScript::onTriggerEnter(const engine::TriggerNotice& notice) {
    // Trigger notices reach a switched-off component too; an open box offers nothing more.
    if (!enabled() || isOpen || notice.otherInfo.tag != PickKey::kReachTag) return;
    inReach = true;
    SetShown(openText, true);
    SetShown(keyMissingText, false);
}

void OpenBoxScript::onTriggerExit(const engine::TriggerNotice& notice) {
    // Unlike entry, leaving is handled even when the box is open or the component is off, so
    // inReach cannot stay set after the player has gone.
    if (notice.otherInfo.tag != PickKey::kReachTag) return;
    inReach = false;
    SetShown(openText, false);
    SetShown(keyMissingText, false);
}

void OpenBoxScript::TryOpen(const engine::Ref<engine::Object>& heldObject) {
    if (!inReach || isOpen) return;
    if (!keyOBNeeded) {
        context().log().warning("OpenBoxScript: no key object is set for this box; it cannot be opened");
        return;
    }
    // A failed match leaves inReach and isOpen alone, so the player can try again without leaving
    // the volume first.
    if (!ItemMatch::ByReference(heldObject.get(), keyOBNeeded.get())) {
        SetShown(openText, false);
        SetShown(keyMissingText, true);
        return;
    }
    SetShown(keyOBNeeded, false);
    if (engine::AudioSource* sound = openSound.get()) sound->play();
    // Sound, animator and lid collider are each optional: the box counts as open even when none of
    // them is set.
    if (engine::Animator* box = boxOB.get()) {
        box->setBool(kOpenParameter, true);
        if (auto* lidCollider = box->object().get<engine::BoxCollider>()) lidCollider->setEnabled(false);
    }
    SetShown(openText, false);
    SetShown(keyMissingText, false);
    isOpen = true;
    setEnabled(false);
}

}  // namespace game
