// The "Gameplay" level headless: frames per second and the 99th-percentile frame time at 1/60 s steps with
// the player walking through it on the scripted walk (the whole level: physics, navigation, every component);
// the level's navigation bake; and the peak memory of a headless run.
// Goals: at least 5,000 frames per second on one core, 99th percentile at most 1 ms, bake at most 50 ms,
// peak memory at most 64 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/ScriptedWalk.h"
#include "engine/core/Context.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/Navigation.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// After the opening the walk tours the house for about 30 s before the killer's round meets it at the front
/// door; the level is loaded afresh after that, so every frame measured is one of the player walking.
constexpr int kFramesPerWalk = 1800;
/// The opening (the intro skipped by its button, the first day's title) takes about 1,200 frames.
constexpr int kMaxOpeningFrames = 3000;

void buildWalkingLevel(engine::Context& ctx) {
    content::buildGameplay(ctx);
    content::addScriptedWalk(ctx);
    ctx.find("ScriptedWalk")->get<content::ScriptedWalk>()->quitWhenDone = false;
}

/// The level loaded with the walk, played through its opening: the next frame is one of the walk.
std::unique_ptr<engine::Context> walkingLevel() {
    auto ctx = std::make_unique<engine::Context>();
    ctx->loadSceneNow(buildWalkingLevel);
    for (int i = 0; i < kMaxOpeningFrames && !content::openingOver(*ctx); ++i) ctx->step(kFrame);
    return ctx;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// First, so that the figure is this run's and not another benchmark's.
void BM_LevelHeadlessRunPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        engine::Context ctx;
        ctx.loadSceneNow(buildWalkingLevel);
        for (int i = 0; i < static_cast<int>(state.range(0)); ++i) ctx.step(kFrame);
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_LevelHeadlessRunPeakMemory)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelFrameWalking(benchmark::State& state) {
    auto ctx = walkingLevel();
    std::vector<double> frames;
    int sinceLoad = 0;
    for (auto _ : state) {
        if (sinceLoad == kFramesPerWalk) {
            state.PauseTiming();
            ctx = walkingLevel();
            sinceLoad = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        ctx->step(kFrame);
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++sinceLoad;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (!frames.empty()) state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(BM_LevelFrameWalking)->Unit(benchmark::kMicrosecond);

void BM_LevelNavigationBake(benchmark::State& state) {
    engine::Context ctx;
    ctx.loadSceneNow(content::buildGameplay);
    const engine::NavGeometry geometry = engine::gatherNavGeometry(ctx);
    auto& nav = ctx.system<engine::Navigation>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake(geometry));
    state.counters["triangles"] = geometry.triangleCount();
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_LevelNavigationBake)->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    for (auto _ : state) {
        engine::Context ctx;
        ctx.loadSceneNow(content::buildGameplay);
    }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
