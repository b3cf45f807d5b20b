// The game's roads headless, from the logo to the end screen and back to the main menu, as the end-to-end
// checks play them: wall time per road. Goal: the five-day death road, from the logo to the dead screen, in
// under 1 s.
#include <benchmark/benchmark.h>

#include "tests/content/Roads.h"

namespace {

void BM_RoadLastDaysDeath(benchmark::State& state) {
    for (auto _ : state) {
        gameplay_test::GameplayFixture g;
        roads::Road road(g);
        if (!road.startFromTheLogo(content::menu::kEasyButton) || !road.lastDaysDeath()) {
            state.SkipWithError(road.why.c_str());
            return;
        }
        state.counters["frames"] = static_cast<double>(g.ctx().frameCount());
    }
}
BENCHMARK(BM_RoadLastDaysDeath)->Unit(benchmark::kMillisecond);

void BM_RoadDoorEscape(benchmark::State& state) {
    for (auto _ : state) {
        gameplay_test::GameplayFixture g;
        roads::Road road(g);
        if (!road.startFromTheLogo(content::menu::kNormalButton, roads::Road::kDoorRoadSlot) || !road.doorEscape()) {
            state.SkipWithError(road.why.c_str());
            return;
        }
        state.counters["frames"] = static_cast<double>(g.ctx().frameCount());
    }
}
BENCHMARK(BM_RoadDoorEscape)->Unit(benchmark::kMillisecond);

void BM_RoadBikeEscape(benchmark::State& state) {
    for (auto _ : state) {
        gameplay_test::GameplayFixture g;
        roads::Road road(g);
        if (!road.startFromTheLogo(content::menu::kHardButton, roads::Road::kBikeRoadSlot) || !road.bikeEscape()) {
            state.SkipWithError(road.why.c_str());
            return;
        }
        state.counters["frames"] = static_cast<double>(g.ctx().frameCount());
    }
}
BENCHMARK(BM_RoadBikeEscape)->Unit(benchmark::kMillisecond);

}  // namespace
