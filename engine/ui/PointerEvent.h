#pragma once
// The payload of the pointer-down and pointer-up notices (Component::onPointerDown/onPointerUp).
#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    int touchId = 0;
    /// Pixels from the bottom-left corner of the screen.
    Vec2 position;
};

}  // namespace engine
