// Rain falls where the sky is open: over the lawn the drops come down, and none falls under the house's
// roof, where its upper rooms are.
#include <gtest/gtest.h>

#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/Zones.h"
#include "engine/render/ParticleSystem.h"
#include "engine/window/GlRenderer.h"
#include "tests/content/GameplayFixture.h"
#include "tests/support/WindowFrames.h"

namespace {

using engine::Vec3;
namespace level = content::level;

TEST(Rain, FallsOnTheOpenGroundAndEndsOnTheRoofNotUnderIt) {
    gameplay_test::GameplayFixture g{0, testing_support::screenOf(480, 270)};
    g.load();
    testing_support::WindowFrames window;
    ASSERT_NO_FATAL_FAILURE(window.openOrSkip(g.ctx()));
    if (testing::Test::IsSkipped()) return;
    engine::Object* rainObject = g.ctx().find(content::zones::kRain);
    ASSERT_NE(rainObject, nullptr);
    const auto* rain = rainObject->get<engine::ParticleSystem>();
    ASSERT_TRUE(rain && rain->isPlaying());
    // Long enough for the drops born first to have fallen as far as they ever do.
    for (int i = 0; i < 90; ++i) window.frame([&] { g.f.step(gameplay_test::kFrame); }, false);

    int underTheRoof = 0, lowOverTheLawn = 0;
    const std::vector<Vec3> drops = window.backend().renderer().particlePositions(*rain);
    for (const Vec3& p : drops) {
        // The rooms, less the sideways drift a drop may make from beyond the eaves.
        const bool overTheRooms = p.x > -7.8f && p.x < 7.8f && p.z > -5.8f && p.z < 5.8f;
        const bool overTheHouse = p.x > -8.5f && p.x < 8.5f && p.z > -6.5f && p.z < 6.5f;
        if (overTheRooms && p.y < level::kRoofY) ++underTheRoof;
        if (!overTheHouse && p.y < 4) ++lowOverTheLawn;
    }
    EXPECT_GT(drops.size(), 500u);
    EXPECT_GT(lowOverTheLawn, 20) << "the drops come down out in the open";
    EXPECT_EQ(underTheRoof, 0) << "of " << drops.size() << " drops";
}

}  // namespace
