/*
 * Checks the number stream of engine::Random, its ranges and its sphere sampling. Seeds are fixed,
 * so every run sees the same draws and the statistical bounds cannot fail by chance. The stream is
 * compared with a separate PCG32 computation, while the other tests check bounds and spread of
 * values drawn from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, SameSeedGivesTheSameSequenceAndReseedingRestarts) {
    Random a(42), b(42), c(43);
    std::vector<uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t va = a.next();
        first.push_back(va);
        EXPECT_EQ(va, b.next());
        // Once a difference is found the short circuit stops drawing from c, which is not needed
        // again.
        differs = differs || va != c.next();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.state(), b.state());
    a.setSeed(42);
    EXPECT_EQ(a.seed(), 42u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.next(), first[static_cast<size_t>(i)]);
}

TEST(Random, MatchesTheReferenceGeneratorOutput) {
    // PCG32 XSH-RR stepped by hand from its seeding rule: state 0, one step, add the seed, one step.
    const uint64_t mult = 6364136223846793005ULL, inc = 0xda3e39cb94b95bdbULL;
    uint64_t state = 0;
    state = state * mult + inc;
    state += 7;
    state = state * mult + inc;
    Random r(7);
    for (int i = 0; i < 8; ++i) {
        // The output is made from the state before the step, so the old value is kept while the
        // state moves on.
        const uint64_t old = state;
        state = old * mult + inc;
        const auto xs = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        // Rotates xs right by rot. With rot 0 the left shift would be 32, which is undefined for a
        // 32-bit value; the mask makes it 0.
        const uint32_t expected = (xs >> rot) | (xs << ((32u - rot) & 31u));
        EXPECT_EQ(r.next(), expected);
    }
}

TEST(Random, FloatRangeReachesBothEnds) {
    // Each end has probability 2^-24 per draw; this seed meets both within the bound.
    Random r(2024);
    const float a = -1.5f, b = 2.25f;
    bool low = false, high = false;
    long draws = 0;
    // 2^28 draws at 2^-24 each give about 16 expected hits per end, and the loop stops once both
    // are met.
    for (; draws < (1L << 28) && !(low && high); ++draws) {
        const float v = r.range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LE(v, b);
        low = low || v == a;
        high = high || v == b;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST(Random, FloatRangeWithEqualOrSwappedEnds) {
    Random r(5);
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.range(2.0f, -2.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 2.0f);
    }
}

TEST(Random, IntRangeExcludesTheTopAndCoversTheRest) {
    Random r(99);
    int seen[5] = {};
    for (int i = 0; i < 10000; ++i) {
        const int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[v + 2];
    }
    // Five values share 10000 draws, about 2000 each, so 1500 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 1500);
    EXPECT_EQ(r.range(4, 4), 4);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(r.range(4, 1), 4);
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 2^32 - 1, too large for a signed int.
        const int v = r.range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(Random, InsideUnitSphereStaysInsideAndFillsIt) {
    Random r(3);
    float farthest = 0;
    engine::Vec3 sum;
    for (int i = 0; i < 5000; ++i) {
        const engine::Vec3 v = r.insideUnitSphere();
        ASSERT_LE(v.sqrLength(), 1.0f);
        farthest = std::max(farthest, v.length());
        sum += v;
    }
    // In an evenly filled ball about 14% of points lie beyond 0.95, and a mean near zero shows
    // that no direction is favoured.
    EXPECT_GT(farthest, 0.95f);
    EXPECT_LT((sum / 5000).length(), 0.05f);
}
