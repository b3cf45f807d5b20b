/*
 * Turns the transform each frame by one signed step on the flagged axes: at speed 100 and a 0.02 s
 * frame, 2 degrees.
 */
#include "game/frontend/MenuFan.h"

#include "engine/core/Context.h"

namespace game {

void MenuFan::onUpdate() {
    const float step = speed * context().deltaTime() * (reverse ? -1.0f : 1.0f);
    transform().rotate({rotateX ? step : 0, rotateY ? step : 0, rotateZ ? step : 0});
}

}  // namespace game
