// The on-screen controls read as what they do: the stick is a ring whose knob follows the thumb, each button
// carries its word, and the crosshair shows its tint, grey at rest and white on something to use. Drawn over
// a black frame (the player's camera off), so every colour is the control's own.
#include <gtest/gtest.h>

#include "content/gameplay/PlayerControls.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchStick.h"
#include "tests/content/GameplayFixture.h"
#include "tests/support/WindowFrames.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gameplay_test::GameplayFixture;
using testing_support::Rgb;
namespace controls = content::controls;

struct ControlsOnBlack {
    GameplayFixture g{0, testing_support::screenOf(960, 540)};
    testing_support::WindowFrames window;

    /// The level played into day 1, then the window over it and one frame on black.
    void setUp() {
        g.load();
        openWindow();
        if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
        g.camera().get<engine::Camera>()->setEnabled(false);
        frame();
    }
    void openWindow() {
        window.openOrSkip(g.ctx());
    }
    void frame() {
        window.frame([&] { g.f.step(gameplay_test::kFrame); });
    }
    engine::ScreenRect rectOf(const char* name) { return engine::screenRectOf(*g.control(name)); }
};

bool black(Rgb c) { return c.r + c.g + c.b < 6; }
bool whiteInk(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST(Controls, TheStickIsARingWhoseKnobFollowsTheThumb) {
    ControlsOnBlack s;
    ASSERT_NO_FATAL_FAILURE(s.setUp());
    if (testing::Test::IsSkipped()) return;
    const engine::ScreenRect stick = s.rectOf(controls::kStick);
    const Vec2 centre = stick.centre();
    const float radius = stick.width() / 2;
    auto at = [&](float dx, float dy) { return s.window.at(centre + Vec2{dx, dy} * radius); };
    EXPECT_GT(at(0.94f, 0).luma(), 60) << "the ring's band";
    EXPECT_GT(at(0, -0.94f).luma(), 60);
    EXPECT_TRUE(black(at(0.65f, 0))) << "inside the ring, the knob's way";
    EXPECT_TRUE(black(at(0.76f, 0.76f))) << "outside the ring by its corner: round, not square";
    EXPECT_GT(at(0, 0).luma(), 100) << "the knob at rest in the middle";

    // The thumb goes down in the middle and slides out to the right.
    s.g.stick({0.6f, 0});
    s.frame();
    s.g.stick({0.6f, 0});
    s.frame();
    s.window.save("controls-stick-held");
    EXPECT_GT(at(0.6f, 0).luma(), 100) << "the knob under the thumb";
    EXPECT_TRUE(black(at(-0.3f, 0))) << "and gone from the middle";
    s.g.stick({0, 0});
    s.frame();
    EXPECT_GT(at(0, 0).luma(), 100) << "back in the middle on release";
}

TEST(Controls, EachButtonCarriesItsWordAndTheCrosshairItsTint) {
    ControlsOnBlack s;
    ASSERT_NO_FATAL_FAILURE(s.setUp());
    if (testing::Test::IsSkipped()) return;
    s.window.save("controls-at-rest");
    // Every button has its word, shown or not.
    const std::pair<const char*, const char*> words[] = {{controls::kActionButton, controls::kActionWord},
                                                         {controls::kCrouchButton, controls::kCrouchWord},
                                                         {controls::kStandButton, controls::kStandWord},
                                                         {controls::kDropButton, controls::kDropWord}};
    for (auto [button, word] : words) {
        const engine::Text* label = s.g.control(button)->getInChildren<engine::Text>(true);
        ASSERT_NE(label, nullptr) << button;
        EXPECT_EQ(label->text(), word) << button;
    }
    // The crouch button shows at rest: white letters on its dark disc.
    const engine::ScreenRect crouch = s.rectOf(controls::kCrouchButton);
    EXPECT_GT(s.window.count(crouch, whiteInk), 40) << "its word is drawn";
    EXPECT_TRUE(black(s.window.at(crouch.min + Vec2{2, 2}))) << "a round button: its corner is the frame's";

    // The crosshair: grey at rest, big enough to see.
    const engine::ScreenRect cross = s.rectOf(controls::kCrosshair);
    auto grey = [](Rgb c) { return c.r > 110 && c.r < 145 && std::abs(c.r - c.b) < 6; };
    EXPECT_TRUE(grey(s.window.at(cross.centre())));
    EXPECT_GT(s.window.count(cross, grey), 60);
}

TEST(Controls, OnADoorInReachTheCrosshairTurnsWhiteAndTheActionButtonSaysUse) {
    ControlsOnBlack s;
    // Walked and looked headless; the window draws the one frame that is read.
    s.g.load();
    ASSERT_TRUE(s.g.walkTo({-0.4f, content::level::kGroundFloorY, -3}));
    engine::Object* door = s.g.ctx().find("LivingRoomDoor");
    ASSERT_TRUE(s.g.lookAt(door->transform().transformPoint({0, controls::kEyeHeight - 0.2f, 0})));
    ASSERT_EQ(s.g.target(), door);
    ASSERT_NO_FATAL_FAILURE(s.openWindow());
    if (testing::Test::IsSkipped()) return;
    s.frame();
    s.window.save("controls-on-a-door");
    // Over the lit room: the crosshair and the words are opaque white on it.
    EXPECT_TRUE(whiteInk(s.window.at(s.rectOf(controls::kCrosshair).centre())));
    EXPECT_GT(s.window.count(s.rectOf(controls::kActionButton), whiteInk), 20) << "\"Use\" on the action button";
}

}  // namespace
