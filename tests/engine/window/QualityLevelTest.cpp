// The window draws each graphics quality level as it is defined, a player sees the difference, and the frame
// loop keeps to the frame rate the run asks for.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "engine/render/Rendering.h"
#include "engine/window/GlRenderer.h"
#include "engine/window/WindowBackend.h"
#include "tests/support/Fixture.h"
#include "tests/support/LitRoom.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using namespace engine;

// The room is static, 12 boxes under 6 lights, so the quality level is what these tests change
// from one frame to the next.
class QualityWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::VirtualDisplay::ensure(why)) GTEST_SKIP() << "window tests skipped: " << why;
        fixture_ = std::make_unique<testing_support::Fixture>(testing_support::screenOf(640, 360));
        backend_ = window::WindowBackend::open(fixture_->ctx(), {640, 360, "quality test", false}, why);
        ASSERT_TRUE(backend_) << "a display is there but no window opens: " << why;
        fixture_->build([](Context& ctx) { testing_support::buildLitRoom(ctx, {.boxes = 12, .lights = 6}); });
    }
    Context& ctx() { return fixture_->ctx(); }
    // The level is set before the step because the frame is drawn during the step. The size
    // readPixels() reports is dropped.
    std::vector<uint8_t> drawAt(int level) {
        ctx().system<Rendering>().setQualityLevel(level);
        backend_->pumpEvents();
        fixture_->step(1.0 / 60);
        int w = 0, h = 0;
        return backend_->readPixels(w, h);
    }

    // Declared before backend_ so it is destroyed after it: the window was opened on this
    // fixture's context.
    std::unique_ptr<testing_support::Fixture> fixture_;
    std::unique_ptr<window::WindowBackend> backend_;
};

}  // namespace

TEST_F(QualityWindow, EachLevelDrawsItsShareOfThePixelsWithItsLightsAndTheLevelsLookDifferent) {
    struct Case {
        int level;
        int width, height;
        int lights;
    };
    // The sizes are 0.75 and 0.4 of the window's on each side, so level 1 draws 56% of the pixels
    // and level 2 draws 16%.
    const Case cases[] = {{0, 640, 360, 8}, {1, 480, 270, 4}, {2, 256, 144, 2}};
    std::vector<std::vector<uint8_t>> frames;
    for (const Case& c : cases) {
        frames.push_back(drawAt(c.level));
        EXPECT_EQ(backend_->renderer().sceneWidth(), c.width) << c.level;
        EXPECT_EQ(backend_->renderer().sceneHeight(), c.height) << c.level;
        EXPECT_EQ(window::qualityLook(c.level).maxLights, c.lights);
    }
    // Counts pixels whose three colour differences add up to more than 24; the fourth byte is
    // skipped. Differences of 8, 8 and 8 do not count, 9, 8 and 8 do. Both frames must be equally
    // long, as b is indexed by a's size.
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
        return n;
    };
    const int pixels = 640 * 360;
    // One percent of 230,400 pixels: at least 2,305 must differ.
    EXPECT_GT(differing(frames[0], frames[2]), pixels / 100) << "low quality is seen to differ from high";
    EXPECT_EQ(differing(frames[0], drawAt(0)), 0) << "back at level 0 the frame is as before";
}

TEST_F(QualityWindow, TheFrameLoopKeepsToTheTargetFrameRate) {
    ctx().system<Rendering>().setVSyncCount(0);
    ctx().system<Rendering>().setTargetFrameRate(60);
    const auto start = std::chrono::steady_clock::now();
    window::RunSettings run;
    run.frames = 13;
    EXPECT_EQ(window::runWindowed(*backend_, run), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Thirteen frames have twelve gaps, 0.2 s, less 5 ms for timer slack. There is no upper bound,
    // since a slow machine may take longer.
    EXPECT_GE(seconds, 12 / 60.0 - 0.005) << "twelve waits of a sixtieth of a second";
}
