#pragma once
// The killer's skins, shared by the skin room of the main menu and every killer model of the game.
#include <vector>

#include "engine/core/Object.h"
#include "game/frontend/SkinData.h"

namespace content {

/// The skins in the skin room's order; the first is the default ("hollowmaw_default").
const std::vector<game::SkinData>& killerSkins();

/// Gives every renderer of the model (the object and everything below it) a SkinApplier listing the skins,
/// so the figure wears the equipped skin in every part.
void dressKiller(engine::Object* model);

}  // namespace content
