/*
 * Opens real windows through SDL and checks what the backend draws, how SDL events reach the
 * game's input, and that a window leaves the simulation's course unchanged. Most window tests
 * build a scene, push events into SDL's queue, call frame() to pump, step and read back, then
 * probe colours with at() or count(). Probes use model pixels, which run up from the bottom-left,
 * while SDL events and the pixel buffer run down from the top-left, so y is flipped on the way in
 * and on the way out. The final test plays one script through SDL events and again through direct
 * Input calls, then compares the state hashes frame by frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/window/WindowBackend.h"
#include "game/player/CameraLookMobile.h"
#include "tests/support/Fixture.h"
#include "tests/support/LitRoom.h"
#include "tests/support/UiBuild.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowSanitizers.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::FixtureOptions;

namespace {


// Channels run from 0 to 255. The fourth byte of a pixel is left out.
struct Rgb {
    int r, g, b;
};

// One window on a fresh context of the window's size. Skips where no display can be had; a display that
// cannot give a window is a failure.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::VirtualDisplay::ensure(why)) GTEST_SKIP() << "window tests skipped: " << why;
        // SetUp runs after construction, so this virtual call reaches a derived fixture's size;
        // from the constructor it would give the base size.
        const auto [w, h] = windowSize();
        fixture_ = std::make_unique<Fixture>(testing_support::screenOf(w, h));
        backend_ = window::WindowBackend::open(ctx(), {w, h, "window test", false}, why);
        ASSERT_TRUE(backend_) << "a display is there but no window opens: " << why;
    }

    virtual std::pair<int, int> windowSize() const { return {1280, 720}; }
    Context& ctx() { return fixture_->ctx(); }
    Fixture& f() { return *fixture_; }
    window::WindowBackend& backend() { return *backend_; }

    // Events in, one frame (drawn in phase 10), and the drawn frame read back.
    void frame(double dt = 1.0 / 60, bool read = true) {
        // Pumping comes before the step so that pushed events act in this same frame. The pixels
        // are read after the step has drawn them and before they are presented.
        backend_->pumpEvents();
        f().step(dt);
        // With read off, pixels_, width_ and height_ keep the values of the last frame read, so
        // at() needs at least one read frame before it; until then the upper clamp bound would be
        // -1.
        if (read) pixels_ = backend_->readPixels(width_, height_);
        backend_->present();
    }
    // The drawn colour at a model pixel (from the bottom-left corner).
    Rgb at(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, width_ - 1);
        // Turns the model's upward y into a row counted from the top: at a height of 720, y = 0 is
        // row 719 and y = 719 is row 0. Points off the screen take the nearest edge pixel.
        const int y = std::clamp(height_ - 1 - static_cast<int>(p.y), 0, height_ - 1);
        // Four bytes to a pixel, row by row. In a 1280 x 720 frame the model pixel (2, 2) lies in
        // row 717, so its index is (717 * 1280 + 2) * 4 = 3671048.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // Pixels inside a screen rectangle that pass the test.
    int count(const ScreenRect& r, bool (*test)(Rgb)) const {
        int n = 0;
        // The upper bounds are left out, so two rectangles sharing an edge do not count the same
        // row twice. A rectangle reaching off the screen would count edge pixels repeatedly,
        // because at() clamps.
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                if (test(at({static_cast<float>(x), static_cast<float>(y)}))) ++n;
        return n;
    }
    // SDL copies the event into its queue, so passing the address of the parameter is enough.
    // Nothing acts on it until frame() pumps.
    void push(SDL_Event e) { SDL_PushEvent(&e); }

    // Must outlive backend_, which was opened on its context; members are destroyed in reverse
    // order of declaration.
    std::unique_ptr<Fixture> fixture_;
    std::unique_ptr<window::WindowBackend> backend_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

TEST(NoDisplay, OpeningFailsWithTheReasonSoTheGameRunsHeadless) {
    // Nothing to show a window on, and no driver chosen by hand.
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, which may invalidate the pointer getenv returned. An empty DISPLAY
    // is treated like an unset one.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Fixture f;
    std::string why;
    auto backend = window::WindowBackend::open(f.ctx(), {}, why);
    // The environment belongs to the whole process, so DISPLAY is put back before the skip or a
    // failed check can end the test.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (backend) GTEST_SKIP() << "this machine shows windows on its console";
    EXPECT_FALSE(why.empty());
    // 1920 is the screen width of a fixture built without options. A failed open must not have
    // written its own size or declared a keyboard.
    EXPECT_EQ(f.ctx().system<Input>().screenWidth(), 1920) << "the model is left as it was";
    EXPECT_FALSE(f.ctx().system<Input>().keyboardPresent());
}

// Compares red with the other channels so that shaded faces pass too: (120, 40, 40) passes since
// 120 > 100, while (200, 100, 40) fails since 200 < 220.
bool reddish(Rgb c) { return c.r > 90 && c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20; }
// The blended edge pixels of smoothed letters mostly fall below this, so it counts the solid part
// of the strokes.
bool white(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
// Exact on purpose: any lighting or blending of an interface colour would shift a channel and fail
// the check.
bool pureGreen(Rgb c) { return c.r == 0 && c.g == 255 && c.b == 0; }

TEST_F(Window, TakesTheScreenSizeAndDeclaresKeyboardAndMouse) {
    const Input& in = ctx().system<Input>();
    // Compared with the size the backend reports and not with the size asked for.
    EXPECT_EQ(in.screenWidth(), backend().width());
    EXPECT_EQ(in.screenHeight(), backend().height());
    EXPECT_TRUE(in.keyboardPresent());
    EXPECT_TRUE(in.mousePresent());
}

TEST_F(Window, DrawsTheBoxWhereTheCameraSeesItAndTheInterfaceOnTop) {
    f().build([](Context& c) { testing_support::buildLitRoom(c); });
    frame(0);
    frame();

    auto* camera = Camera::main(ctx());
    ASSERT_NE(camera, nullptr);
    // The result is in model pixels, ready for at(); its z is not needed here.
    const Vec3 box = camera->worldToScreen(ctx().find("RedBox")->transform().position());
    const Rgb centre = at({box.x, box.y});
    EXPECT_TRUE(reddish(centre)) << centre.r << "," << centre.g << "," << centre.b;
    // The box is a metre across at 5 m: well under a fifth of the screen's height to either side.
    const float reach = 0.2f * static_cast<float>(height_);
    EXPECT_FALSE(reddish(at({box.x + reach, box.y})));
    EXPECT_FALSE(reddish(at({box.x, box.y + reach})));

    const ScreenRect panel = screenRectOf(*ctx().find("Panel"));
    EXPECT_TRUE(pureGreen(at(panel.centre()))) << "interface colours are drawn as set, unlit";
    // Four pixels past the right edge, so a panel drawn too wide is caught as well as a missing
    // one.
    EXPECT_FALSE(pureGreen(at({panel.max.x + 4, panel.centre().y})));

    // The title's letters are white inside its rectangle, and nothing white lies in the same-sized strip below.
    const ScreenRect title = screenRectOf(*ctx().find("Title"));
    EXPECT_GT(count(title, white), 200);
    // Its upper edge is the title's lower edge. count() leaves out the top row, so no title pixel
    // falls in the strip.
    const ScreenRect below{{title.min.x, title.min.y - title.height()}, {title.max.x, title.min.y}};
    EXPECT_EQ(count(below, white), 0);
}

TEST_F(Window, ShapesTakeTheirSizeFromTheirMeshOrElseTheirCollider) {
    // Each case: what stands 5 m ahead at eye height, a point on it that must show red and one beside it that
    // must not (offsets in metres from its centre, across the view).
    struct Case {
        const char* what;
        void (*make)(Object&);
        Vec2 inside;
        Vec2 outside;
    };
    // The points sit close to the edges. The box reaches 1.5 m to each side, between 1.3 and 1.7.
    // For the sphere of radius 0.5, (0.3, 0.3) is 0.42 m out and inside, while (0.45, 0.45) is
    // 0.64 m out, yet still within a square of the same width. The capsule reaches 1 m along x but
    // only 0.25 m up, so 0.7 is inside and 0.4 is outside.
    const Case cases[] = {
        {"a box collider 3 m wide", [](Object& o) { o.add<BoxCollider>(Vec3{}, Vec3{3, 1, 1}); }, {1.3f, 0}, {1.7f, 0}},
        {"a sphere collider: round, not square", [](Object& o) { o.add<SphereCollider>(Vec3{}, 0.5f); }, {0.3f, 0.3f}, {0.45f, 0.45f}},
        {"a capsule collider lying along x",
         [](Object& o) { o.add<CapsuleCollider>(Vec3{}, 0.25f, 2.0f, 0); }, {0.7f, 0}, {0, 0.4f}},
        {"a mesh of its own wins over the collider",
         [](Object& o) {
             // The same 3 m box as in the first case, so the point 1.3 m to the side would show
             // red if the collider still set the size.
             o.add<BoxCollider>(Vec3{}, Vec3{3, 1, 1});
             o.get<Renderer>()->setMesh(MeshShape::Cylinder, {0, 0.5f, 0}, Vec3{0.5f, 1, 0.5f});
         },
         {0, 0.5f}, {1.3f, 0}},
    };
    for (const Case& k : cases) {
        f().build([&](Context& c) {
            testing_support::buildLitRoom(c);
            Object* box = c.find("RedBox");
            // The room's own red box has to be gone before the frame is drawn, or it could answer
            // the probes in place of the shape under test.
            c.destroyImmediate(box);
            Object* o = c.create("Shape");
            o->transform().setPosition({0, 1.5f, 5});
            // With no mesh set here, the shape's size has to come from the collider that make()
            // adds, except where make() sets a mesh itself.
            o->add<Renderer>(RendererKind::Mesh, Material{"Red", Colour(0.9f, 0.1f, 0.1f)});
            k.make(*o);
        });
        frame(0);
        // Looked up again for each case, because the room has just been rebuilt.
        const Camera* camera = Camera::main(ctx());
        auto seen = [&](Vec2 offset) {
            // Offsets are taken in the plane z = 4.5, the front face of a shape one metre deep.
            // Perspective makes the same offset land nearer the middle of the screen when it is
            // taken at the centre's depth of 5.
            const Vec3 p = camera->worldToScreen(Vec3{offset.x, 1.5f + offset.y, 5 - 0.5f});
            return reddish(at({p.x, p.y}));
        };
        EXPECT_TRUE(seen(k.inside)) << k.what;
        EXPECT_FALSE(seen(k.outside)) << k.what;
    }
}

TEST_F(Window, WithoutACameraTheFrameIsBlackUnderTheInterface) {
    f().build([](Context& c) {
        Canvas* canvas = testing_support::makeCanvas(c, "Hud");
        testing_support::makeImage(&canvas->object(), "Panel", 100, 100, 300, 200)->setColour(Colour::green());
    });
    frame(0);
    // The sum is zero only if all three channels are. The pixel (2, 2) lies in the corner, away
    // from the panel.
    EXPECT_EQ(at({2, 2}).r + at({2, 2}).g + at({2, 2}).b, 0);
    EXPECT_TRUE(pureGreen(at(screenRectOf(*ctx().find("Panel")).centre())));
}

TEST_F(Window, CamerasDrawInDepthOrderEachWithItsClearAndMask) {
    constexpr int kBoxLayer = 8;
    Camera* overlay = nullptr;
    f().build([&](Context& c) {
        testing_support::buildLitRoom(c);
        c.find("RedBox")->setLayer(kBoxLayer);
        Object* o = c.create("Overlay");
        // The case where the overlay draws the box probes a pixel worked out from the main camera,
        // so both cameras must see the box in the same place.
        o->transform().setPosition({0, 1.5f, 0});
        overlay = o->add<Camera>();
        overlay->setDepth(1);
        overlay->setClearMode(ClearMode::SolidColour);
        overlay->setClearColour(Colour(0, 0, 1));
        // All layers but the box's: with layer 8 the mask is 0xFFFFFEFF. The loop below sets it
        // again for each case.
        overlay->setCullingMask(~(1u << kBoxLayer));
    });
    // Worked out once, since the cases change the overlay's settings and move nothing.
    const Vec3 box = Camera::main(ctx())->worldToScreen(ctx().find("RedBox")->transform().position());
    struct Case {
        const char* what;
        uint32_t overlayMask;
        bool overlayOn;
        float overlayDepth;
        bool redSeen;
    };
    // Depths 1 and -1 put the overlay after and before the main camera. Drawn later, its blue
    // clear wipes the red box unless its mask lets the box in; drawn earlier, its picture is
    // itself wiped by the main camera's clear.
    const Case cases[] = {
        {"the later camera clears over the first and leaves the box's layer out", ~(1u << kBoxLayer), true, 1, false},
        {"the later camera draws the box's layer", 0xFFFFFFFFu, true, 1, true},
        {"the overlay drawn first is cleared by the main camera", ~(1u << kBoxLayer), true, -1, true},
        {"a switched-off camera draws nothing", ~(1u << kBoxLayer), false, 1, true},
    };
    for (const Case& k : cases) {
        // All three settings are written for each case, so none carries over from the case before.
        overlay->setCullingMask(k.overlayMask);
        overlay->setEnabled(k.overlayOn);
        overlay->setDepth(k.overlayDepth);
        frame();
        EXPECT_EQ(reddish(at({box.x, box.y})), k.redSeen) << k.what;
    }
}

TEST_F(Window, ButtonTintsFillAndGroupAlphaShowInTheFrame) {
    Button* button = nullptr;
    Image* half = nullptr;
    f().build([&](Context& c) {
        Canvas* canvas = testing_support::makeCanvas(c, "Hud");
        button = testing_support::makeButton(&canvas->object(), "Button", 100, 100, 300, 300);
        ColourBlock colours;
        colours.pressed = Colour(0.5f, 0.5f, 0.5f, 1);
        // Without a fade the pressed colour is reached in the very frame of the press; with one,
        // that frame would show a tint somewhere in between.
        colours.fadeDuration = 0;
        button->setColours(colours);
        half = testing_support::makeImage(&canvas->object(), "Half", 600, 100, 400, 100);
        half->setFillAmount(0.5f);
        Image* faded = testing_support::makeImage(&canvas->object(), "Faded", 1200, 100, 200, 200);
        // The group sits on the image's own object, so its alpha of 0.5 applies to that image and
        // not to the button or the half-filled one.
        faded->object().add<CanvasGroup>()->setAlpha(0.5f);
    });
    frame(0);
    // The rectangles are asked for and not repeated from the build, so the probes do not depend on
    // how canvas units map to pixels.
    const ScreenRect b = screenRectOf(button->object());
    EXPECT_GT(at(b.centre()).r, 250) << "normal: the image's own white";

    // A press by the mouse: the pressed colour multiplies the image's.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = static_cast<int>(b.centre().x);
    // The same flip as in at(), the other way round: SDL wants y counted from the top.
    down.button.y = height_ - 1 - static_cast<int>(b.centre().y);
    push(down);
    frame();
    EXPECT_EQ(button->state(), SelectionState::Pressed);
    // White times 0.5 is 127.5, so either rounding must pass, hence the tolerance.
    EXPECT_NEAR(at(b.centre()).r, 128, 2);

    const ScreenRect h = screenRectOf(half->object());
    EXPECT_GT(at({h.min.x + h.width() * 0.25f, h.centre().y}).g, 250) << "the filled half";
    // The fill runs from the left. The scene has no camera, so the unfilled part shows black, and
    // so does the ground behind the faded image.
    EXPECT_EQ(at({h.min.x + h.width() * 0.75f, h.centre().y}).g, 0) << "the unfilled half";
    EXPECT_NEAR(at(screenRectOf(*ctx().find("Faded")).centre()).g, 128, 2) << "half the group's alpha over black";
}

// Takes one touch through its life, with one frame for each stage: Began on the press, Moved on
// the drag, Ended on the release, then gone.
TEST_F(Window, AMouseDragReachesTheGameAsTouchZero) {
    f().build([](Context&) {});
    frame(0);
    // Turns SDL's y into the model's: in a window 720 high, 200 becomes 519 and 180 becomes 539,
    // which gives the drag its delta of +20.
    const float top = static_cast<float>(height_ - 1);
    auto button = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 160;
    move.motion.y = 180;
    move.motion.state = SDL_BUTTON_LMASK;

    Input& in = ctx().system<Input>();
    in.enableTouchTracking();
    push(button(SDL_MOUSEBUTTONDOWN, 100, 200));
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].id, 0);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].startPosition, Vec2(100, top - 200));
    // A touch that has just begun has no earlier position, so its delta must be zero and not a
    // jump from where the mouse was.
    EXPECT_EQ(in.touches()[0].delta, Vec2(0, 0));
    EXPECT_TRUE(in.mouseLeftWentDown());
    EXPECT_TRUE(in.primaryTouchWentDown());

    push(move);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].position, Vec2(160, top - 180));
    EXPECT_EQ(in.touches()[0].delta, Vec2(60, 20)) << "y runs up: moving up the screen is a positive delta";
    // The start stays where the press was while the position moves on, so a drag's whole length
    // can be read from the two.
    EXPECT_EQ(in.touches()[0].startPosition, Vec2(100, top - 200));
    EXPECT_EQ(in.mousePosition(), Vec2(160, top - 180));

    push(button(SDL_MOUSEBUTTONUP, 160, 180));
    frame();
    // The ended touch stays listed for the frame of its release, so the game can see the Ended
    // phase; the next frame drops it.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(Window, ScreenshotIsAPngOfTheLastFrame) {
    f().build([](Context& c) { testing_support::buildLitRoom(c); });
    frame(0);
    // The process id keeps test processes running at the same time from writing to the same file.
    const auto path = std::filesystem::temp_directory_path() / ("hm-shot-" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(backend().saveScreenshot(path.string(), error)) << error;
    // A PNG starts with its eight-byte signature.
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, 8, file), 8u);
    std::fclose(file);
    // Byte 0 of the signature is not a letter, so the name starts at index 1.
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);

    // A directory that does not exist makes the write fail, which must come back as false with a
    // reason and not as a crash.
    EXPECT_FALSE(backend().saveScreenshot("/nonexistent-dir/shot.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(Window, ARunEndsWithOneLineOfItsFrameFigures) {
    f().build([](Context& c) { testing_support::buildLitRoom(c); });
    window::RunSettings settings;
    settings.frames = 4;
    EXPECT_EQ(window::runWindowed(backend(), settings), 0);
    const std::string last = ctx().log().lines().back().text;
    // rfind with position 0 can match only at the start, so this tests the prefix. The measured
    // figures are left unchecked, as they vary from run to run; the line must also be the last one
    // logged.
    EXPECT_EQ(last.rfind("Window: 4 frames drawn in ", 0), 0u) << last;
    EXPECT_NE(last.find(" frames a second on average, 99th percentile frame time "), std::string::npos) << last;
}

TEST(WindowFigures, TheLineGivesTheCountTheTimeTheRateAndThe99thPercentile) {
    // Ninety-nine frames of 10 ms and one of 50 ms: one slow frame in a hundred lies past the 99th percentile,
    // two in 101 do not.
    std::vector<double> frames(99, 0.010);
    frames.push_back(0.050);
    // The total is 99 * 0.010 + 0.050 = 1.04 s, printed as 1.0, and 100 / 1.04 gives 96.2. By
    // rank, 99% of 100 is the 99th frame in order of length, still a 10 ms one.
    EXPECT_EQ(window::frameFigures(frames),
              "Window: 100 frames drawn in 1.0 s, 96.2 frames a second on average, 99th percentile frame time 10.0 ms");
    frames.push_back(0.050);
    // Now 1.09 s, and 101 / 1.09 gives 92.7. Here 99% of 101 is 99.99, which rounds up to the
    // 100th frame, the first of the two slow ones.
    EXPECT_EQ(window::frameFigures(frames),
              "Window: 101 frames drawn in 1.1 s, 92.7 frames a second on average, 99th percentile frame time 50.0 ms");
    // One frame takes the singular. The rate comes from the exact 0.020 s and not from the printed
    // 0.0.
    EXPECT_EQ(window::frameFigures({0.020}),
              "Window: 1 frame drawn in 0.0 s, 50.0 frames a second on average, 99th percentile frame time 20.0 ms");
    // No frames means no time either, so the rate must be given as zero and not as the result of 0
    // / 0.
    EXPECT_EQ(window::frameFigures({}), "Window: 0 frames drawn in 0.0 s, 0.0 frames a second on average, 99th percentile frame time 0.0 ms");
}

TEST(WindowNoise, OpeningTheWindowAndTheSoundLeavesStandardErrorToUs) {
    std::string why;
    if (!testing_support::VirtualDisplay::ensure(why)) GTEST_SKIP() << "window tests skipped: " << why;
    Fixture f(testing_support::screenOf(320, 240));
    // Where there is no sound card the sound library complains on standard error; the display libraries may
    // add notes of their own. Only our log may speak.
    testing::internal::CaptureStderr();
    auto backend = window::WindowBackend::open(f.ctx(), {320, 240, "noise test", true}, why);
    // Ends the capture before an ASSERT can leave the test; otherwise standard error would stay
    // redirected for the tests after it.
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(backend) << why;
    EXPECT_EQ(printed, "");
}

// ---- the same run with and without the window ----

// Moves by the move action and turns by the game's touch look; a falling crate and random draws on every
// touch make physics and the generator part of the state.
class Walker : public Behaviour {
public:
    const char* className() const override { return "Walker"; }
    void onStart() override {
        // The callback only stores the value. The movement happens in onUpdate, so it is scaled by
        // the frame's time however often the callback fires.
        context().system<Input>().bindMove(this, [this](Vec2 v) { move_ = v; });
    }
    void onUpdate() override {
        // Two metres a second along the world's axes, whichever way the player is turned: a move
        // of (0, 1) held for 60 frames of a sixtieth goes 2 m along z. A frame of no time moves
        // nothing.
        transform().setPosition(transform().position() + Vec3{move_.x, 0, move_.y} * (2 * context().deltaTime()));
        // The number drawn is thrown away; what counts is that the generator advances. A touch
        // that begins in one run and not in the other leaves the generators apart, and the hashes
        // with them.
        for (const Touch& t : context().system<Input>().allTouches())
            if (t.phase == TouchPhase::Began) context().random().value01();
    }

private:
    Vec2 move_;
};

// Both runs build from this one function, so they start from the same state and can differ only
// through input and stepping.
void walkerScene(Context& c) {
    testing_support::buildLitRoom(c);
    Object* cam = c.find("Camera");
    Object* player = c.create("Player");
    cam->setParent(player, true);
    player->add<Walker>();
    auto* look = player->add<game::CameraLookMobile>();
    look->playerBody = player->ref();
    look->cameraTransform = cam->ref();
    Object* crate = c.create("FallingCrate");
    crate->transform().setPosition({1, 4, 6});
    crate->add<BoxCollider>(Vec3{}, Vec3::one());
    crate->add<RigidBody>();
    // The top face is at y = -0.5 + 0.5 = 0. The crate's underside starts at 3.5, so physics has a
    // fall to work out during the run.
    c.create("Ground")->add<BoxCollider>(Vec3{0, -0.5f, 0}, Vec3{40, 1, 60});
}

// Frame by frame, in a 640 x 480 window: a drag on the right half, W held for a while then D, a tap, E. Each entry is applied before
// the frame of its number.
struct Scripted {
    // Counted from 1, as in both loops that play the script. Pointer entries use x and y, key
    // entries use key.
    int frame;
    enum Kind { Down, Move, Up, KeyDown, KeyUp } kind;
    int x = 0, y = 0;  // window pixels from the top-left
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
};

const std::vector<Scripted>& script() {
    static const std::vector<Scripted> s = [] {
        std::vector<Scripted> out;
        out.push_back({10, Scripted::Down, 400, 400});
        // Frames 11 to 50, from (405, 397) to (600, 280), which is where the button is released in
        // frame 51. The falling y means the drag goes up the screen.
        for (int i = 1; i <= 40; ++i) out.push_back({10 + i, Scripted::Move, 400 + 5 * i, 400 - 3 * i});
        out.push_back({51, Scripted::Up, 600, 280});
        out.push_back({60, Scripted::KeyDown, 0, 0, SDL_SCANCODE_W});
        out.push_back({120, Scripted::KeyDown, 0, 0, SDL_SCANCODE_D});
        // W and D are both down from frame 120 to 149, so the run covers a diagonal move as well
        // as each key alone.
        out.push_back({150, Scripted::KeyUp, 0, 0, SDL_SCANCODE_W});
        out.push_back({200, Scripted::KeyUp, 0, 0, SDL_SCANCODE_D});
        out.push_back({210, Scripted::Down, 200, 300});
        out.push_back({212, Scripted::Up, 200, 300});
        out.push_back({230, Scripted::KeyDown, 0, 0, SDL_SCANCODE_E});
        out.push_back({232, Scripted::KeyUp, 0, 0, SDL_SCANCODE_E});
        return out;
    }();
    return s;
}

// Knows just the keys the script presses. headlessRun() dereferences the result without a test, so
// a new key in the script needs a case here too.
std::optional<Key> keyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_E: return Key::E;
        default: return std::nullopt;
    }
}

// The last scripted entry is at frame 232, which leaves 68 more frames in which a late difference
// between the runs can show.
constexpr int kFrames = 300;

std::vector<uint64_t> headlessRun(int width, int height) {
    Fixture f(testing_support::screenOf(width, height));
    Input& in = f.ctx().system<Input>();
    // Declared by hand, since there is no backend here to do it; opening a window declares both.
    in.setKeyboardPresent(true);
    in.setMousePresent(true);
    f.build(walkerScene);
    std::vector<uint64_t> hashes;
    for (int frame = 1; frame <= kFrames; ++frame) {
        for (const Scripted& s : script()) {
            if (s.frame != frame) continue;
            // The script is in window pixels and Input takes model pixels, so y is flipped here as
            // the backend does for real events.
            const Vec2 p{static_cast<float>(s.x), static_cast<float>(height - 1 - s.y)};
            switch (s.kind) {
                // Left mouse input counts both as the mouse and as touch 0, so both are fed, with
                // the mouse moved to the point before its button changes.
                case Scripted::Down: in.moveMouse(p); in.mouseDown(); in.beginTouch(0, p); break;
                case Scripted::Move: in.moveMouse(p); in.moveTouch(0, p); break;
                case Scripted::Up: in.moveMouse(p); in.mouseUp(); in.endTouch(0, p); break;
                case Scripted::KeyDown: in.keyDown(*keyOf(s.key)); break;
                case Scripted::KeyUp: in.keyUp(*keyOf(s.key)); break;
            }
        }
        // The first step takes no time, just as in the windowed run; the two loops must use the
        // same steps or the hashes part.
        f.step(frame == 1 ? 0 : 1.0 / 60);
        hashes.push_back(f.ctx().stateHash());
    }
    return hashes;
}

// A smaller window: three hundred frames of software drawing at full size take a while.
class SmallWindow : public Window {
protected:
    std::pair<int, int> windowSize() const override { return {640, 480}; }
};

TEST_F(SmallWindow, TheSameInputGivesTheSameStateAsAHeadlessRun) {
    f().build(walkerScene);
    std::vector<uint64_t> hashes;
    for (int frame = 1; frame <= kFrames; ++frame) {
        for (const Scripted& s : script()) {
            if (s.frame != frame) continue;
            SDL_Event e{};
            switch (s.kind) {
                case Scripted::Down:
                case Scripted::Up:
                    e.type = s.kind == Scripted::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    e.button.button = SDL_BUTTON_LEFT;
                    e.button.x = s.x;
                    e.button.y = s.y;
                    break;
                case Scripted::Move:
                    e.type = SDL_MOUSEMOTION;
                    e.motion.x = s.x;
                    e.motion.y = s.y;
                    break;
                case Scripted::KeyDown:
                case Scripted::KeyUp:
                    e.type = s.kind == Scripted::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
                    // Only the scancode is filled in; the rest of the key event stays zero.
                    e.key.keysym.scancode = s.key;
                    break;
            }
            push(e);
        }
        // The loop variable hides the method of the same name, hence this->. Nothing looks at the
        // pixels, so the read-back is skipped for all 300 frames.
        this->frame(frame == 1 ? 0 : 1.0 / 60, false);
        hashes.push_back(ctx().stateHash());
    }
    // Takes the size the window really has, because the height enters the flip of each pointer
    // position.
    const std::vector<uint64_t> headless = headlessRun(backend().width(), backend().height());
    ASSERT_EQ(hashes.size(), headless.size());
    // Stops at the first frame that differs, which is the one to look into: a difference in state
    // tends to carry into the frames after it.
    for (size_t i = 0; i < hashes.size(); ++i) ASSERT_EQ(hashes[i], headless[i]) << "frame " << i + 1;
    // The run did move and turn, so equal hashes say something.
    EXPECT_GT(ctx().find("Player")->transform().position().length(), 1.0f);
    EXPECT_NE(ctx().find("Player")->transform().rotation(), Quat::identity());
}

}  // namespace
