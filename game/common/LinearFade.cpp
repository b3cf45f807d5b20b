#include "game/common/LinearFade.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace game {

void SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::Colour c = graphic->colour();
    c.a = alpha;
    graphic->setColour(c);
}

float FrameDelta(const engine::Context& ctx, FadeClock clock) {
    return clock == FadeClock::Real ? ctx.realDeltaTime() : ctx.deltaTime();
}

engine::Task LinearFade(engine::Context& ctx, FadeClock clock, float duration, std::function<void(float)> write) {
    float elapsed = 0;
    // Written so that a NaN duration ends at once instead of writing NaN.
    while (elapsed < duration) {
        elapsed += FrameDelta(ctx, clock);
        write(std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await engine::nextFrame();
    }
    write(1);
}

}  // namespace game
