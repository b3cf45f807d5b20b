#pragma once
// Turns SDL's events into the model's input: the left mouse button is touch 0 (began on press, moved while
// held, ended on release) as well as the mouse; fingers of a touch screen are touches 1 and up; keys by their
// place on the keyboard (so W, A, S, D move and E interacts on any layout). Mouse events that SDL makes up
// from fingers are dropped, so one finger never gives two touches. Positions become pixels from the
// bottom-left corner of a window of the given size. Losing the focus cancels the touches still down.
#include <map>
#include <optional>
#include <utility>

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine::window {

/// The model's key at this place on the keyboard, or none.
std::optional<Key> keyFor(SDL_Scancode code);

class EventBridge {
public:
    /// Feeds one event to the input of a window of width x height pixels.
    void handle(const SDL_Event& e, Input& input, int width, int height);

    /// The window was asked to close.
    bool quitAsked() const { return quit_; }
    /// F11 went down since the last take.
    bool takeFullscreenToggle() { return std::exchange(fullscreen_, false); }
    /// The window changed size since the last take.
    bool takeResize() { return std::exchange(resized_, false); }

private:
    int touchFor(SDL_FingerID finger);

    bool quit_ = false;
    bool fullscreen_ = false;
    bool resized_ = false;
    bool mouseTouchDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine::window
