// What the player sees of the killer: a tall, pale figure with a head and arms that stands out of the night
// at 20 m across the moonlit yard.
#include <gtest/gtest.h>

#include "content/gameplay/Gameplay.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "game/killer/ChaseAI.h"
#include "tests/content/GameplayFixture.h"
#include "tests/support/WindowFrames.h"
#include "tests/support/WindowSanitizers.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gameplay_test::GameplayFixture;
using testing_support::Rgb;

constexpr int kWidth = 960, kHeight = 540;

/// The level played into day 1 in a window, the killer held still on the open lawn and a camera of the
/// player's kind standing `distance` metres west of him at eye height, looking at him.
struct KillerInTheYard {
    GameplayFixture g{0, testing_support::screenOf(kWidth, kHeight)};
    testing_support::WindowFrames window;
    engine::Object* killer = nullptr;
    engine::Camera* camera = nullptr;
    Vec3 feet{12, 0.05f, -16};

    void setUp(float distance) {
        g.load();
        killer = g.ctx().findWithTag(content::kKillerTag);
        ASSERT_NE(killer, nullptr);
        killer->get<game::ChaseAI>()->setEnabled(false);
        killer->get<engine::NavMeshAgent>()->setEnabled(false);
        killer->transform().setPositionAndRotation(feet, engine::Quat::euler(0, 270, 0));
        g.camera().get<engine::Camera>()->setEnabled(false);
        // The figure alone: the on-screen controls and the crosshair would cover him.
        for (engine::Canvas* canvas : g.ctx().findAll<engine::Canvas>()) canvas->setEnabled(false);
        engine::Object* eye = g.ctx().create("Witness");
        eye->transform().setPositionAndRotation(feet + Vec3{-distance, 1.6f, 0}, engine::Quat::euler(0, 90, 0));
        camera = eye->add<engine::Camera>();
        camera->setDepth(10);
        window.openOrSkip(g.ctx());
        if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
        window.frame([&] { g.f.step(gameplay_test::kFrame); });
    }

    Vec2 screenOf(Vec3 p) const {
        const Vec3 s = camera->worldToScreen(p);
        return {s.x, s.y};
    }
};

TEST(KillerFigure, StandsOutOfTheNightAt20MetresAsATallFigureWithAHeadAndArms) {
    KillerInTheYard s;
    ASSERT_NO_FATAL_FAILURE(s.setUp(20));
    if (testing::Test::IsSkipped()) return;
    s.window.save("killer-at-20m");
    const testing_support::WindowFrames& w = s.window;

    // The night around him: the lawn and the sky beside him, 1.5 m to either side.
    auto beside = [&](float height) {
        const int a = w.at(s.screenOf(s.feet + Vec3{0, height, 1.5f})).luma();
        const int b = w.at(s.screenOf(s.feet + Vec3{0, height, -1.5f})).luma();
        return std::max(a, b);
    };
    // A leg, his chest and his head.
    for (Vec3 on : {Vec3{0, 0.5f, 0.12f}, Vec3{0, 1.4f, 0}, Vec3{0, 2.0f, 0}}) {
        const float height = on.y;
        const Rgb him = w.at(s.screenOf(s.feet + on));
        EXPECT_GT(him.luma(), beside(height) + 25) << "at " << height << " m up, " << him.r << "," << him.g << "," << him.b;
    }

    // His outline: the pixels brighter than the night beside him, row by row across his place in the frame.
    const int night = std::max({beside(0.5f), beside(1.4f), beside(2.0f)});
    auto lit = [&](Rgb c) { return c.luma() > night + 15; };
    const Vec2 ground = s.screenOf(s.feet);
    const Vec2 above = s.screenOf(s.feet + Vec3{0, 2.6f, 0});
    const float halfWidth = (above.y - ground.y) / 2;
    auto rowWidth = [&](float height) {
        const float y = s.screenOf(s.feet + Vec3{0, height, 0}).y;
        return w.count(engine::ScreenRect{{ground.x - halfWidth, y}, {ground.x + halfWidth, y + 1}}, lit);
    };
    const int tall = w.count(engine::ScreenRect{{ground.x, ground.y - 2}, {ground.x + 1, above.y}}, lit);
    const int shoulders = rowWidth(1.6f);
    const int head = rowWidth(2.0f);
    const int knees = rowWidth(0.5f);
    EXPECT_GT(tall, 2 * shoulders) << "a standing figure, far taller than wide";
    EXPECT_LT(head, shoulders * 6 / 10) << "a head narrower than the shoulders and arms";
    EXPECT_GT(knees, 0);
    EXPECT_LT(knees, shoulders) << "two legs under a broader body";
}

}  // namespace
