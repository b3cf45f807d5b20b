#pragma once
// The killer's skins, shared by the skin room of the main menu and every killer model of the game.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/frontend/SkinData.h"

namespace content {

/// The skins in the skin room's order; the first is the default ("hollowmaw_default").
const std::vector<game::SkinData>& killerSkins();

/// A standing figure of the killer, 2.15 m tall, feet at `feet`, facing yaw degrees: its body is the renderer
/// on the returned object, its legs, arms and head renderers on its children, all in the default skin.
engine::Object* buildKillerFigure(engine::Context& ctx, const std::string& name, engine::Vec3 feet, float yaw,
                                  engine::Object* parent = nullptr);

/// Gives every renderer of the model (the object and everything below it) a SkinApplier listing the skins,
/// so the figure wears the equipped skin in every part.
void dressKiller(engine::Object* model);

}  // namespace content
