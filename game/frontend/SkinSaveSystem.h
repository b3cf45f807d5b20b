#pragma once
// The equipped killer skin, kept in the stored settings under "equipped_skin" so that it outlives the run.
#include <string>

#include "engine/core/Context.h"

namespace game {

class SkinSaveSystem {
public:
    static constexpr const char* kEquippedSkinKey = "equipped_skin";
    /// What counts as equipped while nothing is stored.
    static constexpr const char* kDefaultSkinId = "hollowmaw_default";

    /// The stored identifier, or kDefaultSkinId when none is stored.
    static std::string GetEquippedSkin(engine::Context& ctx);
    /// Stores the identifier and saves the stored settings at once.
    static void SetEquippedSkin(engine::Context& ctx, const std::string& skinId);
};

}  // namespace game
