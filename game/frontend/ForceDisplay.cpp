/*
 * Sets up the displays once, at start, by numbers that count from 1.
 */
#include "game/frontend/ForceDisplay.h"

#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"

namespace game {

void ForceDisplay::onStart() {
    auto& rendering = context().system<engine::Rendering>();
    const int displays = rendering.displayCount();
    // One display runs only this call, two or more run both, none runs neither.
    if (displays >= 1) rendering.activateDisplay(1);
    if (displays >= 2) rendering.activateDisplay(2);
    if (engine::Camera* camera = rendering.mainCamera()) camera->setTargetDisplay(1);
}

}  // namespace game
