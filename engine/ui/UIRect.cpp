/*
 * Computes rectangles by climbing from an object to its canvas or root and applying one placement
 * per level on the way back down. A placement holds the pivot in canvas units, the accumulated
 * scale, and a local box measured from the pivot; the scale factor turns it into pixels at the
 * end. Placements are worked out anew on each call, so results follow the current anchors, scales
 * and parents. Placing at a pixel solves the same equations backwards.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

namespace engine {

namespace layout {

namespace {
// With a parent box from (-200, -100) of size (400, 200), anchors both at 0.5, pivot 0.5, anchored
// position (10, 0) and size delta (100, 100), a0 and a1 are both (0, 0), the size is (100, 100),
// the pivot point (10, 0) and the new local minimum (-50, -50). Anchors at 0 and 1 would add the
// parent's full size to the delta.
Placement place(const Placement& parent, const UIRect& r, const Object& o) {
    const Vec2 a0 = parent.localMin + mul(r.anchorMin(), parent.localSize);
    const Vec2 a1 = parent.localMin + mul(r.anchorMax(), parent.localSize);
    const Vec2 size = (a1 - a0) + r.sizeDelta();
    const Vec2 pivotPoint = a0 + mul(a1 - a0, r.pivot()) + r.anchoredPosition();
    const Vec3 s = o.transform().localScale();
    Placement p;
    p.offset = parent.offset + mul(parent.scale, pivotPoint);
    p.scale = mul(parent.scale, {s.x, s.y});
    p.localMin = -mul(r.pivot(), size);
    p.localSize = size;
    return p;
}
}  // namespace

Placement placeIn(const Placement& parent, const UIRect* rect, const Object& object) {
    // Without a rectangle the object's own local scale is skipped as well.
    return rect ? place(parent, *rect, object) : parent;
}

Placement placeIn(const Placement& parent, const Object& object) { return placeIn(parent, object.get<UIRect>(), object); }

Placement placementOf(const Object& object) {
    // The climb ends here, and a UIRect on the canvas or root object itself has no effect on the
    // result.
    if (object.get<Canvas>() || !object.parent()) return whole(canvasSize(object.context()));
    return placeIn(placementOf(*object.parent()), object);
}

ScreenBox toScreen(const Placement& p, float s) {
    const Vec2 a = (p.offset + mul(p.scale, p.localMin)) * s;
    const Vec2 b = (p.offset + mul(p.scale, p.localMin + p.localSize)) * s;
    // A negative scale swaps the corners: at x scale -1, a box 50 wide centred on 100 yields a.x
    // 125 and b.x 75, so they are sorted again.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace layout

ScreenRect screenRectOf(const Object& object) {
    const layout::ScreenBox b = layout::toScreen(layout::placementOf(object), layout::scaleFactor(object.context()));
    return {b.min, b.max};
}

bool UIRect::accept(Vec2 v) const {
    if (layout::finite(v)) return true;
    context().log().warning("UIRect on '" + object().name() + "': non-finite value refused");
    return false;
}

void UIRect::setAnchorMin(Vec2 v) { if (accept(v)) anchorMin_ = v; }
void UIRect::setAnchorMax(Vec2 v) { if (accept(v)) anchorMax_ = v; }
void UIRect::setPivot(Vec2 v) { if (accept(v)) pivot_ = v; }
void UIRect::setAnchoredPosition(Vec2 v) { if (accept(v)) anchoredPosition_ = v; }
void UIRect::setSizeDelta(Vec2 v) { if (accept(v)) sizeDelta_ = v; }

void UIRect::setAnchors(Vec2 min, Vec2 max) {
    setAnchorMin(min);
    setAnchorMax(max);
}

void UIRect::stretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // The pivot can stay as it is: with no offset and no size delta, the rectangle's edges match
    // the parent's for any pivot, as long as the local scale is 1.
    anchoredPosition_ = {};
    sizeDelta_ = {};
}

Vec2 UIRect::size() const { return layout::placementOf(object()).localSize; }

ScreenRect UIRect::screenRect() const { return screenRectOf(object()); }

Vec2 UIRect::screenPivot() const {
    return layout::placementOf(object()).offset * layout::scaleFactor(context());
}

void UIRect::placeAtScreenPixel(Vec2 pixel) {
    if (!layout::finite(pixel)) {
        context().log().warning("UIRect on '" + object().name() + "': non-finite pixel refused");
        return;
    }
    if (object().get<Canvas>() || !object().parent()) {
        context().log().warning("UIRect on '" + object().name() + "': a canvas or root element cannot be placed");
        return;
    }
    const layout::Placement parent = layout::placementOf(*object().parent());
    // Both scales are divisors below.
    if (parent.scale.x == 0 || parent.scale.y == 0) {
        context().log().warning("UIRect on '" + object().name() + "': parent scaled to zero, cannot place");
        return;
    }
    const Vec2 canvasPoint = pixel / layout::scaleFactor(context());
    const Vec2 local = {(canvasPoint.x - parent.offset.x) / parent.scale.x, (canvasPoint.y - parent.offset.y) / parent.scale.y};
    const Vec2 a0 = parent.localMin + layout::mul(anchorMin_, parent.localSize);
    const Vec2 a1 = parent.localMin + layout::mul(anchorMax_, parent.localSize);
    // Subtracts the anchor reference point that place adds. With a parent offset of (400, 300),
    // parent scale 2, scale factor 1 and a reference point of (0, 0), pixel (500, 300) gives local
    // (50, 0), which becomes the anchored position. The element's own scale plays no part, since
    // it acts about the pivot.
    anchoredPosition_ = local - (a0 + layout::mul(a1 - a0, pivot_));
}

}  // namespace engine
