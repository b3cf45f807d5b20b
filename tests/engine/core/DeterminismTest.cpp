/*
 * Checks that a run is fixed by its seed and its frame deltas, with the context's state hash as
 * the witness. One test steps a scene of randomly moving objects, hashes it after each frame and
 * compares whole runs. The other edits a single object between frames to see that the hash picks
 * the change up and returns to its old value once the change is undone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::FixtureOptions;

namespace {

// Wanders by random steps at random intervals: every draw and every wait shows in the state hash.
class Wanderer : public Behaviour {
public:
    const char* className() const override { return "Wanderer"; }
    void onStart() override { startSequence(wander()); }
    Task wander() {
        for (;;) {
            Random& r = context().random();
            transform().translate({r.range(-1.0f, 1.0f), 0, r.range(-1.0f, 1.0f)});
            co_await seconds(r.range(0.01f, 0.2f));
        }
    }
};

std::vector<uint64_t> run(uint64_t seed) {
    FixtureOptions o;
    o.seed = seed;
    Fixture f(o);
    f.build([](Context& ctx) {
        for (int i = 0; i < 20; ++i) ctx.create("w")->add<Wanderer>();
    });
    std::vector<uint64_t> hashes;
    for (int i = 0; i < 120; ++i) {
        // Every third frame lasts twice as long, so the runs cover uneven deltas: 40 frames of
        // 1/30 and 80 of 1/60 make about 2.67 seconds, many times the longest wait of 0.2.
        f.step(i % 3 == 0 ? 1.0 / 30 : 1.0 / 60);
        hashes.push_back(f.ctx().stateHash());
    }
    return hashes;
}

}  // namespace

TEST(Determinism, SameSeedAndDeltasReproduceTheRunFrameByFrame) {
    // Compares all 120 hashes, so a run that drifts and comes back still fails.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7).back(), run(8).back());
}

TEST(Determinism, StateHashSeesScaleAndParent) {
    Fixture f;
    Object* a = nullptr;
    Object* b = nullptr;
    f.build([&](Context& ctx) {
        a = ctx.create("a");
        b = ctx.create("b");
    });
    f.step();
    const uint64_t start = f.ctx().stateHash();
    // Both objects sit at the origin unrotated, so a re-parent keeps every local value.
    b->setParent(a, false);
    const uint64_t parented = f.ctx().stateHash();
    EXPECT_NE(parented, start);
    b->transform().setLocalScale({2, 1, 1});
    EXPECT_NE(f.ctx().stateHash(), parented);
    b->transform().setLocalScale({1, 1, 1});
    EXPECT_EQ(f.ctx().stateHash(), parented);
    b->setParent(nullptr, false);
    EXPECT_EQ(f.ctx().stateHash(), start);
}
