// Frames per second of the window backend at 1280 x 720 under whatever OpenGL the display offers (Mesa's
// software renderer in CI): 200 boxes, 4 lights and a full play-screen interface, each frame a whole
// context step with its drawing, finished on the GPU and presented without vertical sync. Goal: 60 or more.
// The "Gameplay" level from the player's start is measured the same way at each graphics quality level
// (0 highest); run it with LP_NUM_THREADS=4 to hold Mesa's software rasteriser to a laptop's share of cores.
// Goals: level 0 at 60 frames a second or more, level 2 at 1.5 times level 0 or more. Without a display (and
// no Xvfb to start) the benchmarks report that and skip.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Context.h"
#include "engine/render/Rendering.h"
#include "engine/scene/Scenes.h"
#include "engine/window/GlApi.h"
#include "engine/window/GlRenderer.h"
#include "engine/window/WindowBackend.h"
#include "tests/support/LitRoom.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using namespace engine;

// Opens a 1280 x 720 window on a fresh context, loads the scene and times whole frames without vertical sync.
void timeFrames(benchmark::State& state, const std::function<void(Context&)>& load, int quality = 0) {
    std::string why;
    if (!testing_support::VirtualDisplay::ensure(why)) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    ContextOptions options;
    options.screenWidth = 1280;
    options.screenHeight = 720;
    Context ctx(options);
    auto backend = window::WindowBackend::open(ctx, {1280, 720, "bench", false}, why);
    if (!backend) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    ctx.system<Rendering>().setVSyncCount(0);
    load(ctx);
    ctx.system<Rendering>().setQualityLevel(quality);
    ctx.step(0);
    for (auto _ : state) {
        backend->pumpEvents();
        ctx.step(1.0 / 60);
        window::gl::glFinish();
        backend->present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = backend->renderer().drawCalls();
    state.counters["scene_px"] = backend->renderer().sceneWidth() * backend->renderer().sceneHeight();
}

void BM_WindowFrame(benchmark::State& state) {
    timeFrames(state, [](Context& ctx) {
        ctx.loadSceneNow([](Context& c) { testing_support::buildLitRoom(c, {.boxes = 200, .lights = 4, .fullInterface = true}); });
    });
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The "Gameplay" level seen from the player's start at the quality level of the argument.
void BM_WindowGameplay(benchmark::State& state) {
    timeFrames(
        state,
        [](Context& ctx) {
            auto& scenes = ctx.system<Scenes>();
            content::registerScenes(scenes);
            scenes.load(content::kGameplayScene);
        },
        static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WindowGameplay)->ArgName("quality")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
