/*
 * Opens the locker for a held key with the right key name by swapping objects: the item inside
 * goes on, the locker goes off. Each call logs its outcome; a refusal also goes to the callback,
 * if there is one.
 */
#include "game/world/Locker.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "game/world/ItemMatch.h"

namespace game {

void Locker::TryOpen(engine::Object* heldObject, const ShowMessage& showMessage) {
    // Guards the name read in the log line; the match below makes its own check.
    const bool held = heldObject && heldObject->alive();
    context().log().info(std::string("TryOpen called! Held object: ") + (held ? heldObject->name() : std::string("none")));
    if (ItemMatch::ByKeyName(heldObject, requiredKeyName)) {
        context().log().info("Key is correct, opening locker!");
        if (engine::Object* item = itemInside.get()) item->setActive(true);
        object().setActive(false);
        return;
    }
    context().log().info("Key is missing or incorrect!");
    if (showMessage) showMessage(kNeedPrefix + requiredKeyName);
}

}  // namespace game
