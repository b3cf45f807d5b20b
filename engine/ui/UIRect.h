#pragma once
// The rectangle of an interface element, laid out against its parent's by anchors (reference units).
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

/// An axis-aligned rectangle in screen pixels from the bottom-left corner, y up.
struct ScreenRect {
    Vec2 min;
    Vec2 max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    /// Edges included.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const ScreenRect&) const = default;
};

/// The layout of one element. The parent rectangle is the parent object's (the whole canvas for a child of the
/// canvas object; an object without a UIRect passes its parent's through). The anchors are fractions of the
/// parent rectangle; the pivot a fraction of this one; the anchored position places the pivot relative to the
/// anchors' reference point; the size is the anchors' span plus the size delta. The object's local x/y scale
/// scales the rectangle about its pivot, and with it the children. Rotation is not laid out.
class UIRect final : public Component {
public:
    /// One address for the name, so the interface tells its own components apart without a cast.
    static constexpr char kClassName[] = "UIRect";
    const char* className() const override { return kClassName; }

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    /// Non-finite values are refused with a warning.
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    /// Anchors at 0 and 1 with no size delta and no offset: the parent's whole rectangle.
    void stretchToParent();

    /// Size in the element's own reference units (before scale).
    Vec2 size() const;
    /// The rectangle in screen pixels.
    ScreenRect screenRect() const;
    /// The pivot in screen pixels.
    Vec2 screenPivot() const;
    /// Moves the anchored position so that the pivot lands on this screen pixel. Non-finite: warning.
    void placeAtScreenPixel(Vec2 pixel);

private:
    bool accept(Vec2 v) const;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
};

/// Adds a UIRect to an object that has none: every element, control and stick has a rectangle.
inline void requireRect(Object& o) {
    if (!o.get<UIRect>()) o.add<UIRect>();
}

/// The rectangle of any object under a canvas in screen pixels (its UIRect's, else its parent's).
ScreenRect screenRectOf(const Object& object);

}  // namespace engine
