#pragma once
// The context's one random source: PCG32 with 64-bit state and our own mappings.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }
    uint32_t next();
    /// a + (b - a) * u / 16777215 with u the top 24 bits of the next output: both ends reachable.
    float range(float a, float b);
    /// a + ((next * (b - a)) >> 32) for b > a, else a: the top is excluded; pass b + 1 for an inclusive top.
    int range(int a, int b);
    float value01() { return range(0.0f, 1.0f); }
    /// Draws range(-1, 1) three times until the squared length is <= 1.
    Vec3 insideUnitSphere();
    /// The generator state, for state hashes.
    uint64_t state() const { return state_; }

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

/// Improved gradient noise in [0, 1] with a fixed permutation; integer lattice points give 0.5.
float perlinNoise(float x, float y);

}  // namespace engine
