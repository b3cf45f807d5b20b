#pragma once
// A window over a test's context and the frames it draws, read back as pixels: for the window's own tests
// and for checks of what a scene shows on screen. Only the window test binaries include it (they link the
// window backend). With $HOLLOWMAW_TEST_SHOTS naming a directory, save() leaves the frame there as PNG, so
// one can look at what a check saw.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"
#include "engine/window/WindowBackend.h"
#include "tests/support/VirtualDisplay.h"

namespace testing_support {

struct Rgb {
    int r, g, b;
    /// Perceived brightness, 0-255.
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

class WindowFrames {
public:
    /// Opens a window of the context's screen size without sound; false with the reason where there is no
    /// display (callers skip) or no window opens on one (callers fail).
    bool open(engine::Context& ctx, std::string& whyNot, bool& noDisplay) {
        noDisplay = !VirtualDisplay::ensure(whyNot);
        if (noDisplay) return false;
        const engine::Input& in = ctx.system<engine::Input>();
        backend_ = engine::window::WindowBackend::open(ctx, {in.screenWidth(), in.screenHeight(), "test", false}, whyNot);
        return backend_ != nullptr;
    }

    /// open() for a test: skips it where there is no display, fails it where a display gives no window.
    /// Callers go on only when the test is neither skipped nor failed.
    void openOrSkip(engine::Context& ctx) {
        std::string why;
        bool noDisplay = false;
        if (open(ctx, why, noDisplay)) return;
        if (noDisplay) GTEST_SKIP() << "window tests skipped: " << why;
        FAIL() << "a display is there but no window opens: " << why;
    }

    engine::window::WindowBackend& backend() { return *backend_; }

    /// Queued window events in, one frame through step(dt) (drawn in its phase 10), and read back.
    template <typename Step>
    void frame(Step&& step, bool read = true) {
        backend_->pumpEvents();
        step();
        if (read) pixels_ = backend_->readPixels(width_, height_);
        backend_->present();
    }

    int width() const { return width_; }
    int height() const { return height_; }

    /// The drawn colour at a model pixel (from the bottom-left corner), clamped to the frame.
    Rgb at(engine::Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, width_ - 1);
        const int y = std::clamp(height_ - 1 - static_cast<int>(p.y), 0, height_ - 1);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    /// Pixels inside a screen rectangle that pass the test.
    template <typename Test>
    int count(const engine::ScreenRect& r, Test&& test) const {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                if (test(at({static_cast<float>(x), static_cast<float>(y)}))) ++n;
        return n;
    }

    /// Writes the last frame drawn as $HOLLOWMAW_TEST_SHOTS/name.png when that variable is set.
    void save(const std::string& name) const {
        const char* dir = std::getenv("HOLLOWMAW_TEST_SHOTS");
        if (!dir || !*dir || pixels_.empty()) return;
        std::vector<uint8_t> rgba = pixels_;
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), width_, height_, 4, rgba.data(), width_ * 4);
    }

    void push(SDL_Event e) { SDL_PushEvent(&e); }

private:
    std::unique_ptr<engine::window::WindowBackend> backend_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

}  // namespace testing_support
