// Physics on the 40 x 40 m house of 16 rooms: our all-hits ray (filtered, start-inside rule, sorted) against
// Bullet's own all-hits rayTest on the same world (goal: ours within 1.3 x), one fixed step with 80 bodies,
// and the frame of idle static colliders.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <vector>

#include "bench/TurningFrames.h"
#include "engine/core/Context.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
// Benchmark targets link the engine alone, so the fixture's box lists come in as source.
#include "tests/support/BoxWorld.cpp"

namespace {

using engine::Vec3;

struct House {
    engine::Context ctx;
    explicit House(int bodies = 0) {
        ctx.loadSceneNow([bodies](engine::Context& c) {
            testing_support::buildBoxes(c, testing_support::houseFixture());
            for (int i = 0; i < bodies; ++i) {
                engine::Object* o = c.create("Crate");
                const Vec3 room = testing_support::houseRoom(i % 4, (i / 4) % 4);
                o->transform().setPosition(room + Vec3(static_cast<float>(i % 3) - 1.0f, 2.0f + 0.8f * static_cast<float>(i / 16),
                                                       static_cast<float>((i / 3) % 3) - 1.0f));
                o->add<engine::BoxCollider>(Vec3(), Vec3(0.5f, 0.5f, 0.5f));
                o->add<engine::RigidBody>();
            }
        });
        ctx.step(0.0);
    }
    engine::Physics& physics() { return ctx.system<engine::Physics>(); }
};

struct Ray {
    Vec3 origin, direction;
};

/// Sight lines at eye height from every room in seeded directions, 30 m long.
std::vector<Ray> rays() {
    engine::Random random(7);
    std::vector<Ray> out;
    for (int i = 0; i < 64; ++i) {
        const Vec3 room = testing_support::houseRoom(i % 4, (i / 4) % 4);
        Vec3 dir(random.range(-1.0f, 1.0f), random.range(-0.2f, 0.1f), random.range(-1.0f, 1.0f));
        out.push_back({room + Vec3(random.range(-3.0f, 3.0f), 1.6f, random.range(-3.0f, 3.0f)), dir.normalised()});
    }
    return out;
}
constexpr float kLength = 30;

/// Runs one all-hits query along every sight line per iteration; counts the hits per query.
template <class Query>
void runSightLines(benchmark::State& state, const char* counter, Query query) {
    House house;
    const auto list = rays();
    size_t hits = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            auto h = query(house.physics(), r);
            hits += h.size();
            benchmark::DoNotOptimize(h.data());
        }
    state.counters[counter] = static_cast<double>(hits) / static_cast<double>(state.iterations() * list.size());
}

void BM_OurRaycastAll(benchmark::State& state) {
    runSightLines(state, "hits/ray", [](engine::Physics& p, const Ray& r) { return p.raycastAll(r.origin, r.direction, kLength); });
}
BENCHMARK(BM_OurRaycastAll);

void BM_RawBulletRayTestAllHits(benchmark::State& state) {
    House house;
    const auto list = rays();
    auto* world = static_cast<btCollisionWorld*>(house.physics().backendWorld());
    size_t hits = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            const Vec3 to = r.origin + r.direction * kLength;
            const btVector3 from(r.origin.x, r.origin.y, r.origin.z), end(to.x, to.y, to.z);
            btCollisionWorld::AllHitsRayResultCallback cb(from, end);
            world->rayTest(from, end, cb);
            hits += static_cast<size_t>(cb.m_hitFractions.size());
            benchmark::DoNotOptimize(cb.m_hitFractions.size());
        }
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * list.size());
}
BENCHMARK(BM_RawBulletRayTestAllHits);

/// The same sight lines swept by a 0.2 m sphere: every collider met, at first touch, nearest first.
void BM_OurSphereCastAll(benchmark::State& state) {
    runSightLines(state, "hits/sweep",
                  [](engine::Physics& p, const Ray& r) { return p.sphereCastAll(r.origin, 0.2f, r.direction, kLength); });
}
BENCHMARK(BM_OurSphereCastAll);

/// One 0.02 s step (sync, Bullet, damping, write-back, trigger and contact scan) with 80 falling and
/// settling crates; the house is rebuilt every 150 steps so the crates never all sleep.
void BM_PhysicsStep80Bodies(benchmark::State& state) {
    auto house = std::make_unique<House>(80);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 150 == 0) {
            state.PauseTiming();
            house = std::make_unique<House>(80);
            state.ResumeTiming();
        }
        house->physics().physicsStep();
    }
}
BENCHMARK(BM_PhysicsStep80Bodies);

}  // namespace

namespace {

/// A room of this many idle static 0.5 x 1 x 0.5 m boxes on a 1.5 m grid, and a camera.
engine::Object* buildIdleRoom(engine::Context& ctx, int count) {
    engine::Object* camera = nullptr;
    ctx.loadSceneNow([&](engine::Context& c) {
        c.system<engine::Physics>();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        for (int i = 0; i < count; ++i) {
            engine::Object* o = c.create("Prop");
            o->transform().setPosition({static_cast<float>(i % side) * 1.5f, 0.5f, static_cast<float>(i / side) * 1.5f});
            o->add<engine::BoxCollider>(engine::Vec3::zero(), engine::Vec3{0.5f, 1, 0.5f});
        }
        camera = c.create("Camera");
    });
    return camera;
}

/// A frame of a room of idle static boxes (nothing moves but the player's camera): what idle colliders
/// cost per frame (goal: at most 20 microseconds with 1,000, and no growth with their number).
void BM_IdleCollidersFrame(benchmark::State& state) {
    engine::Context ctx;
    engine::Object* camera = buildIdleRoom(ctx, static_cast<int>(state.range(0)));
    bench_support::runTurningFrames(state, ctx, camera);
}
BENCHMARK(BM_IdleCollidersFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The physics step alone in the same rooms: the physics share of the idle frame, flat in the number of boxes.
void BM_IdleCollidersPhysicsStep(benchmark::State& state) {
    engine::Context ctx;
    buildIdleRoom(ctx, static_cast<int>(state.range(0)));
    engine::Physics& physics = ctx.system<engine::Physics>();
    physics.physicsStep();
    for (auto _ : state) physics.physicsStep();
}
BENCHMARK(BM_IdleCollidersPhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// One collider of the idle room switched off or on and a ray cast straight after (which sees the switch):
/// the cost of a switch, flat in the number of idle boxes around it.
void BM_SwitchOneColliderInIdleRoom(benchmark::State& state) {
    engine::Context ctx;
    buildIdleRoom(ctx, static_cast<int>(state.range(0)));
    engine::Physics& physics = ctx.system<engine::Physics>();
    engine::BoxCollider* first = ctx.find("Prop")->get<engine::BoxCollider>();
    bool on = true;
    for (auto _ : state) {
        on = !on;
        first->setEnabled(on);
        benchmark::DoNotOptimize(physics.raycast({0, 0.5f, -2}, {0, 0, 1}, 4));
    }
}
BENCHMARK(BM_SwitchOneColliderInIdleRoom)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// One step of still trigger zones, each a 6 x 3 x 6 m box over a floor slab and against four walls (as the
/// level's audio, hiding and safe zones stand), nothing moving: the pairs go on from step to step.
void BM_StillTriggerZonesStep(benchmark::State& state) {
    const int zones = static_cast<int>(state.range(0));
    engine::Context ctx;
    ctx.loadSceneNow([zones](engine::Context& c) {
        auto box = [&c](Vec3 at, Vec3 size, bool trigger) {
            engine::Object* o = c.create(trigger ? "Zone" : "Wall");
            o->transform().setPosition(at);
            o->add<engine::BoxCollider>(Vec3::zero(), size)->setTrigger(trigger);
        };
        for (int i = 0; i < zones; ++i) {
            const Vec3 room(static_cast<float>(i % 10) * 8.0f, 0, static_cast<float>(i / 10) * 8.0f);
            box(room + Vec3(0, -0.25f, 0), {8, 0.5f, 8}, false);
            box(room + Vec3(3.9f, 1.5f, 0), {0.2f, 3, 8}, false);
            box(room + Vec3(-3.9f, 1.5f, 0), {0.2f, 3, 8}, false);
            box(room + Vec3(0, 1.5f, 3.9f), {8, 3, 0.2f}, false);
            box(room + Vec3(0, 1.5f, -3.9f), {8, 3, 0.2f}, false);
            box(room + Vec3(0, 1.5f, 0), {7.9f, 3, 7.9f}, true);
        }
    });
    engine::Physics& physics = ctx.system<engine::Physics>();
    physics.physicsStep();
    for (auto _ : state) physics.physicsStep();
    state.counters["zones"] = zones;
}
BENCHMARK(BM_StillTriggerZonesStep)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

/// One controller move of a player walking a corridor of 1 m wall boxes over a floor of 1 m tiles, drifting
/// into the left wall so every move slides along it and rests on the floor (push-out, up, across, down).
void BM_ControllerMoveAlongCorridor(benchmark::State& state) {
    engine::Context ctx;
    engine::CharacterController* cc = nullptr;
    constexpr float kLengthM = 20;
    ctx.loadSceneNow([&](engine::Context& c) {
        auto box = [&c](Vec3 at, Vec3 size) {
            engine::Object* o = c.create("Box");
            o->transform().setPosition(at);
            o->add<engine::BoxCollider>(Vec3::zero(), size);
        };
        for (int i = 0; i < static_cast<int>(kLengthM); ++i) {
            const float z = static_cast<float>(i) + 0.5f;
            for (float x : {-1.0f, 0.0f, 1.0f}) box({x, -0.5f, z}, {1, 1, 1});
            box({-2, 1.5f, z}, {1, 3, 1});
            box({2, 1.5f, z}, {1, 3, 1});
        }
        engine::Object* player = c.create("Player");
        player->transform().setPosition({0, 0.1f, 1});
        cc = player->add<engine::CharacterController>();
        cc->setHeight(1.8f);
        cc->setRadius(0.35f);
        cc->setCenter({0, 0.9f, 0});
    });
    ctx.step(1.0 / 60.0);
    cc->move({0, -0.2f, 0});
    const Vec3 step = Vec3(-0.4f, 0, 1).normalised() * (3.0f / 60) + Vec3(0, -2.0f / 60, 0);
    int grounded = 0;
    for (auto _ : state) {
        cc->move(step);
        grounded += cc->isGrounded() ? 1 : 0;
        if (cc->transform().position().z > kLengthM - 2) {
            state.PauseTiming();
            cc->transform().setPosition({0, 0.1f, 1});
            cc->move({0, -0.2f, 0});
            state.ResumeTiming();
        }
    }
    state.counters["grounded"] = static_cast<double>(grounded) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ControllerMoveAlongCorridor)->Unit(benchmark::kMicrosecond);

}  // namespace
