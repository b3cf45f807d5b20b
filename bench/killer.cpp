// One killer frame on the killer's test arena (a 40 x 30 m floor with a divider, a door, a free-standing
// wall, a fence and an island): perception, decision, door search, the agent's step and the animator, at
// 1/60 s frames, while patrolling (the player out of sight) and while chasing a player who keeps moving.
// The arena holds nothing but the killer, the player's capsule and static boxes, so a frame is the killer's
// cost. Goal: at most 20 microseconds per killer frame.
#include <benchmark/benchmark.h>

#include <cmath>

// Benchmark targets link the engine and the game alone, so the fixture comes in as source.
#include "tests/game/killer/KillerArena.h"
#include "tests/support/BoxWorld.cpp"
#include "tests/support/Fixture.cpp"

namespace {

using killer_test::Arena;
using killer_test::ArenaOptions;
using killer_test::kFrame;
using engine::Vec3;

void BM_KillerFramePatrolling(benchmark::State& state) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = {-16, 0, -12};
    o.patrol = {{-16, 0, -4}, {-8, 0, -12}, {0, 0, -12}, {-12, 0, 8}};
    o.playerAt = {19, 0, 14};
    arena.build(o, [](engine::Context&, Arena& a) { a.ai->patrolWaitTime = 0.5f; });
    arena.step();
    int64_t patrolling = 0;
    for (auto _ : state) {
        arena.fixture.step(kFrame);
        patrolling += arena.ai->IsPatrolling() ? 1 : 0;
    }
    state.counters["patrolling_share"] = benchmark::Counter(static_cast<double>(patrolling), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KillerFramePatrolling)->Unit(benchmark::kMicrosecond);

void BM_KillerFrameChasing(benchmark::State& state) {
    Arena arena;
    ArenaOptions o;
    o.killerAt = {-14, 0, -13};
    o.killerYaw = 90;
    o.playerAt = {-2, 0, -10};
    o.withDoor = false;
    arena.build(o);
    arena.step();
    // The player runs a circle in the west room's south part at 4 m/s, always in the open, so the chase
    // re-aims and never settles.
    double angle = 0;
    int64_t chasing = 0;
    for (auto _ : state) {
        angle += 4.0 / 6.0 * kFrame;
        arena.player->transform().setPosition({-8 + 6 * static_cast<float>(std::cos(angle)), 0, -10 + 3 * static_cast<float>(std::sin(angle))});
        arena.fixture.step(kFrame);
        chasing += arena.ai->IsChasing() ? 1 : 0;
    }
    state.counters["chasing_share"] = benchmark::Counter(static_cast<double>(chasing), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KillerFrameChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
