/*
 * Puts an SDL window with an OpenGL context over one engine context and runs the loop that steps
 * it. open() builds the parts in order and hooks the finished backend to WindowFrame, the system
 * through which a context step reaches renderPhase(). Each turn of runWindowed() then pumps events
 * into the input, steps the context, which draws into the back buffer, and presents. Pixels must
 * be read between the step and present(). The window, the GL context and the drawing all belong to
 * the thread that calls these methods.
 */
#include "engine/window/WindowBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "engine/input/Input.h"
#include "engine/render/Rendering.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UserInterface.h"
#include "engine/window/AudioOutput.h"
#include "engine/window/EventBridge.h"
#include "engine/window/GlApi.h"
#include "engine/window/GlRenderer.h"
#include "engine/window/QuietStderr.h"

namespace engine::window {

namespace {

// Phase 10 of the context's frame hands over to the backend attached to it.
class WindowFrame : public System {
public:
    explicit WindowFrame(Context& ctx) : System(ctx) {}
    void render() override {
        // Null before open() succeeds and after the backend is destroyed, so a context stepped at
        // those times draws nothing here.
        if (backend) backend->renderPhase();
    }
    WindowBackend* backend = nullptr;
};

}  // namespace

WindowBackend::WindowBackend(Context& ctx) : ctx_(ctx) {}

std::unique_ptr<WindowBackend> WindowBackend::open(Context& ctx, const WindowSettings& settings, std::string& whyNot) {
    // A finger must not come back as a made-up mouse too, nor the mouse as a made-up finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // With "0" the X11 window does not ask the compositor to step aside, which SDL would otherwise
    // request.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without a choice of the user's, only drivers that show a window to someone are tried: SDL would
    // otherwise fall back to drawing off screen on a machine with no display at all.
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    // A variable that is set but empty counts as not named.
    auto named = [](const char* variable) {
        const char* v = std::getenv(variable);
        return v && *v;
    };
    const bool displayNamed = named("DISPLAY") || named("WAYLAND_DISPLAY");
    // SDL tries the listed drivers in order: with only DISPLAY named the list is "x11,KMSDRM",
    // with neither variable named it is just "KMSDRM".
    if (!chosen) {
        std::string drivers;
        if (named("DISPLAY")) drivers += "x11,";
        if (named("WAYLAND_DISPLAY")) drivers += "wayland,";
        drivers += "KMSDRM";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // Owned from here on, so each early return below runs the destructor, which releases whatever
    // has been made so far.
    auto b = std::unique_ptr<WindowBackend>(new WindowBackend(ctx));
    {
        QuietStderr quiet;  // the display libraries' own notes; the reason comes back in whyNot
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            // Only the console's own driver was left to try: that there is no display says it plainly.
            whyNot = chosen || displayNamed ? std::string(SDL_GetError()) : std::string(kNoDisplay);
            // The flag starts out true; clearing it keeps the destructor from quitting a subsystem
            // that never came up.
            b->videoUp_ = false;
            return nullptr;
        }
        // A driver without a visible window is refused only when SDL picked it; a user who set
        // SDL_VIDEODRIVER gets the one asked for.
        if (const char* driver = SDL_GetCurrentVideoDriver();
            !chosen && driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
            whyNot = kNoDisplay;
            return nullptr;  // the destructor quits the video subsystem
        }
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        b->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(settings.width, 1), std::max(settings.height, 1),
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!b->window_) {
            whyNot = SDL_GetError();
            return nullptr;
        }
        b->glContext_ = SDL_GL_CreateContext(b->window_);
        if (!b->glContext_) {
            whyNot = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return nullptr;
        }
    }
    // SDL_GL_CreateContext has made the new context current on this thread, so GL functions can be
    // looked up and called from here on.
    const char* missing = nullptr;
    if (!gl::load(&missing)) {
        whyNot = std::string("OpenGL function missing: ") + (missing ? missing : "?");
        return nullptr;
    }
    b->renderer_ = GlRenderer::create(whyNot);
    if (!b->renderer_) return nullptr;
    if (!b->renderer_->hasFont()) ctx.log().warning("Window: no DejaVu font found; labels are not drawn");
    b->events_ = std::make_unique<EventBridge>();

    if (settings.sound) {
        std::string why;
        b->audio_ = AudioOutput::open(why);
        if (!b->audio_) ctx.log().info("No audio device (" + why + "): playing silent");
    }

    Input& input = ctx.system<Input>();
    input.setKeyboardPresent(true);
    input.setMousePresent(true);
    b->applySize();
    // Hooked up last: renderPhase() uses renderer_ and the sizes unchecked, so no frame may reach
    // a half-built backend.
    ctx.system<WindowFrame>().backend = b.get();
    return b;
}

// Also runs for a backend that open() gave up on, hence the null checks. The context must outlive
// the backend, as its frame system is unhooked here, and only if it still points to this backend.
// The GL context is made current before the renderer goes, so that GL objects can still be freed;
// then context, window and video subsystem go in that order.
WindowBackend::~WindowBackend() {
    if (auto* frame = ctx_.findSystem<WindowFrame>(); frame && frame->backend == this) frame->backend = nullptr;
    audio_.reset();
    if (glContext_) SDL_GL_MakeCurrent(window_, glContext_);
    renderer_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Takes the size the window really has, which need not be the one asked for. The floor of 1 keeps
// a zero size away from the input, the renderer and the pixel buffer.
void WindowBackend::applySize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    ctx_.system<Input>().setScreenSize(width_, height_);
}

bool WindowBackend::pumpEvents() {
    Input& input = ctx_.system<Input>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) events_->handle(e, input, width_, height_);
    // Acted on after the queue is drained, so a burst of resize events costs one applySize();
    // events in that burst were still handled with the old size.
    if (events_->takeFullscreenToggle()) {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (events_->takeResize()) applySize();
    return !events_->quitAsked();
}

void WindowBackend::renderPhase() {
    // Hover tints a control under the mouse; only the tint reads it.
    Selectable* now = nullptr;
    const Input& input = ctx_.system<Input>();
    if (auto* ui = ctx_.findSystem<UserInterface>(); ui && input.mousePresent())
        if (Object* receiver = ui->receiverAt(input.mousePosition())) now = receiver->get<Selectable>();
    // hovered_ is a Ref, so a control destroyed since the last frame reads as null here and is not
    // called. setHovered runs only when the control under the mouse changes.
    if (Selectable* was = hovered_.get(); was != now) {
        if (was) was->setHovered(false);
        if (now) now->setHovered(true);
        hovered_ = Ref<Selectable>(now);
    }
    renderer_->draw(ctx_, width_, height_);
    if (audio_) audio_->mixer().setVoices(voicesOf(ctx_));
}

void WindowBackend::present() {
    const int wanted = ctx_.system<Rendering>().vSyncCount();
    if (wanted != swapInterval_) {
        // Remembers the wanted interval, not the one granted, so a driver that refuses it is not
        // asked again every frame.
        swapInterval_ = wanted;
        // Drivers that refuse an interval above 1 get 1.
        if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted > 1) SDL_GL_SetSwapInterval(1);
    }
    SDL_GL_SwapWindow(window_);
}

// Call it with the GL context current and before present(), since the back buffer's content is
// undefined after a swap.
std::vector<uint8_t> WindowBackend::readPixels(int& width, int& height) const {
    width = width_;
    height = height_;
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    gl::glReadBuffer(GL_BACK);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads from the bottom row up.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // Swaps rows from both ends towards the middle: with a height of 5, rows 0 and 4 and rows 1
    // and 3 change places and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<ptrdiff_t>(y * stride), rows.begin() + static_cast<ptrdiff_t>((y + 1) * stride),
                         rows.begin() + static_cast<ptrdiff_t>((height_ - 1 - y) * stride));
    return rows;
}

bool WindowBackend::saveScreenshot(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = readPixels(w, h);
    // Alpha left in the frame buffer by drawing would make parts of the PNG see-through, so every
    // pixel is made opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string frameFigures(const std::vector<double>& frameSeconds) {
    const size_t n = frameSeconds.size();
    double total = 0;
    for (double d : frameSeconds) total += d;
    std::vector<double> sorted = frameSeconds;
    // The index below is 99 % of n rounded up, less one: 100 frames give 98, the 99th smallest,
    // and 1 frame gives 0. Without frames it would wrap below zero, hence the check.
    std::sort(sorted.begin(), sorted.end());
    // The smallest frame time that 99 % of the frames do not exceed.
    const double p99 = n == 0 ? 0 : sorted[(99 * n + 99) / 100 - 1];
    const double rate = total > 0 ? static_cast<double>(n) / total : 0.0;
    return format("Window: {0} {1} drawn in {2:F1} s, {3:F1} frames a second on average, 99th percentile frame time {4:F1} ms", n,
                  n == 1 ? "frame" : "frames", total, rate, p99 * 1000);
}

int runWindowed(WindowBackend& backend, const RunSettings& settings) {
    Context& ctx = backend.context();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double delta = 0;  // the first frame
    int exitCode = 0;
    std::vector<double> frameSeconds;
    auto frameStart = Clock::now();
    for (int frame = 1;; ++frame) {
        if (!backend.pumpEvents()) break;
        const uint64_t loadsBefore = ctx.system<Scenes>().loadsDone();
        // delta was measured at the end of the previous turn; fixedDelta replaces it for the step
        // only, not for the waiting or the figures.
        ctx.step(frame == 1 ? 0.0 : settings.fixedDelta.value_or(delta));
        const auto stepEnd = Clock::now();
        const bool lastFrame = settings.frames && frame >= *settings.frames;
        if (lastFrame && !settings.screenshot.empty()) {
            std::string error;
            if (backend.saveScreenshot(settings.screenshot, error)) ctx.log().info("Screenshot written to " + settings.screenshot);
            else {
                ctx.log().error("Screenshot failed: " + error);
                exitCode = 1;
            }
        }
        backend.present();
        // The final frame is counted in the figures but skips the wait below. A window closed in
        // pumpEvents() leaves earlier and adds no frame.
        if (lastFrame || ctx.quitRequested()) {
            frameSeconds.push_back(std::chrono::duration<double>(Clock::now() - frameStart).count());
            break;
        }

        // A target frame rate holds each frame to its share of a second, whatever the vertical sync does.
        if (const int target = ctx.system<Rendering>().targetFrameRate(); target > 0) {
            // At a target of 50 a frame is due 20 ms after the last one ended: 12 ms of work
            // sleeps about 8 ms, while 30 ms of work does not sleep. Lost time is not caught up,
            // as the next frame counts from its own start.
            const auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(due);
        }
        const auto now = Clock::now();
        // After a scene load only the time since the step ended counts, so a load of 2 s does not
        // become a 2 s delta; frameSeconds still records it in full.
        const auto from = ctx.system<Scenes>().loadsDone() != loadsBefore ? stepEnd : last;
        delta = std::chrono::duration<double>(now - from).count();
        last = now;
        frameSeconds.push_back(std::chrono::duration<double>(now - frameStart).count());
        frameStart = now;
    }
    ctx.log().info(frameFigures(frameSeconds));
    return exitCode;
}

}  // namespace engine::window
