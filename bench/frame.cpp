// One frame of a busy scene: 1,000 components with per-frame updates and 1,000 sequences waiting.
// Goal: under 100 microseconds per frame on one core.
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

}  // namespace
