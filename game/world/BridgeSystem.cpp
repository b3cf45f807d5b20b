/*
 * Works as a one-way switch: TryActivate either shows the message and changes nothing, or consumes
 * the item, sets the flag and starts sound and animation. A missing sound or animator skips only
 * its own effect; the mechanism still retires.
 */
#include "game/world/BridgeSystem.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "game/world/ItemMatch.h"

namespace game {

void BridgeSystem::onCreate() {
    if (!animator) animator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
}

void BridgeSystem::TryActivate(engine::Object* heldItem, const ShowMessage& showMessage) {
    if (hasActivated) return;
    if (!ItemMatch::ByDisplayName(heldItem, requiredItemName)) {
        if (showMessage) showMessage(kNeedWheelMessage);
        return;
    }
    // Used up where it is held: the hub counts a destroyed item as none.
    context().destroy(heldItem);
    hasActivated = true;
    engine::AudioSource* sound = audioSource.get();
    if (sound && bridgeSound) sound->playOneShot(bridgeSound);
    // The last 0 starts the state from its beginning.
    if (engine::Animator* machine = animator.get()) machine->play(animationName, 0, 0);
    object().setTag(kRetiredTag);
    setEnabled(false);
}

}  // namespace game
