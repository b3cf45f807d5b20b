#include "content/gameplay/Gameplay.h"

#include "content/gameplay/LevelLayout.h"
#include "engine/physics/Physics.h"
#include "engine/nav/Navigation.h"

namespace content {

void buildGameplay(engine::Context& ctx) {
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

    GameplayBuild level{ctx, nullptr, nullptr, makeDoorMachine()};
    buildGravity(level);
    buildPlayer(level);
    buildHouse(level);
    buildGrounds(level);
    buildFurniture(level);
    buildAmbientProps(level);
    buildItems(level);
    buildHandRig(level);
    buildNoises(level);
    buildPuzzles(level);
    buildKiller(level);
    buildZones(level);
    buildPushers(level);
    // After the killer, whom the strike rides on, and before the flow, whose death ending looks for the
    // death camera on the player's camera.
    buildThreats(level);
    buildScares(level);
    buildArmoury(level);
    buildFlow(level);
    buildLadders(level);
    buildPauseWindow(level);
}

}  // namespace content
