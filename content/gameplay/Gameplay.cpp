#include "content/gameplay/Gameplay.h"

#include "content/gameplay/LevelLayout.h"
#include "engine/physics/Physics.h"
#include "engine/nav/Navigation.h"

namespace content {

void buildGameplay(engine::Context& ctx) { buildGameplayAreas(ctx, kGameplayAreas); }

void buildGameplayAreas(engine::Context& ctx, std::span<const AreaBuilder> areas) {
    auto& physics = ctx.system<engine::Physics>();
    // Layer names are kept for the run: a second load finds them already named.
    for (auto [index, name] : {std::pair{level::kInteractLayer, level::kInteractLayerName},
                               std::pair{level::kObstacleLayer, level::kObstacleLayerName},
                               std::pair{level::kPlayerLayer, level::kPlayerLayerName}})
        if (physics.layerName(index) != name) physics.setLayerName(index, name);
    // The zones lie on "Ignore Raycast", each a trigger that hears only the player: tested against the
    // house's structure, its doors and items and one another they would be paired and told every step for
    // nothing.
    for (int layer : {level::kObstacleLayer, level::kInteractLayer, engine::kLayerIgnoreRaycast})
        physics.setLayerCollision(engine::kLayerIgnoreRaycast, layer, false);

    GameplayBuild level{ctx, nullptr, nullptr, makeDoorMachine(), {}};
    for (AreaBuilder build : areas) build(level);
    for (const auto& step : level.wiring) step();
}

}  // namespace content
