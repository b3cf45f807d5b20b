/*
 * Writes two global rendering settings once, at creation, and does no work per frame.
 */
#include "game/frontend/FPSLimiter.h"

#include "engine/core/Context.h"
#include "engine/render/Rendering.h"

namespace game {

void FPSLimiter::onCreate() {
    auto& rendering = context().system<engine::Rendering>();
    rendering.setVSyncCount(0);
    rendering.setTargetFrameRate(kTargetFrameRate);
}

}  // namespace game
