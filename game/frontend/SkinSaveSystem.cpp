#include "game/frontend/SkinSaveSystem.h"

#include "engine/settings/Settings.h"

namespace game {

std::string SkinSaveSystem::GetEquippedSkin(engine::Context& ctx) {
    return ctx.system<engine::Settings>().getString(kEquippedSkinKey, kDefaultSkinId);
}

void SkinSaveSystem::SetEquippedSkin(engine::Context& ctx, const std::string& skinId) {
    auto& settings = ctx.system<engine::Settings>();
    settings.setString(kEquippedSkinKey, skinId);
    settings.save();
}

}  // namespace game
