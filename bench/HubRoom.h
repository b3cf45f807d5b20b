#pragma once
// The player of the room benchmarks: his camera one metre up, tagged "MainCamera", and the interaction hub
// with its action button and name label on a canvas, looking for the interact layer and stopped by the
// obstacle layer.
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/InteractionRaycast.h"

namespace bench_support {

inline constexpr int kInteract = 8;
inline constexpr int kObstacles = 9;

/// The player object with his camera (returned through camera); the layers named.
inline engine::Object* makePlayer(engine::Context& ctx, engine::Object*& camera) {
    auto& physics = ctx.system<engine::Physics>();
    physics.setLayerName(kInteract, "Interact");
    physics.setLayerName(kObstacles, "Obstacles");
    engine::Object* player = ctx.create("Player");
    player->setTag("Player");
    camera = ctx.create("PlayerCamera", player);
    camera->setTag("MainCamera");
    camera->transform().setLocalPosition({0, 1, 0});
    camera->add<engine::Camera>();
    return player;
}

/// The hub on the player, with its action button and name label.
inline void addHub(engine::Context& ctx, engine::Object* player) {
    engine::Object* canvas = &ctx.create("HUD")->add<engine::Canvas>()->object();
    auto* hub = player->add<game::InteractionRaycast>();
    hub->layerMaskInteract = 1u << kInteract;
    hub->obstacleLayer = 1u << kObstacles;
    engine::Object* button = ctx.create("ActionButton", canvas);
    button->add<engine::Image>();
    hub->doorButton = engine::Ref<engine::Button>(button->add<engine::Button>());
    hub->objectNameText = engine::Ref<engine::Text>(ctx.create("Name", canvas)->add<engine::Text>());
}

}  // namespace bench_support
