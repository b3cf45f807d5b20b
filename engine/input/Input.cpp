/*
 * Collects injected touch, key, mouse and button events and turns them once per frame into the
 * state that queries read. Injection appends to pending_ or stores a value; input() consumes these
 * in phase 3, updates the touch list, the held flags and the one-frame edges, and ends by
 * delivering the move vector to its bindings. Apart from merged moves, a touch, key or button
 * takes one step per frame, so a press and release injected together show up in successive frames
 * instead of cancelling out. Screen size and device presence take effect at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
InputEvent event(InputEvent::Kind kind, int id = 0, Vec2 value = {}, bool hasValue = true) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.value = value;
    e.hasValue = hasValue;
    return e;
}
InputEvent keyEvent(InputEvent::Kind kind, Key key) {
    InputEvent e = event(kind);
    e.key = key;
    return e;
}
InputEvent flagEvent(InputEvent::Kind kind, bool on) {
    InputEvent e = event(kind);
    e.flag = on;
    return e;
}
InputEvent buttonEvent(InputEvent::Kind kind, const std::string& name) {
    InputEvent e = event(kind);
    e.name = name;
    return e;
}
}  // namespace


const char* enumName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

const char* enumName(Key k) {
    // Indexed by the enum value, so the names must stand in the order of Key. The static_assert
    // catches a missing or extra name, but not two that are swapped.
    static constexpr const char* kNames[] = {
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
        "W", "X", "Y", "Z", "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
        "Digit9", "Space", "Enter", "Escape", "Tab", "Backspace", "LeftShift", "RightShift", "LeftControl",
        "RightControl", "LeftAlt", "RightAlt", "Up", "Down", "Left", "Right"};
    static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));
    const int i = static_cast<int>(k);
    return i >= 0 && i < static_cast<int>(Key::Count) ? kNames[i] : "?";
}

namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// What one event steps: a touch by id, a key, the mouse button or a named button.
std::pair<int, int> targetOf(int kindGroup, int id) { return {kindGroup, id}; }
}  // namespace

Input::Input(Context& ctx)
    : System(ctx), screenWidth_(ctx.options().screenWidth), screenHeight_(ctx.options().screenHeight) {
    if (screenWidth_ < 1 || screenHeight_ < 1) {
        ctx.log().warning(format("Input: screen size {0} x {1} refused; using 1920 x 1080", screenWidth_, screenHeight_));
        screenWidth_ = 1920;
        screenHeight_ = 1080;
    }
}

void Input::warnOnce(const std::string& text) const {
    if (warned_.insert(text).second) context().log().warning(text);
}

// ---- queries ----

const std::vector<Touch>& Input::touches() const {
    // With no holder the caller sees an empty list, though input() goes on updating touches_; a
    // touch already down becomes visible once there is a holder.
    return trackingHolders_ > 0 ? touches_ : noTouches_;
}

// The pointer goes into the list that input() erases from and appends to, so it must not be kept
// past the current frame.
const Touch* Input::touch(int id) const {
    for (const Touch& t : touches())
        if (t.id == id) return &t;
    return nullptr;
}

void Input::disableTouchTracking() {
    if (trackingHolders_ == 0) {
        context().log().warning("Input: touch tracking released more often than it was enabled");
        return;
    }
    --trackingHolders_;
}

// An absent keyboard hides the key state without clearing it: held_ is still updated, so a key
// held throughout reads as held again once the keyboard is back. An out-of-range key reads as
// false.
bool Input::keyHeld(Key k) const {
    const int i = static_cast<int>(k);
    return keyboardPresent_ && i >= 0 && i < kKeys && held_[i];
}

bool Input::keyWentDown(Key k) const {
    const int i = static_cast<int>(k);
    return keyboardPresent_ && i >= 0 && i < kKeys && wentDown_[i];
}

bool Input::keyWentUp(Key k) const {
    const int i = static_cast<int>(k);
    return keyboardPresent_ && i >= 0 && i < kKeys && wentUp_[i];
}

bool Input::anyKeyWentDown() const {
    if (!keyboardPresent_) return false;
    for (bool b : wentDown_)
        if (b) return true;
    return false;
}

bool Input::knownButton(const std::string& name) const {
    if (name == kInteract) return true;
    warnOnce("Input: unknown button '" + name + "'");
    return false;
}

bool Input::buttonWentDown(const std::string& name) const {
    if (!knownButton(name)) return false;
    // The named button and the E key are two sources of one button. Their edges are joined, so
    // pressing E while the button is already held reports another press.
    return interactWentDown_ || keyWentDown(Key::E);
}

bool Input::buttonHeld(const std::string& name) const {
    if (!knownButton(name)) return false;
    return interactHeld_ || keyHeld(Key::E);
}

void Input::setScreenSize(int width, int height) {
    // The width travels in the id and the height as a float in value.y, which inject() casts back;
    // that is exact up to 16777216. A refused size reaches tapped() too.
    tapped(event(InputEvent::Kind::ScreenSize, width, {0, static_cast<float>(height)}));
    if (width < 1 || height < 1) {
        context().log().warning(format("Input: screen size {0} x {1} refused", width, height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// ---- injection ----

void Input::beginTouch(int id, Vec2 pixel) {
    tapped(event(InputEvent::Kind::TouchBegin, id, pixel));
    pending_.push_back({EventKind::TouchBegin, id, pixel});
}
void Input::moveTouch(int id, Vec2 pixel) {
    tapped(event(InputEvent::Kind::TouchMove, id, pixel));
    pending_.push_back({EventKind::TouchMove, id, pixel});
}
void Input::endTouch(int id, std::optional<Vec2> pixel) {
    // The flag records whether a position was given, because the zero vector stored in its place
    // is also a valid pixel. inject() uses it to restore the missing value.
    tapped(event(InputEvent::Kind::TouchEnd, id, pixel.value_or(Vec2{}), pixel.has_value()));
    pending_.push_back({EventKind::TouchEnd, id, pixel});
}
void Input::cancelTouch(int id) {
    tapped(event(InputEvent::Kind::TouchCancel, id));
    pending_.push_back({EventKind::TouchCancel, id, std::nullopt});
}
void Input::keyDown(Key k) {
    tapped(keyEvent(InputEvent::Kind::KeyDown, k));
    pending_.push_back({EventKind::KeyDown, static_cast<int>(k), std::nullopt});
}
void Input::keyUp(Key k) {
    tapped(keyEvent(InputEvent::Kind::KeyUp, k));
    pending_.push_back({EventKind::KeyUp, static_cast<int>(k), std::nullopt});
}
void Input::mouseDown() {
    tapped(event(InputEvent::Kind::MouseDown));
    pending_.push_back({EventKind::MouseDown, 0, std::nullopt});
}
void Input::mouseUp() {
    tapped(event(InputEvent::Kind::MouseUp));
    pending_.push_back({EventKind::MouseUp, 0, std::nullopt});
}
void Input::setKeyboardPresent(bool on) {
    tapped(flagEvent(InputEvent::Kind::KeyboardPresent, on));
    keyboardPresent_ = on;
}
void Input::setMousePresent(bool on) {
    tapped(flagEvent(InputEvent::Kind::MousePresent, on));
    mousePresent_ = on;
}

void Input::moveMouse(Vec2 pixel) {
    tapped(event(InputEvent::Kind::MouseMove, 0, pixel));
    if (!finite(pixel)) {
        context().log().warning("Input: non-finite mouse position refused");
        return;
    }
    pendingMousePosition_ = pixel;
}

void Input::pressButton(const std::string& name) {
    tapped(buttonEvent(InputEvent::Kind::ButtonPress, name));
    if (knownButton(name)) pending_.push_back({EventKind::ButtonDown, 0, std::nullopt});
}

void Input::releaseButton(const std::string& name) {
    tapped(buttonEvent(InputEvent::Kind::ButtonRelease, name));
    if (knownButton(name)) pending_.push_back({EventKind::ButtonUp, 0, std::nullopt});
}

void Input::setMoveVector(Vec2 v) {
    tapped(event(InputEvent::Kind::MoveVector, 0, v));
    if (!finite(v)) {
        context().log().warning("Input: non-finite move vector refused");
        return;
    }
    // Kept until replaced: a vector set once goes on driving deliverMove() every frame until the
    // zero vector is injected.
    pendingMove_ = v;
}

void Input::setStickValue(Vec2 v) {
    if (!finite(v)) {
        context().log().warning("Input: non-finite stick value refused");
        return;
    }
    stick_ = Vec2::clampLength(v, 1.0f);
}

void Input::bindMove(Component* owner, std::function<void(Vec2)> fn) {
    if (!owner || !owner->alive() || !fn) {
        context().log().warning("Input: move binding without a live owner or callback refused");
        return;
    }
    moveBindings_.push_back({Ref<Component>(owner), std::move(fn), Vec2{}});
}

void Input::unbindMove(Component* owner) {
    // Cleared, not erased: a delivery pass may be walking the list by index.
    for (MoveBinding& b : moveBindings_)
        if (b.owner.get() == owner) b.owner.reset();
}

// ---- phase 3 ----

void Input::input() {
    // Drop the touches that showed their end last frame; the rest start the frame stationary.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // A touch that takes no step below stays Stationary with no delta. The removal above comes a
    // frame after the end was recorded, so queries had that frame to see it.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    // Edges last one frame: they are cleared here and set again only by a step below. The held
    // flags are left alone, as they change only on an event.
    wentDown_.fill(false);
    wentUp_.fill(false);
    mouseWentDown_ = false;
    interactWentDown_ = false;
    primaryWentDown_ = false;
    mousePosition_ = pendingMousePosition_;
    injectedMove_ = pendingMove_;

    // Each target takes one step per frame; a second step, and everything after it for that target, waits.
    std::set<std::pair<int, int>> stepped;
    // Once a target is blocked its remaining events wait behind the first deferred one, which
    // keeps their order. Down, up, down on one key in a single frame gives down now, up next frame
    // and down in the one after.
    std::set<std::pair<int, int>> blocked;
    std::map<int, Vec2> previous;
    // Positions at the start of the frame, from which deltas are measured. Merged moves from x 10
    // to 14 and then 20 give a delta of 10, not 6.
    for (const Touch& t : touches_) previous[t.id] = t.position;
    std::vector<Event> later;
    for (const Event& e : std::exchange(pending_, {})) {
        int group = 0;
        switch (e.kind) {
            case EventKind::TouchBegin: case EventKind::TouchMove: case EventKind::TouchEnd: case EventKind::TouchCancel:
                group = 0; break;
            case EventKind::KeyDown: case EventKind::KeyUp: group = 1; break;
            case EventKind::MouseDown: case EventKind::MouseUp: group = 2; break;
            case EventKind::ButtonDown: case EventKind::ButtonUp: group = 3; break;
        }
        // The group keeps equal ids apart: touch 0, key 0, the mouse and the named button all have
        // id 0 but step independently.
        const auto target = targetOf(group, e.id);
        if (blocked.count(target)) {
            later.push_back(e);
            continue;
        }
        if (group == 0) {
            Touch* t = nullptr;
            for (Touch& x : touches_)
                if (x.id == e.id) t = &x;
            if (e.pixel && !finite(*e.pixel)) {
                context().log().warning(format("Input: touch {0} at a non-finite position refused", e.id));
                continue;
            }
            // Several moves may share a frame because only the final position matters. A move
            // after a begin does not merge, as the Began phase would be lost before anyone could
            // read it.
            const bool mergeMove = e.kind == EventKind::TouchMove && t && t->phase == TouchPhase::Moved;
            if (stepped.count(target) && !mergeMove) {
                blocked.insert(target);
                later.push_back(e);
                continue;
            }
            if (e.kind == EventKind::TouchBegin) {
                if (t) {
                    context().log().warning(format("Input: touch {0} began while already down", e.id));
                    continue;
                }
                // A touch that has ended in this pass no longer counts as down, so a new finger
                // landing in the same frame is primary again; a second finger beside a held one is
                // not.
                const bool othersDown = std::any_of(touches_.begin(), touches_.end(), [](const Touch& x) {
                    return x.phase != TouchPhase::Ended && x.phase != TouchPhase::Canceled;
                });
                if (!othersDown) primaryWentDown_ = true;
                touches_.push_back({e.id, TouchPhase::Began, *e.pixel, {}, *e.pixel});
            } else {
                if (!t) {
                    context().log().warning(format("Input: no touch {0} is down", e.id));
                    continue;
                }
                // An end without a position and a cancel keep the last one, which gives a zero
                // delta.
                const Vec2 to = e.pixel ? *e.pixel : t->position;
                t->phase = e.kind == EventKind::TouchMove  ? TouchPhase::Moved
                           : e.kind == EventKind::TouchEnd ? TouchPhase::Ended
                                                           : TouchPhase::Canceled;
                t->position = to;
                t->delta = to - previous[e.id];
            }
            stepped.insert(target);
            continue;
        }
        // From here keys, the mouse and the named button share one path through pointers to their
        // flags. wentUp stays null for the latter two, which record no release edge.
        bool* held = nullptr;
        bool* went = nullptr;
        bool* wentUp = nullptr;
        const bool down = e.kind == EventKind::KeyDown || e.kind == EventKind::MouseDown || e.kind == EventKind::ButtonDown;
        if (group == 1) {
            if (e.id < 0 || e.id >= kKeys) continue;
            held = &held_[e.id];
            went = &wentDown_[e.id];
            wentUp = &wentUp_[e.id];
        } else if (group == 2) {
            held = &mouseHeld_;
            went = &mouseWentDown_;
        } else {
            held = &interactHeld_;
            went = &interactWentDown_;
        }
        // Tested before the one-step rule, so a repeated down is dropped at once and does not
        // block the events after it.
        if (*held == down) continue;  // a repeat of the state it is in
        if (stepped.count(target)) {
            blocked.insert(target);
            later.push_back(e);
            continue;
        }
        *held = down;
        if (down) *went = true;
        else if (wentUp) *wentUp = true;
        stepped.insert(target);
    }
    // Events injected during this pass (none are expected) go after the deferred ones.
    later.insert(later.end(), pending_.begin(), pending_.end());
    pending_ = std::move(later);

    deliverMove();
}

// Opposite keys cancel out. Two perpendicular keys would give (1, 1) with length 1.41, so a
// diagonal is scaled to about (0.71, 0.71) and moves no faster than a straight line.
Vec2 Input::keyMove() const {
    Vec2 v{(keyHeld(Key::D) ? 1.0f : 0.0f) - (keyHeld(Key::A) ? 1.0f : 0.0f),
           (keyHeld(Key::W) ? 1.0f : 0.0f) - (keyHeld(Key::S) ? 1.0f : 0.0f)};
    if (v.x != 0 && v.y != 0) v = v.normalised();
    return v;
}

void Input::deliverMove() {
    // The first non-zero source wins and sources are never added: the injected vector, then the
    // stick, then the keys.
    if (injectedMove_ != Vec2{}) move_ = injectedMove_;
    else if (stick_ != Vec2{}) move_ = stick_;
    else move_ = keyMove();

    std::erase_if(moveBindings_, [](const MoveBinding& b) { return !b.owner.get(); });
    // Bindings made by a callback wait for the next frame.
    const size_t n = moveBindings_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = moveBindings_[i].owner.get();
        // Callbacks hear changes only, including the return to zero. An inactive owner is skipped
        // without updating delivered, so once active again it hears the current vector if that
        // differs from its last one.
        if (!c || !c->object().activeInHierarchy() || moveBindings_[i].delivered == move_) continue;
        moveBindings_[i].delivered = move_;
        // Copied because the callback may bind another move, and a reallocation of the vector
        // would destroy the function while it runs.
        auto fn = moveBindings_[i].fn;
        fn(move_);
    }
}

void Input::hashState(uint64_t& hash) const {
    auto mix = [&hash](uint64_t v) {
        hash ^= v;
        hash *= 0x100000001b3ull;
    };
    auto mixf = [&mix](float f) { mix(std::bit_cast<uint32_t>(f)); };
    mixf(move_.x);
    mixf(move_.y);
    // Reads touches_ directly, so the result does not depend on whether anyone tracks touches. Key
    // and button flags and touch deltas are left out, though keys can still count through move_.
    for (const Touch& t : touches_) {
        mix(static_cast<uint64_t>(static_cast<int64_t>(t.id)));
        mix(static_cast<uint64_t>(t.phase));
        mixf(t.position.x);
        mixf(t.position.y);
    }
}

}  // namespace engine

namespace engine {

const char* enumName(InputEvent::Kind k) {
    using K = InputEvent::Kind;
    switch (k) {
        case K::TouchBegin: return "TouchBegin";
        case K::TouchMove: return "TouchMove";
        case K::TouchEnd: return "TouchEnd";
        case K::TouchCancel: return "TouchCancel";
        case K::KeyDown: return "KeyDown";
        case K::KeyUp: return "KeyUp";
        case K::MouseDown: return "MouseDown";
        case K::MouseUp: return "MouseUp";
        case K::MouseMove: return "MouseMove";
        case K::ButtonPress: return "ButtonPress";
        case K::ButtonRelease: return "ButtonRelease";
        case K::MoveVector: return "MoveVector";
        case K::ScreenSize: return "ScreenSize";
        case K::KeyboardPresent: return "KeyboardPresent";
        case K::MousePresent: return "MousePresent";
    }
    return "?";
}

// Sends the event through the public method for its kind, so it gets the same checks and queueing
// as a direct call and reaches tapped() as well.
void Input::inject(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::TouchBegin: beginTouch(e.id, e.value); break;
        case K::TouchMove: moveTouch(e.id, e.value); break;
        case K::TouchEnd: endTouch(e.id, e.hasValue ? std::optional<Vec2>(e.value) : std::nullopt); break;
        case K::TouchCancel: cancelTouch(e.id); break;
        case K::KeyDown: keyDown(e.key); break;
        case K::KeyUp: keyUp(e.key); break;
        case K::MouseDown: mouseDown(); break;
        case K::MouseUp: mouseUp(); break;
        case K::MouseMove: moveMouse(e.value); break;
        case K::ButtonPress: pressButton(e.name); break;
        case K::ButtonRelease: releaseButton(e.name); break;
        case K::MoveVector: setMoveVector(e.value); break;
        case K::ScreenSize: setScreenSize(e.id, static_cast<int>(e.value.y)); break;
        case K::KeyboardPresent: setKeyboardPresent(e.flag); break;
        case K::MousePresent: setMousePresent(e.flag); break;
    }
}

}  // namespace engine
