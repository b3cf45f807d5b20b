#pragma once
// The interface facility: hit testing, touch dispatch (phase 6) and the selected element.
//
// Hit testing runs from the top canvas down: higher sorting order first, equal orders the later-made canvas
// first; inside a canvas the later element in depth-first hierarchy order is on top. The first shown touch
// target containing the point wins, even at alpha 0. Canvases that do not take touches, and elements under an
// opacity group that does not block touches, are passed over. The receiver of a touch is the hit element's
// object or its nearest ancestor with a live handler: a button, toggle, slider, on-screen stick, or a
// component whose receivesPointer() is true.
//
// Dispatch, per touch of this frame in list order: began -> pointer down to the receiver (and selection);
// moved -> slider drag and stick movement; ended -> pointer up to the receiver that got the down if it still
// exists and is shown, then a click when the touch ends over that same receiver and the control is
// interactable; canceled -> pointer up, no click. Pointer notices skip switched-off components.
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

class UserInterface : public System {
public:
    explicit UserInterface(Context& ctx) : System(ctx) {}

    /// The element hit at this screen pixel, or nullptr.
    Graphic* hitTest(Vec2 pixel) const;
    /// The object that would receive a touch at this pixel, or nullptr (nothing hit, or no handler).
    Object* receiverAt(Vec2 pixel) const;

    /// The context-wide selected control, or nullptr (also once it is dead).
    Selectable* selected() const { return selected_.get(); }
    /// nullptr clears the selection.
    void setSelected(Selectable* s);
    /// Engine-side: an opacity group on this object changed; the controls below refresh their state.
    void refreshControlsUnder(const Object& object);

    /// Live canvases from the top down (the hit-testing order).
    std::vector<Canvas*> canvasesTopDown() const;

    /// Engine-side registration of live canvases and controls.
    void join(Canvas* c);
    void leave(Canvas* c);
    void join(Selectable* s);
    void leave(Selectable* s);

    void interfaceDispatch() override;

private:
    struct Capture {
        int touchId;
        Ref<Object> receiver;
    };
    std::vector<Capture>::iterator capture(int touchId);
    void began(int touchId, Vec2 position);
    void moved(int touchId, Vec2 position);
    void ended(int touchId, Vec2 position, bool mayClick);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Capture> captures_;
    Ref<Selectable> selected_;
};

/// Active in the hierarchy with at least one canvas above (or on) it, every such canvas switched on.
bool isShownInInterface(const Object& object);
/// The product of the alphas of the switched-on opacity groups on the object and above it.
float groupAlpha(const Object& object);
/// No switched-on opacity group on the object or above it makes it non-interactable.
bool groupsAllowInteraction(const Object& object);
/// No switched-on opacity group on the object or above it lets touches through.
bool groupsBlockTouches(const Object& object);
/// The first text label on the element or among its children (depth-first), inactive ones included; or nullptr.
Text* firstText(const Object& element);
/// A live button, toggle, slider, stick or pointer-notice component on the object.
bool hasTouchHandler(const Object& object);

}  // namespace engine
