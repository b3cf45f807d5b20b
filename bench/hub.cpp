// The interaction hub's frame: the look ray through a room of tagged props, the scan and the target table,
// with the player turning so that the target changes every few frames.
// Goal: the hub's share of a frame (with hub minus scene only) within 50 microseconds with 1,000 colliders.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/HubRoom.h"
#include "bench/TurningFrames.h"
#include "engine/core/Context.h"

namespace {

using bench_support::kInteract;
using bench_support::kObstacles;

/// A ring of props around the player at 1.5 to 6 m: items, doors and walls on their layers.
void buildRoom(engine::Context& ctx, int props, bool withHub, engine::Object*& camera) {
    engine::Object* player = bench_support::makePlayer(ctx, camera);
    for (int i = 0; i < props; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(props);
        const float radius = 1.5f + 4.5f * static_cast<float>((i * 7) % 10) / 10.0f;
        engine::Object* o = ctx.create("Prop");
        o->transform().setPosition({radius * std::sin(angle), 1, radius * std::cos(angle)});
        const int kind = i % 4;
        o->setTag(kind == 0 ? "Pickable" : kind == 1 ? "Door" : kind == 2 ? "KeyItem" : "Untagged");
        o->setLayer(kind == 3 ? kObstacles : kInteract);
        o->add<engine::BoxCollider>(engine::Vec3::zero(), engine::Vec3{0.3f, 0.3f, 0.3f});
    }
    if (withHub) bench_support::addHub(ctx, player);
}

void BM_HubFrame(benchmark::State& state) {
    const bool withHub = state.range(1) != 0;
    engine::Context ctx;
    engine::Object* camera = nullptr;
    ctx.loadSceneNow([&](engine::Context& c) { buildRoom(c, static_cast<int>(state.range(0)), withHub, camera); });
    bench_support::runTurningFrames(state, ctx, camera);
    state.SetLabel(withHub ? "with hub" : "scene only");
}
BENCHMARK(BM_HubFrame)->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
