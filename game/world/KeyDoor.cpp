/*
 * Opens the door through the inherited Open when the held object's name matches, and otherwise
 * sends the refusal to the callback or, without one, to the log.
 */
#include "game/world/KeyDoor.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "game/world/ItemMatch.h"

namespace game {

void KeyDoor::TryOpen(engine::Object* heldObject, const ShowMessageDelegate& showMessage) {
    if (isOpen) return;
    if (ItemMatch::ByObjectName(heldObject, requiredKeyName)) {
        Open();
        return;
    }
    if (showMessage) {
        showMessage(noKeyMessage);
    } else {
        context().log().info(noKeyMessage);
    }
}

}  // namespace game
