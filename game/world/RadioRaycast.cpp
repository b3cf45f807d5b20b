/*
 * Takes the radio component from the object in view and toggles it on a click, if it still exists.
 */
#include "game/world/RadioRaycast.h"

#include "engine/ui/Image.h"
#include "game/world/Radio.h"

namespace game {

void RadioRaycast::Remember(const engine::Object& object) { raycastedRadio = engine::Ref<game::Radio>(object.get<game::Radio>()); }

void RadioRaycast::Radio() {
    if (game::Radio* radio = raycastedRadio.get()) radio->ToggleRadio();
}

}  // namespace game
