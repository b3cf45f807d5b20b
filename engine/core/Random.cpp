#include "engine/core/Random.h"

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// Every generator draws from the same stream; only the seed picks the position in it.
constexpr uint64_t kStream = 0xda3e39cb94b95bdbULL;
}  // namespace

void Random::setSeed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    inc_ = kStream | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float Random::range(float a, float b) {
    const uint32_t u = next() >> 8;
    // Mapped in double so that u = 0 gives a and u = 2^24 - 1 gives b exactly.
    const double v = a + (static_cast<double>(b) - a) * (static_cast<double>(u) / 16777215.0);
    float f = static_cast<float>(v);
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    if (f < lo) f = lo;
    if (f > hi) f = hi;
    return f;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    const uint64_t offset = (static_cast<uint64_t>(next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(offset));
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        const Vec3 v{x, y, z};
        if (v.sqrLength() <= 1.0f) return v;
    }
}

}  // namespace engine
