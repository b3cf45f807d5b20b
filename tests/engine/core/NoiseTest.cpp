/*
 * Pins down perlinNoise by its results alone: one half at whole coordinates and for NaN, values
 * between 0 and 1, small changes for small steps, and a period of 256. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

using engine::perlinNoise;

TEST(PerlinNoise, LatticePointsGiveOneHalf) {
    for (int x = -300; x <= 300; x += 37)
        for (int y = -5; y <= 5; ++y) EXPECT_EQ(perlinNoise(static_cast<float>(x), static_cast<float>(y)), 0.5f);
    // Floats near 1e9 are 64 apart, so both inputs are whole numbers and must still count as
    // lattice points.
    EXPECT_EQ(perlinNoise(1e9f, -1e9f), 0.5f);
}

TEST(PerlinNoise, StaysInRangeAndVaries) {
    // The two start at the wrong ends so that the first sample replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            const float n = perlinNoise(i * 0.173f - 17.0f, j * 0.219f + 3.1f);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, IsContinuousAcrossCells) {
    // The fade curve has zero slope at cell edges: tiny steps give tiny changes everywhere, edges included.
    const float step = 1e-3f;
    for (float x = -3.0f; x < 3.0f; x += 0.0625f) {
        const float y = 0.37f;
        EXPECT_LT(std::fabs(perlinNoise(x + step, y) - perlinNoise(x, y)), 0.01f) << x;
        EXPECT_LT(std::fabs(perlinNoise(y, x + step) - perlinNoise(y, x)), 0.01f) << x;
    }
}

TEST(PerlinNoise, RepeatsEvery256AndIsDeterministic) {
    EXPECT_EQ(perlinNoise(1.3f, 2.7f), perlinNoise(1.3f, 2.7f));
    // Quarters are exact in float at 1.25 and at 257.25, so both calls work from the same
    // fraction.
    EXPECT_NEAR(perlinNoise(1.25f, 2.75f), perlinNoise(257.25f, 2.75f), 1e-5f);
    EXPECT_NEAR(perlinNoise(-0.75f, 0.5f), perlinNoise(255.25f, 0.5f), 1e-5f);
    EXPECT_EQ(perlinNoise(NAN, 0), 0.5f);
}
