#pragma once
// Engine-side layout arithmetic shared by the rectangle, the canvas and the controls.
#include "engine/core/Context.h"
#include "engine/core/Math.h"

namespace engine {
class UIRect;
}

namespace engine::layout {

/// Where an element's local rectangle sits on its canvas: canvas point = offset + scale * local point.
struct Placement {
    Vec2 offset;
    Vec2 scale{1, 1};
    Vec2 localMin;
    Vec2 localSize;
};

constexpr Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// The canvas scale factor and canvas size in reference units for the context's current screen.
float scaleFactor(Context& ctx);
Vec2 canvasSize(Context& ctx);
/// The placement of an object: the whole canvas for a canvas object or a root, else laid out through its parents.
Placement placementOf(const Object& object);
/// The placement of an object inside its parent's placement (the parent's own, for an object without a UIRect).
Placement placeIn(const Placement& parent, const Object& object);
/// The same with the object's rectangle already found (nullptr: none).
Placement placeIn(const Placement& parent, const UIRect* rect, const Object& object);
/// The whole canvas, for a screen of this canvas size.
inline Placement whole(Vec2 canvasSize) { return {{}, {1, 1}, {}, canvasSize}; }
/// The placement in screen pixels for the scale factor s.
struct ScreenBox {
    Vec2 min, max;
};
ScreenBox toScreen(const Placement& p, float s);

}  // namespace engine::layout
