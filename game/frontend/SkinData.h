#pragma once
// One killer skin of the skin room: the identifier stored when it is equipped, the name shown and the look
// put on the killer's model.
#include <string>

#include "engine/render/Material.h"

namespace game {

struct SkinData {
    /// The value stored under "equipped_skin".
    std::string skinId;
    /// The name the skin room shows.
    std::string displayName;
    engine::Material material;
};

}  // namespace game
