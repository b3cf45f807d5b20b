/*
 * Keeps the door handed to Remember and toggles it on a press.
 */
#include "game/world/DoorRaycast.h"

#include "engine/ui/Image.h"
#include "game/world/Door.h"

namespace game {

// Inside this class plain Door names the member function, so the type is written game::Door.
void DoorRaycast::Remember(const engine::Object& object) { raycastedDoor = engine::Ref<game::Door>(object.get<game::Door>()); }

void DoorRaycast::Door() {
    if (game::Door* door = raycastedDoor.get()) door->PlayAnimationDoor(game::Door::DoorOpener::Player);
}

}  // namespace game
