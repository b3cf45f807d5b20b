/*
 * Derives the interface scale and the canvas size from the screen size that Input reports, and
 * keeps each canvas registered with UserInterface while it is enabled. The free functions in the
 * layout namespace do the arithmetic, and the canvas methods forward to them.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UserInterface.h"

namespace engine {

float canvasScaleFactor(int screenWidth, int screenHeight) {
    if (screenWidth < 1 || screenHeight < 1) return 1;
    // Geometric mean of the two ratios: 960 x 540 gives sqrt(0.5 * 0.5) = 0.5. A 1080 x 1920
    // screen gives 1, so its canvas measures 1080 x 1920 units.
    return std::sqrt((static_cast<float>(screenWidth) / Canvas::kReferenceWidth) *
                     (static_cast<float>(screenHeight) / Canvas::kReferenceHeight));
}

float Canvas::scaleFactor() const { return layout::scaleFactor(context()); }

Vec2 Canvas::size() const { return layout::canvasSize(context()); }

bool Canvas::shown() const { return isLive() && isShownInInterface(object()); }

void Canvas::onEnable() {
    context().system<Input>();
    context().system<UserInterface>().join(this);
}

void Canvas::onDisable() { context().system<UserInterface>().leave(this); }

void Canvas::onRelease() {
    // Looked up with a null check, because release must also work when there is no interface
    // system.
    if (auto* ui = context().findSystem<UserInterface>()) ui->leave(this);
}

namespace layout {

float scaleFactor(Context& ctx) {
    const Input& in = ctx.system<Input>();
    return canvasScaleFactor(in.screenWidth(), in.screenHeight());
}

Vec2 canvasSize(Context& ctx) {
    const Input& in = ctx.system<Input>();
    const float s = canvasScaleFactor(in.screenWidth(), in.screenHeight());
    return {static_cast<float>(in.screenWidth()) / s, static_cast<float>(in.screenHeight()) / s};
}

}  // namespace layout
}  // namespace engine
