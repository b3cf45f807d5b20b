/*
 * Feeds hand-made SDL events through the event bridge and checks what the engine's input makes of
 * them. Mouse, finger and key events are turned into input that shows after the next step, so
 * tests send, step and then look. Fullscreen, resize and quit requests stay in the bridge and can
 * be read at once. Several tests end by requiring an empty warning log, which shows that stray
 * events are filtered out before the input could complain.
 */
#include <gtest/gtest.h>

#include "engine/window/EventBridge.h"
#include "tests/support/Fixture.h"

using namespace engine;
using engine::window::EventBridge;
using testing_support::Fixture;
using testing_support::FixtureOptions;

namespace {


// SDL counts y downwards from the top, the input upwards from the bottom, so window row y becomes
// 599 - y.
constexpr int kW = 800;
constexpr int kH = 600;

// An input of an 800 x 600 window, fed by one bridge; events apply in the next frame.
struct Bridge {
    Fixture f{testing_support::screenOf(kW, kH)};
    EventBridge bridge;
    // Must stay below f, since members are initialised in the order of declaration and this one
    // reads f.
    Input& in = f.ctx().system<Input>();
    Bridge() {
        in.setKeyboardPresent(true);
        in.setMousePresent(true);
        in.enableTouchTracking();
    }
    void send(SDL_Event e) { bridge.handle(e, in, kW, kH); }
    // SDL_Event is a union whose motion and button parts are laid out differently, so the
    // coordinates must go into the part that matches the type. A which of 0 stands for a real
    // mouse.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        send(e);
    }
    // Finger positions are fractions of the window from its top-left corner, not pixels.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    void key(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        // Only the scancode is filled in, so the tests depend on the place of a key and not on the
        // letter of a keyboard layout.
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
};

TEST(EventBridge, FingersAreTouchesFromOneAndTheirMadeUpMouseIsDropped) {
    Bridge b;
    // 0.5 * 800 = 400 and 0.25 * 600 = 150, which the flip turns into 449. Ids start at 1 because
    // 0 belongs to the mouse.
    b.finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    // SDL mirrors a finger as a mouse marked as coming from touch: it must not become touch 0 as well.
    b.mouse(SDL_MOUSEBUTTONDOWN, 400, 150, SDL_TOUCH_MOUSEID);
    b.mouse(SDL_MOUSEMOTION, 410, 150, SDL_TOUCH_MOUSEID);
    b.f.step();
    ASSERT_EQ(b.in.touchCount(), 1);
    EXPECT_EQ(b.in.touches()[0].id, 1);
    EXPECT_EQ(b.in.touches()[0].position, Vec2(400, 599 - 150));
    EXPECT_FALSE(b.in.mouseLeftWentDown());

    // A second finger takes the next id; once the first lifts, its id is free for a new finger.
    b.finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f);
    b.f.step();
    ASSERT_EQ(b.in.touchCount(), 2);
    EXPECT_EQ(b.in.touches()[1].id, 2);
    b.finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    // Two frames are needed: the first shows the touch as ended, and in the second it is gone and
    // its id is free.
    b.f.step();
    b.f.step();
    // A fraction of 1 gives 800 and 600, one past the last pixel, so the position is held at 799
    // and 599 before the flip. The new finger has id 1 but stands second in the list: touches are
    // not sorted by id.
    b.finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f);
    b.f.step();
    ASSERT_EQ(b.in.touchCount(), 2);
    EXPECT_EQ(b.in.touches()[1].id, 1);
    EXPECT_EQ(b.in.touches()[1].position, Vec2(799, 0)) << "the far corner stays on the screen";

    // Moves and ends of fingers that never went down are not passed on.
    b.finger(SDL_FINGERMOTION, 5, 0.3f, 0.3f);
    b.finger(SDL_FINGERUP, 5, 0.3f, 0.3f);
    b.f.step();
    EXPECT_EQ(b.f.log().count(LogLevel::Warning), 0) << b.f.logText();
}

TEST(EventBridge, OnlyTheLeftButtonIsTouchZeroAndAMoveWithoutItIsTheMouseAlone) {
    Bridge b;
    b.mouse(SDL_MOUSEMOTION, 10, 20);
    // The right press must leave the touch list empty even though the mouse position is followed.
    b.mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT);
    b.f.step();
    EXPECT_EQ(b.in.touchCount(), 0);
    EXPECT_EQ(b.in.mousePosition(), Vec2(10, 579));

    b.mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    b.mouse(SDL_MOUSEBUTTONDOWN, 10, 20);  // a second press while held changes nothing
    b.f.step();
    ASSERT_EQ(b.in.touchCount(), 1);
    EXPECT_TRUE(b.in.mouseLeftHeld());
    b.mouse(SDL_MOUSEBUTTONUP, 10, 20, 0, SDL_BUTTON_RIGHT);
    b.f.step();
    EXPECT_EQ(b.in.touches()[0].phase, TouchPhase::Stationary) << "the right button's release ends nothing";
    // No motion event comes before this release, so the delta of 2 shows that the release's own
    // position counts as a move.
    b.mouse(SDL_MOUSEBUTTONUP, 12, 20);
    b.f.step();
    EXPECT_EQ(b.in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(b.in.touches()[0].delta, Vec2(2, 0));
    EXPECT_EQ(b.f.log().count(LogLevel::Warning), 0) << b.f.logText();
}

TEST(EventBridge, KeysByPlaceDriveTheMoveActionInteractAndFullscreen) {
    Bridge b;
    b.key(SDL_KEYDOWN, SDL_SCANCODE_W);
    b.key(SDL_KEYDOWN, SDL_SCANCODE_D);
    b.f.step();
    // Two keys together would give (1, 1), which has length 1.414; the value is scaled to length
    // 1, so 0.7071 on each axis. With W released, D alone gives the full 1.
    EXPECT_NEAR(b.in.moveValue().x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(b.in.moveValue().y, 0.70710678f, 1e-6f);

    b.key(SDL_KEYUP, SDL_SCANCODE_W);
    b.key(SDL_KEYDOWN, SDL_SCANCODE_E);
    b.f.step();
    EXPECT_EQ(b.in.moveValue(), Vec2(1, 0));
    EXPECT_TRUE(b.in.buttonWentDown(Input::kInteract));

    // A held key repeating is not a new press.
    b.key(SDL_KEYDOWN, SDL_SCANCODE_E, true);
    b.f.step();
    EXPECT_FALSE(b.in.buttonWentDown(Input::kInteract));
    EXPECT_TRUE(b.in.buttonHeld(Input::kInteract));

    b.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    b.f.step();
    EXPECT_TRUE(b.in.keyWentDown(Key::Escape));

    EXPECT_FALSE(b.bridge.takeFullscreenToggle());
    b.key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    // No step is needed, because the toggle is kept by the bridge. Reading it clears it, so one
    // press switches only once.
    EXPECT_TRUE(b.bridge.takeFullscreenToggle());
    EXPECT_FALSE(b.bridge.takeFullscreenToggle()) << "taken once";
}

TEST(EventBridge, KeyTable) {
    struct Case {
        SDL_Scancode code;
        std::optional<Key> key;
    };
    // The digits check both ends of the row because SDL numbers 0 after 9, so a plain offset from
    // 1 would give the wrong digit. F11 has no Key: the bridge handles it itself.
    const Case cases[] = {{SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_Z, Key::Z},      {SDL_SCANCODE_1, Key::Digit1},
                          {SDL_SCANCODE_9, Key::Digit9},    {SDL_SCANCODE_0, Key::Digit0}, {SDL_SCANCODE_RETURN, Key::Enter},
                          {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_RALT, Key::RightAlt}, {SDL_SCANCODE_F11, std::nullopt},
                          {SDL_SCANCODE_KP_5, std::nullopt}};
    for (const Case& k : cases) EXPECT_EQ(window::keyFor(k.code), k.key) << SDL_GetScancodeName(k.code);
}

TEST(EventBridge, LosingTheFocusCancelsWhatIsHeld) {
    Bridge b;
    b.mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    b.finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    b.f.step();
    ASSERT_EQ(b.in.touchCount(), 2);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    b.send(e);
    b.f.step();
    // Cancelled touches stay listed for one frame so that game code can see the phase; after the
    // next step the list is empty.
    ASSERT_EQ(b.in.touchCount(), 2);
    EXPECT_EQ(b.in.touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(b.in.touches()[1].phase, TouchPhase::Canceled);
    EXPECT_FALSE(b.in.mouseLeftHeld());
    // Their late releases are nobody's.
    b.mouse(SDL_MOUSEBUTTONUP, 10, 20);
    b.finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    b.f.step();
    EXPECT_EQ(b.in.touchCount(), 0);
    EXPECT_EQ(b.f.log().count(LogLevel::Warning), 0) << b.f.logText();
}

TEST(EventBridge, CloseAndResizeAreReported) {
    Bridge b;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    b.send(e);
    EXPECT_TRUE(b.bridge.takeResize());
    EXPECT_FALSE(b.bridge.takeResize());
    EXPECT_FALSE(b.bridge.quitAsked());
    // Only the type changes and the window part keeps its old value, so the bridge must go by the
    // type first.
    e.type = SDL_QUIT;
    b.send(e);
    EXPECT_TRUE(b.bridge.quitAsked());
}

}  // namespace
