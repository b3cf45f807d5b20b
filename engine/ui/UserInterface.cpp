/*
 * Routes each touch of the frame to an object in the interface. A touch that begins is hit tested,
 * sets the selection and is recorded as a capture; later moves and the end go to the captured
 * receiver, wherever the finger is by then. A click also needs a second hit test at the end
 * position. Handlers may destroy or change objects, so dispatch works on snapshots of references
 * and resolves each one just before use. Hit testing lays elements out on the way down the tree,
 * with the same placement step that single-rectangle queries use.
 */
#include "engine/ui/UserInterface.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchStick.h"

namespace engine {

// ---- element queries ----

namespace {
// The live components of a final interface class on one object, found by class-name address (no cast).
template <class T, class Fn>
void forEachOn(const Object& o, Fn fn) {
    // Compares pointers, not characters. A match means the component returned T's own array, which
    // is what justifies the static_cast.
    for (const auto& c : o.components())
        if (c->alive() && c->className() == T::kClassName) fn(*static_cast<const T*>(c.get()));
}

template <class Fn>
void forEachGroupAbove(const Object& object, Fn fn) {
    // Starts at the object itself and goes on to the root, through nested canvases too.
    for (const Object* o = &object; o; o = o->parent())
        forEachOn<CanvasGroup>(*o, [&fn](const CanvasGroup& g) {
            if (g.enabled()) fn(g);
        });
}
}  // namespace

bool isShownInInterface(const Object& object) {
    if (!object.alive() || !object.activeInHierarchy()) return false;
    bool underCanvas = false;
    bool hidden = false;
    // Climbs past the nearest canvas, because a switched-off outer canvas also hides what is
    // inside an inner one. The first one found switched off ends the climb.
    for (const Object* o = &object; o && !hidden; o = o->parent())
        forEachOn<Canvas>(*o, [&](const Canvas& c) {
            underCanvas = true;
            hidden = hidden || !c.enabled();
        });
    return underCanvas && !hidden;
}

namespace {

bool isHandler(Component& c) {
    if (!c.isLive()) return false;
    // Controls and sticks count by their type, so they need not report receivesPointer().
    return c.receivesPointer() || dynamic_cast<Selectable*>(&c) || dynamic_cast<TouchStick*>(&c);
}

// One pre-order walk of a canvas's elements, laying out on the way down. Later in the walk is on top, so the
// last touch target containing the point wins. A nested canvas keeps its own elements; a group that lets
// touches through takes its whole subtree out.
struct HitWalk {
    Vec2 canvasPoint;  // the pixel in reference units
    Graphic* hit = nullptr;

    // The root is the canvas object, whose placement arrives ready-made, so its own UIRect is not
    // applied, as in placementOf. Of two overlapping siblings the later one wins, even over the
    // children of the earlier one, since those are visited first.
    void visit(const Object& o, const layout::Placement& parentPlacement, bool isRoot) {
        if (!o.activeInHierarchy()) return;
        // One pass over the components, told apart by their class-name address: this walk is the hot path of
        // every touch, and a failed dynamic_cast costs more than the whole layout.
        const UIRect* rect = nullptr;
        bool hasGraphic = false;
        for (const auto& c : o.components()) {
            if (!c->alive()) continue;
            const char* kind = c->className();
            // Leaves the whole visit, children included. hitTest walks the nested canvas
            // separately as a root of its own, in its own sorting position.
            if (kind == Canvas::kClassName && !isRoot) return;
            if (kind == CanvasGroup::kClassName) {
                const auto* g = static_cast<const CanvasGroup*>(c.get());
                // Returning before the children are visited is what removes the subtree. A
                // switched-off group has no effect.
                if (g->enabled() && !g->blocksTouches()) return;
            } else if (kind == UIRect::kClassName) {
                if (!rect) rect = static_cast<const UIRect*>(c.get());
            } else if (kind == Image::kClassName || kind == Text::kClassName) {
                hasGraphic = true;
            }
        }
        const layout::Placement p = isRoot ? parentPlacement : layout::placeIn(parentPlacement, rect, o);
        if (hasGraphic) {
            // Scale 1 keeps the box in reference units to match canvasPoint: the pixel is divided
            // once in hitTest instead of every box being multiplied.
            const layout::ScreenBox box = layout::toScreen(p, 1);
            if (canvasPoint.x >= box.min.x && canvasPoint.x <= box.max.x && canvasPoint.y >= box.min.y &&
                canvasPoint.y <= box.max.y)
                for (const auto& c : o.components()) {
                    const char* kind = c->className();
                    if (kind != Image::kClassName && kind != Text::kClassName) continue;
                    auto* g = static_cast<Graphic*>(c.get());
                    // Each match overwrites the previous one, so the last graphic on an object
                    // wins. Liveness is tested again because this loop runs over all components,
                    // including dead ones the first pass skipped.
                    if (g->alive() && g->touchTarget() && g->isLive()) hit = g;
                }
        }
        // Children are visited even when the point misses this element, so a child that sticks out
        // of its parent can still be hit.
        for (const Object* child : o.children()) visit(*child, p, false);
    }
};

// References to the components alive now. A handler may add or remove components, which would
// upset a loop over the object's own list; those added meanwhile do not get the current event.
std::vector<Ref<Component>> snapshot(const Object& o) {
    std::vector<Ref<Component>> out;
    for (const auto& c : o.components())
        if (c->alive()) out.push_back(c->ref());
    return out;
}
}  // namespace

float groupAlpha(const Object& object) {
    float a = 1;
    forEachGroupAbove(object, [&a](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool groupsAllowInteraction(const Object& object) {
    bool ok = true;
    forEachGroupAbove(object, [&ok](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool groupsBlockTouches(const Object& object) {
    bool ok = true;
    forEachGroupAbove(object, [&ok](const CanvasGroup& g) { ok = ok && g.blocksTouches(); });
    return ok;
}

Text* firstText(const Object& element) { return element.getInChildren<Text>(true); }

bool hasTouchHandler(const Object& object) {
    for (const auto& c : object.components())
        if (c->alive() && isHandler(*c)) return true;
    return false;
}

// ---- selection and state ----

void UserInterface::setSelected(Selectable* s) {
    Selectable* old = selected_.get();
    // Stored before the refreshes, so a control that asks for the selection while refreshing sees
    // the new one. Selecting the same control again refreshes it once.
    selected_ = Ref<Selectable>(s);
    if (old && old != s) old->refreshState();
    if (s) s->refreshState();
}

void UserInterface::refreshControlsUnder(const Object& object) {
    // Loops over a copy, so a control joining or leaving during a refresh cannot invalidate the
    // iteration.
    for (const Ref<Selectable>& r : std::vector<Ref<Selectable>>(selectables_))
        if (Selectable* s = r.get(); s && s->object().isSelfOrDescendantOf(&object)) s->refreshState();
}

// ---- registration ----

void UserInterface::join(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(Ref<Canvas>(c));
}

void UserInterface::leave(Canvas* c) {
    // Entries whose canvas has died are dropped along with the one leaving.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r == c; });
}

void UserInterface::join(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end())
        selectables_.push_back(Ref<Selectable>(s));
}

void UserInterface::leave(Selectable* s) {
    std::erase_if(selectables_, [s](const Ref<Selectable>& r) { return !r || r == s; });
}

// ---- hit testing ----

std::vector<Canvas*> UserInterface::canvasesTopDown() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.get(); c && c->isLive()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // If A has order 5 and B and then C are made with order 0, the result is A, C, B.
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() > b->sortingOrder();
        return a->creationIndex() > b->creationIndex();
    });
    return out;
}

Graphic* UserInterface::hitTest(Vec2 pixel) const {
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return nullptr;
    const float s = layout::scaleFactor(context());
    const layout::Placement whole = layout::whole(layout::canvasSize(context()));
    for (Canvas* canvas : canvasesTopDown()) {
        if (!canvas->takesTouches() || !canvas->shown()) continue;
        const Object* above = canvas->object().parent();
        // The walk starts at the canvas object and cannot see groups above it, so those are
        // checked here.
        if (above && !groupsBlockTouches(*above)) continue;
        HitWalk walk{pixel / s};
        walk.visit(canvas->object(), whole, true);
        // A canvas without a hit lets the touch fall through to the next one below.
        if (walk.hit) return walk.hit;
    }
    return nullptr;
}

Object* UserInterface::receiverAt(Vec2 pixel) const {
    Graphic* hit = hitTest(pixel);
    // Only the topmost hit is followed upwards. A touch target with no handler on it or above it
    // therefore shields what lies beneath, and the result is nullptr.
    for (Object* o = hit ? &hit->object() : nullptr; o; o = o->parent())
        if (hasTouchHandler(*o)) return o;
    return nullptr;
}

// ---- dispatch ----

void UserInterface::interfaceDispatch() {
    const std::vector<Touch> touches = context().system<Input>().allTouches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: began(t.id, t.position); break;
            case TouchPhase::Moved: moved(t.id, t.position); break;
            case TouchPhase::Ended: ended(t.id, t.position, true); break;
            case TouchPhase::Canceled: ended(t.id, t.position, false); break;
            case TouchPhase::Stationary: break;
        }
    }
    // Captures of touches that are gone (the input list never skips an end, but a context may be stepped oddly).
    std::erase_if(captures_, [&touches](const Capture& c) {
        return std::none_of(touches.begin(), touches.end(), [&c](const Touch& t) { return t.id == c.touchId; });
    });
}

void UserInterface::began(int touchId, Vec2 position) {
    Object* receiver = receiverAt(position);
    Selectable* control = receiver ? receiver->get<Selectable>() : nullptr;
    // A touch on empty space, or on anything but an interactable control, clears the selection.
    setSelected(control && control->isLive() && control->effectivelyInteractable() ? control : nullptr);
    if (!receiver) return;
    // Recorded before the handlers run, so the capture exists whatever they do. The receiver is
    // kept as a reference because it may die before the touch ends.
    captures_.push_back({touchId, receiver->ref()});
    const PointerEvent e{touchId, position};
    for (const Ref<Component>& r : snapshot(*receiver)) {
        Component* c = r.get();
        if (!c || !c->isLive()) continue;
        // The first matching kind decides: a control gets pointerDown and no onPointerDown, even
        // if it also reports receivesPointer().
        if (auto* s = dynamic_cast<Selectable*>(c)) s->pointerDown(e);
        else if (auto* stick = dynamic_cast<TouchStick*>(c)) stick->capture(e);
        else if (c->receivesPointer()) c->onPointerDown(e);
    }
}

std::vector<UserInterface::Capture>::iterator UserInterface::capture(int touchId) {
    return std::find_if(captures_.begin(), captures_.end(), [touchId](const Capture& c) { return c.touchId == touchId; });
}

void UserInterface::moved(int touchId, Vec2 position) {
    auto it = capture(touchId);
    if (it == captures_.end()) return;
    Object* receiver = it->receiver.get();
    // The move is dropped but the capture stays, so dragging resumes if the element is shown
    // again, and the end still reaches it.
    if (!receiver || !isShownInInterface(*receiver)) return;
    const PointerEvent e{touchId, position};
    for (const Ref<Component>& r : snapshot(*receiver)) {
        Component* c = r.get();
        if (!c || !c->isLive()) continue;
        if (auto* s = dynamic_cast<Selectable*>(c)) s->pointerDrag(e);
        else if (auto* stick = dynamic_cast<TouchStick*>(c)) stick->drag(e);
    }
}

void UserInterface::ended(int touchId, Vec2 position, bool mayClick) {
    auto it = capture(touchId);
    if (it == captures_.end()) return;
    // Copied first, because erase invalidates the iterator. Erasing before any handler runs means
    // the touch is already forgotten if a handler causes further dispatch work.
    const Ref<Object> receiverRef = it->receiver;
    captures_.erase(it);
    Object* receiver = receiverRef.get();
    if (!receiver) return;
    const bool shown = isShownInInterface(*receiver);
    const PointerEvent e{touchId, position};
    const std::vector<Ref<Component>> comps = snapshot(*receiver);
    // Presses and the stick let go whether or not the element is still shown.
    for (const Ref<Component>& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (auto* s = dynamic_cast<Selectable*>(c)) s->pointerUp(e);
        else if (auto* stick = dynamic_cast<TouchStick*>(c)) stick->release(touchId);
        else if (shown && c->isLive() && c->receivesPointer()) c->onPointerUp(e);
    }
    // Everything is checked afresh, since the handlers above may have destroyed, hidden or covered
    // the receiver. The reference is tested before the raw pointer is used. A press on a button
    // that slides off and ends elsewhere gets its pointer up but no click; sliding back before
    // lifting gives the click.
    if (!mayClick || !receiverRef || !isShownInInterface(*receiver) || receiverAt(position) != receiver) return;
    for (const Ref<Component>& r : comps) {
        // A component destroyed since the snapshot resolves to null, and dynamic_cast passes null
        // through. Interactability is read for each control in turn, so one click can disable the
        // next.
        auto* s = dynamic_cast<Selectable*>(r.get());
        if (s && s->isLive() && s->effectivelyInteractable()) s->click();
    }
}

}  // namespace engine
