// The intro's first shot reads at night: the house front, the path to its door and the yard stand out of the
// dark under the moon and the lamps, as shapes a player can tell apart.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/content/GameplayFixture.h"
#include "tests/support/WindowFrames.h"

namespace {

using engine::Vec2;
using engine::Vec3;

TEST(IntroShot, TheHouseThePathAndTheYardReadInTheFirstShot) {
    gameplay_test::GameplayFixture g{0, testing_support::screenOf(640, 360)};
    g.loadLevel();
    // The intro fades in from black over its first second.
    g.f.runFor(1.2, gameplay_test::kFrame);
    testing_support::WindowFrames window;
    ASSERT_NO_FATAL_FAILURE(window.openOrSkip(g.ctx()));
    if (testing::Test::IsSkipped()) return;
    window.frame([&] { g.f.step(gameplay_test::kFrame); });
    engine::Object* shot = g.ctx().find("Cutscene_IntroCamera");
    ASSERT_NE(shot, nullptr);
    const engine::Camera* camera = shot->get<engine::Camera>();
    ASSERT_TRUE(camera && camera->enabled()) << "the intro's camera shows";
    window.save("intro-first-shot");
    auto luma = [&](Vec3 p) {
        const Vec3 s = camera->worldToScreen(p);
        return window.at(Vec2{s.x, s.y}).luma();
    };
    const int house = luma({3, 2, -6.2f});    // the front wall beside the door
    const int path = luma({0, 0.05f, -12});   // the gravel path
    const int lawn = luma({5, 0, -12});       // the yard beside it
    const int sky = luma({0, 12, 8});         // over the roof
    EXPECT_GT(house, sky + 40) << "the house front against the night sky";
    EXPECT_GT(path, lawn + 15) << "the path across the yard";
    EXPECT_GT(lawn, 25) << "the yard is not black";
}

}  // namespace
