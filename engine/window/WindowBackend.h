#pragma once
// The desktop window over one context: an SDL2 window with an OpenGL 3.3 core context, SDL's events fed to
// the model's input, the model drawn in phase 10 of every frame, and the sounding sources mixed through
// SDL2 audio. Everything it does reads the model or goes in through the input injection calls, so a window
// run and a headless run of the same input and deltas reach the same state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Ref.h"

struct SDL_Window;

namespace engine {
class Selectable;
}

namespace engine::window {

class AudioOutput;
class EventBridge;
class GlRenderer;

struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::string title = "Hollowmaw";
    /// Off: no audio device is opened at all.
    bool sound = true;
};

/// The reason open() gives where no display is named and none can be had: a plain "no display".
inline constexpr const char* kNoDisplay = "no display";

class WindowBackend {
public:
    /// Opens the window on the context (its screen size becomes the window's, keyboard and mouse present).
    /// nullptr, with the reason, when there is no display (kNoDisplay) or no OpenGL 3.3; a missing audio
    /// device only logs one line and plays silent. What the system libraries print on standard error while
    /// the window and the audio device open is held back: the reason and that line say what went wrong.
    static std::unique_ptr<WindowBackend> open(Context& ctx, const WindowSettings& settings, std::string& whyNot);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    /// Feeds every queued SDL event to the context's input (for the next phase 3); false once the window
    /// has been asked to close.
    bool pumpEvents();
    /// Shows the frame drawn in the last phase 10, with the vertical sync the model asks for.
    void present();
    /// The frame drawn last, before present(): RGBA rows from the top, width x height.
    std::vector<uint8_t> readPixels(int& width, int& height) const;
    /// Writes the frame drawn last as PNG; false with the reason.
    bool saveScreenshot(const std::string& path, std::string& error) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool soundOn() const { return audio_ != nullptr; }
    GlRenderer& renderer() { return *renderer_; }
    Context& context() { return ctx_; }

    /// Phase 10, from the context's frame: hover, drawing and the voices for the mixer.
    void renderPhase();

private:
    explicit WindowBackend(Context& ctx);
    void applySize();

    Context& ctx_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<EventBridge> events_;
    Ref<Selectable> hovered_;
    int width_ = 0, height_ = 0;
    int swapInterval_ = -100;
    bool fullscreen_ = false;
    bool videoUp_ = true;
};

/// How the frame loop runs.
struct RunSettings {
    /// Stop after this many frames (none: until the window closes or the game quits).
    std::optional<int> frames;
    /// Write the last frame as PNG here before stopping (needs `frames`).
    std::string screenshot;
    /// Every frame after the first takes this delta instead of the real clock's (a reproducible run).
    std::optional<double> fixedDelta;
};

/// The frame loop: events, one frame of the context, present, then waits for the target frame rate. The
/// first frame has a real delta of 0, every other the real time since the one before, or since the end of a
/// scene load that happened in it. Ends with one log line of the run's figures (frameFigures of each
/// frame's wall time). Returns the exit code (1 when the screenshot could not be written).
int runWindowed(WindowBackend& backend, const RunSettings& settings);

/// "Window: N frames drawn in S s, F frames a second on average, 99th percentile frame time T ms" for these
/// frame times (seconds of wall time each, waits included); the percentile is the smallest time that 99 %
/// of the frames do not exceed.
std::string frameFigures(const std::vector<double>& frameSeconds);

}  // namespace engine::window
