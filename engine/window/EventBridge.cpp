/*
 * Feeds SDL events one at a time into the model's Input and keeps a close request, a size change
 * and F11 as flags for the caller to read. Mouse and fingers share one set of touch ids: 0 belongs
 * to the left button, and a finger takes its id on press and gives it back on release. The pressed
 * flag and the finger map record which touches are down, so a move or release without a recorded
 * press passes no touch on. Losing the focus empties both.
 */
#include "engine/window/EventBridge.h"

#include <algorithm>
#include <utility>

namespace engine::window {

std::optional<Key> keyFor(SDL_Scancode code) {
    // Letters map by their distance from A, so Key must list A to Z without gaps, as SDL does:
    // scancode D is 3 past A and gives Key::A plus 3.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    switch (code) {
        // SDL places 0 after 9, so it falls outside the range above.
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

// Returns the id a finger already holds or gives it a free one: with 1 and 3 taken, a new finger
// gets 2.
int EventBridge::touchFor(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    // The lowest id from 1 that no finger holds: touch 0 is the mouse's.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

void EventBridge::handle(const SDL_Event& e, Input& input, int width, int height) {
    // SDL rows run down from the top; the model's pixels run up from the bottom.
    auto pixel = [height](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(height - 1 - y)}; };
    // SDL gives finger positions as 0 to 1 of the window. At 800 x 600, x = 1 would give 800 and
    // is held to 799; y = 0 gives 599, and y = 1 gives -1, held to 0.
    auto fingerPixel = [width, height](float x, float y) {
        return Vec2{std::clamp(x * static_cast<float>(width), 0.0f, static_cast<float>(width - 1)),
                    std::clamp(static_cast<float>(height - 1) - y * static_cast<float>(height), 0.0f, static_cast<float>(height - 1))};
    };
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            // Presses that would never see their release (the window lost the focus while held) are
            // canceled, so no touch stays down and no stick keeps pushing.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (mouseTouchDown_) {
                    input.mouseUp();
                    input.cancelTouch(0);
                    mouseTouchDown_ = false;
                }
                // The releases may still arrive later; with the map empty they find no id and end
                // nothing twice.
                for (const auto& [finger, id] : fingers_) input.cancelTouch(id);
                fingers_.clear();
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.moveMouse(pixel(e.motion.x, e.motion.y));
            if (mouseTouchDown_) input.moveTouch(0, pixel(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A further press while touch 0 is down is ignored, so that touch never begins twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseTouchDown_) break;
            input.moveMouse(pixel(e.button.x, e.button.y));
            input.mouseDown();
            input.beginTouch(0, pixel(e.button.x, e.button.y));
            mouseTouchDown_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            // After a focus loss has canceled the press, its late release stops here instead of
            // ending touch 0 again.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseTouchDown_) break;
            input.moveMouse(pixel(e.button.x, e.button.y));
            input.mouseUp();
            input.endTouch(0, pixel(e.button.x, e.button.y));
            mouseTouchDown_ = false;
            break;
        case SDL_FINGERDOWN:
            if (fingers_.count(e.tfinger.fingerId)) break;
            input.beginTouch(touchFor(e.tfinger.fingerId), fingerPixel(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                input.moveTouch(it->second, fingerPixel(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                // Ended before the erase, which frees the id for the next finger.
                input.endTouch(it->second, fingerPixel(e.tfinger.x, e.tfinger.y));
                fingers_.erase(it);
            }
            break;
        case SDL_KEYDOWN:
            // A held key repeats; only its first press counts, so holding F11 asks for one toggle.
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) fullscreen_ = true;
            if (auto k = keyFor(e.key.keysym.scancode)) input.keyDown(*k);
            break;
        case SDL_KEYUP:
            if (auto k = keyFor(e.key.keysym.scancode)) input.keyUp(*k);
            break;
        default: break;
    }
}

}  // namespace engine::window
