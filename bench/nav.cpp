// Navigation on the 40 x 40 m house of 16 rooms: our path calculation against raw Detour queries on the
// same mesh (goal: ours within 1.2 x), and the bake time of the house (goal: 50 ms or less); the bake of
// the house and of the "Gameplay" level on one thread and on the default threads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "engine/core/Context.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/Navigation.h"
// Benchmark targets link the engine alone, so the fixture's box lists come in as source.
#include "tests/support/BoxWorld.cpp"

namespace {

using engine::Vec3;

struct House {
    engine::Context ctx;
    House() {
        ctx.loadSceneNow([](engine::Context& c) {
            c.system<engine::Navigation>();
            testing_support::buildBoxes(c, testing_support::houseFixture());
        });
    }
    engine::Navigation& nav() { return ctx.system<engine::Navigation>(); }
};

/// Room-to-room trips, from near rooms to opposite corners, off the room centres so furniture matters.
std::vector<std::pair<Vec3, Vec3>> trips() {
    std::vector<std::pair<Vec3, Vec3>> out;
    for (int i = 0; i < 16; ++i) {
        const int j = (i * 7 + 5) % 16;
        out.emplace_back(testing_support::houseRoom(i % 4, i / 4) + Vec3{1.5f, 0, -1},
                         testing_support::houseRoom(j % 4, j / 4) + Vec3{-1, 0, 1.5f});
    }
    return out;
}

void BM_OurCalculatePath(benchmark::State& state) {
    House house;
    engine::Navigation& nav = house.nav();
    const auto list = trips();
    engine::NavPath path;
    size_t corners = 0;
    int complete = 0;
    for (auto _ : state) {
        complete = 0;
        for (const auto& [a, b] : list) {
            complete += nav.calculatePath(a, b, path) == engine::NavPathStatus::Complete;
            corners += path.corners.size();
        }
    }
    benchmark::DoNotOptimize(corners);
    state.counters["complete_trips"] = complete;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_OurCalculatePath);

void BM_RawDetourPath(benchmark::State& state) {
    House house;
    engine::NavWorld& world = *house.nav().world();
    const dtNavMeshQuery& query = world.query();
    const dtQueryFilter& filter = world.filter();
    const auto list = trips();
    std::vector<dtPolyRef> polys(engine::kNavMaxPathPolys);
    std::vector<float> straight(engine::kNavMaxCorners * 3);
    std::vector<unsigned char> flags(engine::kNavMaxCorners);
    std::vector<dtPolyRef> refs(engine::kNavMaxCorners);
    size_t corners = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : list) {
            const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
            float na[3], nb[3];
            dtPolyRef ra = 0, rb = 0;
            query.findNearestPoly(pa, engine::kNavAgentExtents, &filter, &ra, na);
            query.findNearestPoly(pb, engine::kNavAgentExtents, &filter, &rb, nb);
            int n = 0, ns = 0;
            query.findPath(ra, rb, na, nb, &filter, polys.data(), &n, engine::kNavMaxPathPolys);
            query.findStraightPath(na, nb, polys.data(), n, straight.data(), flags.data(), refs.data(), &ns,
                                   engine::kNavMaxCorners);
            corners += static_cast<size_t>(ns);
        }
    }
    benchmark::DoNotOptimize(corners);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_RawDetourPath);

void BM_BakeHouse(benchmark::State& state) {
    House house;
    engine::Navigation& nav = house.nav();
    const engine::NavGeometry geometry = engine::gatherNavGeometry(house.ctx);
    for (auto _ : state) nav.bake(geometry);
    state.counters["polygons"] = nav.polygonCount();
    state.counters["triangles"] = geometry.triangleCount();
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The bake alone by the threads that voxelise its tiles (0: as many as the machine offers, at most 4).
void BM_BakeHouseOnThreads(benchmark::State& state) {
    House house;
    const engine::NavGeometry geometry = engine::gatherNavGeometry(house.ctx);
    const engine::NavSettings settings;
    for (auto _ : state) {
        engine::NavWorld world;
        world.setBakeThreads(static_cast<int>(state.range(0)));
        std::string error;
        benchmark::DoNotOptimize(world.build(geometry, settings, error));
    }
}
BENCHMARK(BM_BakeHouseOnThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The "Gameplay" level's bake by threads, as BM_BakeHouseOnThreads (bench_level times it with the default).
void BM_BakeLevelOnThreads(benchmark::State& state) {
    engine::Context ctx;
    ctx.loadSceneNow(content::buildGameplay);
    const engine::NavGeometry geometry = engine::gatherNavGeometry(ctx);
    const engine::NavSettings settings = ctx.system<engine::Navigation>().settings();
    for (auto _ : state) {
        engine::NavWorld world;
        world.setBakeThreads(static_cast<int>(state.range(0)));
        std::string error;
        benchmark::DoNotOptimize(world.build(geometry, settings, error));
    }
    state.counters["triangles"] = geometry.triangleCount();
}
BENCHMARK(BM_BakeLevelOnThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneBuiltGatherAndBake(benchmark::State& state) {
    House house;
    engine::Navigation& nav = house.nav();
    for (auto _ : state) {
        nav.sceneUnloaded();
        nav.sceneBuilt();
    }
}
BENCHMARK(BM_SceneBuiltGatherAndBake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
