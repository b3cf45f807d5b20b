#pragma once
// The frame loop of the room benchmarks: the player's camera turns a little every frame, so something
// moves as it does in play while the room itself stays idle.
#include <benchmark/benchmark.h>

#include "engine/core/Context.h"

namespace bench_support {

inline void runTurningFrames(benchmark::State& state, engine::Context& ctx, engine::Object* camera) {
    ctx.step(1.0 / 60.0);
    float yaw = 0;
    for (auto _ : state) {
        yaw += 3.7f;
        camera->transform().setRotation(engine::Quat::euler(0, yaw, 0));
        ctx.step(1.0 / 60.0);
    }
}

}  // namespace bench_support
