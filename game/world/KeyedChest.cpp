/*
 * Opens the chest once for a held object of the right name, by setting an animator flag and
 * playing a sound. isOpen ends every later call before any message is sent.
 */
#include "game/world/KeyedChest.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "game/world/ItemMatch.h"

namespace game {

void KeyedChest::onStart() {
    if (!animator) animator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
}

void KeyedChest::TryOpen(engine::Object* heldObject, const ShowMessageDelegate& showMessage) {
    if (isOpen) return;
    if (ItemMatch::ByObjectName(heldObject, requiredKeyName)) {
        // Animator and sound are each optional; the chest counts as open even when both are
        // absent.
        if (engine::Animator* machine = animator.get()) machine->setBool(kOpenParameter, true);
        if (engine::AudioSource* sound = audioSource.get()) sound->play();
        isOpen = true;
        return;
    }
    if (showMessage) {
        showMessage(noKeyMessage);
    } else {
        context().log().info(noKeyMessage);
    }
}

}  // namespace game
