/*
 * Marks the item collected before switching it off, so deactivation handlers see the flag.
 */
#include "game/world/InteractableItem.h"

namespace game {

void InteractableItem::Collect() {
    isCollected = true;
    object().setActive(false);
}

}  // namespace game
