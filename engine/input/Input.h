#pragma once
// Touches, keyboard, mouse, the move action and named buttons, sampled once per frame in phase 3.
//
// Everything reaches the model through the injection calls below (tests and the window backend). Input
// injected before frame N's phase 3 shows in phase 3 of frame N and stays the same for the whole frame.
// Each touch, key or button takes at most one step per frame: an event that would take a second step in
// the same frame (a touch ending in the frame it began, a key released in the frame it went down) waits
// for the next frame, in order; consecutive moves of one touch merge into one.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* enumName(TouchPhase p);

/// One finger on the screen. Positions are pixels from the bottom-left corner, y up.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    /// Movement since the previous frame; 0 in the frame the touch began.
    Vec2 delta;
    Vec2 startPosition;
};

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    Count
};
const char* enumName(Key k);

/// One call of the injection interface below, as a recording of a run keeps it.
struct InputEvent {
    enum class Kind {
        TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove,
        ButtonPress, ButtonRelease, MoveVector, ScreenSize, KeyboardPresent, MousePresent
    };
    Kind kind = Kind::TouchBegin;
    /// Touch id; screen width for ScreenSize.
    int id = 0;
    /// Pixel (touches, mouse), move vector, or (0, height) for ScreenSize.
    Vec2 value;
    /// TouchEnd without a pixel ends where the touch last was.
    bool hasValue = true;
    Key key = Key::A;
    /// Named buttons.
    std::string name;
    /// KeyboardPresent, MousePresent.
    bool flag = false;
};
const char* enumName(InputEvent::Kind k);

/// The input facility. Get it with ctx.system<Input>().
class Input : public System {
public:
    /// The named button the game polls; the E key feeds it too while a keyboard is present.
    static constexpr const char* kInteract = "Interact";

    explicit Input(Context& ctx);

    // ---- touches ----
    /// The active touches in order of start, oldest first; empty while touch tracking is off. A touch shows
    /// Ended or Canceled in the frame it ends and is gone the frame after.
    const std::vector<Touch>& touches() const;
    int touchCount() const { return static_cast<int>(touches().size()); }
    /// The touch with this id in this frame's list, or nullptr (also while tracking is off).
    const Touch* touch(int id) const;
    /// Every touch of this frame whatever the tracking switch says: the interface reads this list.
    const std::vector<Touch>& allTouches() const { return touches_; }
    /// Counted switch: the list reads empty while no holder has it on. A touch already down appears, with
    /// its original start position, as soon as tracking comes on.
    void enableTouchTracking() { ++trackingHolders_; }
    /// One release per enable; an unmatched release logs a warning and does nothing.
    void disableTouchTracking();
    bool touchTracking() const { return trackingHolders_ > 0; }
    /// True in a frame in which a touch began while no other touch was down.
    bool primaryTouchWentDown() const { return primaryWentDown_; }

    // ---- move action (x sideways, y forward) ----
    /// Calls fn with the new value in phase 3 of every frame in which the value differs from the one last
    /// delivered to this binding (starting from (0, 0)). Runs on a switched-off owner; skipped while the
    /// owner's object is inactive; dropped once the owner is dead. A null owner is refused with a warning.
    void bindMove(Component* owner, std::function<void(Vec2)> fn);
    /// Removes every move binding of this owner.
    void unbindMove(Component* owner);
    /// This frame's value: the first non-zero of the injected vector, the on-screen stick and the W, A, S, D
    /// keys (normalised on diagonals); else (0, 0).
    Vec2 moveValue() const { return move_; }

    // ---- keyboard, mouse, named buttons (absent devices report nothing) ----
    bool keyboardPresent() const { return keyboardPresent_; }
    bool keyHeld(Key k) const;
    bool keyWentDown(Key k) const;
    bool keyWentUp(Key k) const;
    bool anyKeyWentDown() const;
    bool mousePresent() const { return mousePresent_; }
    bool mouseLeftWentDown() const { return mousePresent_ && mouseWentDown_; }
    bool mouseLeftHeld() const { return mousePresent_ && mouseHeld_; }
    /// Pixels from the bottom-left corner.
    Vec2 mousePosition() const { return mousePresent_ ? mousePosition_ : Vec2{}; }
    /// Named buttons; an unknown name logs one warning and reads false.
    bool buttonWentDown(const std::string& name) const;
    bool buttonHeld(const std::string& name) const;

    // ---- screen ----
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    /// The window backend reports a resize; sizes below 1 pixel are refused with a warning. Applies at once.
    void setScreenSize(int width, int height);

    // ---- injection (tests, window backend): applied in the next phase 3 ----
    /// A non-finite position, an id already down (begin) or not down (move, end, cancel) logs a warning
    /// when the event is applied and the event is dropped.
    void beginTouch(int id, Vec2 pixel);
    void moveTouch(int id, Vec2 pixel);
    /// Ends at the given pixel, or where the touch last was.
    void endTouch(int id, std::optional<Vec2> pixel = std::nullopt);
    void cancelTouch(int id);
    void keyDown(Key k);
    void keyUp(Key k);
    void mouseDown();
    void mouseUp();
    /// Non-finite positions are refused with a warning.
    void moveMouse(Vec2 pixel);
    /// An unknown name logs a warning and does nothing.
    void pressButton(const std::string& name);
    void releaseButton(const std::string& name);
    /// Stays until set again; (0, 0) hands the move action back to the stick and keys. Non-finite: warning.
    void setMoveVector(Vec2 v);
    /// Declarations apply at once; headless both start absent.
    void setKeyboardPresent(bool on);
    void setMousePresent(bool on);

    // ---- recording ----
    /// Every injection call above (and setScreenSize) is also handed to the tap, before it takes effect;
    /// an empty function removes it. For recording a run.
    void setTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
    /// Makes the injection call the event stands for (a recorded run played back).
    void inject(const InputEvent& e);

    /// Engine-side: the on-screen stick's latest value (length <= 1); read in the next phase 3.
    void setStickValue(Vec2 v);
    Vec2 stickValue() const { return stick_; }

    void input() override;
    void hashState(uint64_t& hash) const override;

private:
    enum class EventKind { TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, MouseDown, MouseUp, ButtonDown, ButtonUp };
    struct Event {
        EventKind kind;
        int id = 0;  // touch id or key index
        std::optional<Vec2> pixel;
    };
    struct MoveBinding {
        Ref<Component> owner;
        std::function<void(Vec2)> fn;
        Vec2 delivered;
    };

    void sampleTouches();
    void applyTouchEvent(const Event& e);
    void deliverMove();
    Vec2 keyMove() const;
    bool knownButton(const std::string& name) const;
    void warnOnce(const std::string& text) const;

    std::vector<Event> pending_;
    std::vector<Touch> touches_;
    const std::vector<Touch> noTouches_;
    int trackingHolders_ = 0;
    bool primaryWentDown_ = false;

    static constexpr int kKeys = static_cast<int>(Key::Count);
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> wentDown_{};
    std::array<bool, kKeys> wentUp_{};
    bool keyboardPresent_ = false;

    bool mousePresent_ = false;
    bool mouseHeld_ = false;
    bool mouseWentDown_ = false;
    Vec2 mousePosition_;
    Vec2 pendingMousePosition_;

    bool interactHeld_ = false;
    bool interactWentDown_ = false;

    Vec2 injectedMove_;
    Vec2 pendingMove_;
    Vec2 stick_;
    Vec2 move_;
    std::vector<MoveBinding> moveBindings_;

    int screenWidth_;
    int screenHeight_;
    mutable std::set<std::string> warned_;
    std::function<void(const InputEvent&)> tap_;
    void tapped(InputEvent e) const {
        if (tap_) tap_(e);
    }
};

}  // namespace engine
