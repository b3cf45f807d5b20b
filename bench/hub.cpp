// The interaction hub's frame: the look ray through a room of tagged props, the scan and the target table,
// with the player turning so that the target changes every few frames.
// Goal: the hub's share of a frame (with hub minus scene only) within 50 microseconds with 1,000 colliders.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/TurningFrames.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/InteractionRaycast.h"

namespace {

constexpr int kInteract = 8;
constexpr int kObstacles = 9;

/// A ring of props around the player at 1.5 to 6 m: items, doors and walls on their layers.
void buildRoom(engine::Context& ctx, int props, bool withHub, engine::Object*& camera) {
    auto& physics = ctx.system<engine::Physics>();
    physics.setLayerName(kInteract, "Interact");
    physics.setLayerName(kObstacles, "Obstacles");
    engine::Object* player = ctx.create("Player");
    player->setTag("Player");
    camera = ctx.create("PlayerCamera", player);
    camera->setTag("MainCamera");
    camera->transform().setLocalPosition({0, 1, 0});
    camera->add<engine::Camera>();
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
    if (!withHub) return;
    engine::Object* canvas = &ctx.create("HUD")->add<engine::Canvas>()->object();
    auto* hub = player->add<game::InteractionRaycast>();
    hub->layerMaskInteract = 1u << kInteract;
    hub->obstacleLayer = 1u << kObstacles;
    engine::Object* button = ctx.create("ActionButton", canvas);
    button->add<engine::Image>();
    hub->doorButton = engine::Ref<engine::Button>(button->add<engine::Button>());
    hub->objectNameText = engine::Ref<engine::Text>(ctx.create("Name", canvas)->add<engine::Text>());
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
