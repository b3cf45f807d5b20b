#pragma once
// Showing and hiding scene objects named by weak handles.
#include "engine/core/Object.h"

namespace game {

/// Switches the object on or off; nothing when it is gone or unset.
inline void SetShown(const engine::Ref<engine::Object>& object, bool on) {
    if (engine::Object* o = object.get()) o->setActive(on);
}

}  // namespace game
