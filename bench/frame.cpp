// One frame of a busy scene: 1,000 components with per-frame updates and 1,000 sequences waiting.
// Goal: under 100 microseconds per frame on one core. And the frame and a find by type among many components
// that take no part in them: flat in their number.
#include <benchmark/benchmark.h>

#include "engine/core/Context.h"
#include "engine/core/Scheduler.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    const char* className() const override { return "Spinner"; }
    void onUpdate() override { angle += 90.0f * context().deltaTime(); }
    float angle = 0;
};

class Blinker : public engine::Behaviour {
public:
    const char* className() const override { return "Blinker"; }
    void onStart() override { startSequence(blink()); }
    engine::Task blink() {
        for (;;) {
            co_await engine::seconds(0.05 + 0.001 * static_cast<double>(creationIndex() % 7));
            on = !on;
            co_await engine::nextFrame();
        }
    }
    bool on = false;
};

void BM_Frame(benchmark::State& state) {
    engine::Context ctx;
    ctx.loadSceneNow([](engine::Context& c) {
        for (int i = 0; i < 1000; ++i) {
            engine::Object* o = c.create("prop");
            o->add<Spinner>();
            o->add<Blinker>();
        }
    });
    ctx.step(1.0 / 60.0);
    for (auto _ : state) ctx.step(1.0 / 60.0);
    state.counters["sequences"] = static_cast<double>(ctx.scheduler().runningCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// A component with no per-frame notice, as a collider or a renderer is.
class Prop : public engine::Behaviour {
public:
    const char* className() const override { return "Prop"; }
};

// 100 spinners among a growing number of props: the frame's cost must not grow with the props.
void BM_FrameAmongIdleComponents(benchmark::State& state) {
    const int props = static_cast<int>(state.range(0));
    engine::Context ctx;
    ctx.loadSceneNow([&](engine::Context& c) {
        for (int i = 0; i < props; ++i) {
            engine::Object* o = c.create("prop");
            o->add<Prop>();
            if (i % (props / 100) == 0) o->add<Spinner>();
        }
    });
    ctx.step(1.0 / 60.0);
    for (auto _ : state) ctx.step(1.0 / 60.0);
}
BENCHMARK(BM_FrameAmongIdleComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A scene-wide find by type in a scene of 10,000 components of other classes, as a game test run each frame does.
void BM_FindAllAmongOtherClasses(benchmark::State& state) {
    engine::Context ctx;
    ctx.loadSceneNow([](engine::Context& c) {
        for (int i = 0; i < 10000; ++i) c.create("prop")->add<Prop>();
        for (int i = 0; i < 4; ++i) c.create("spinner")->add<Spinner>();
    });
    for (auto _ : state) benchmark::DoNotOptimize(ctx.findAll<Spinner>());
}
BENCHMARK(BM_FindAllAmongOtherClasses)->Unit(benchmark::kMicrosecond);

}  // namespace
