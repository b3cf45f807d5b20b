#include "game/frontend/SkinPreviewManager.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/common/SceneObjects.h"
#include "game/frontend/SkinApplier.h"
#include "game/frontend/SkinSaveSystem.h"

namespace game {

SkinPreviewManager::SkinPreviewManager() {
    registerOperation("NextSkin", [this] { NextSkin(); });
    registerOperation("PreviousSkin", [this] { PreviousSkin(); });
    registerOperation("OnEquipButtonPressed", [this] { OnEquipButtonPressed(); });
}

void SkinPreviewManager::onStart() {
    currentIndex = 0;
    Refresh();
}

bool SkinPreviewManager::HasSkins() const {
    if (!skins.empty()) return true;
    context().log().warning("[SkinPreviewManager] no skins are listed; the skin room shows nothing");
    return false;
}

std::string SkinPreviewManager::EquippedSkinId() const {
    const std::string id = SkinSaveSystem::GetEquippedSkin(context());
    for (const SkinData& skin : skins)
        if (skin.skinId == id) return id;
    context().log().warning(engine::format("[SkinPreviewManager] the equipped skin \"{0}\" is unknown; \"{1}\" counts as equipped", id,
                                           SkinSaveSystem::kDefaultSkinId));
    return SkinSaveSystem::kDefaultSkinId;
}

void SkinPreviewManager::Refresh() {
    if (!HasSkins()) return;
    const SkinData& item = skins[static_cast<size_t>(currentIndex)];
    if (engine::Renderer* preview = killerRenderer.get()) {
        preview->setMaterial(item.material);
        for (engine::Renderer* part : preview->object().getAllInChildren<engine::Renderer>(true))
            if (part != preview) part->setMaterial(item.material);
    }
    if (engine::Text* name = skinNameText.get()) name->setText(item.displayName);
    const bool equipped = item.skinId == EquippedSkinId();
    SetShown(imageOwned, !equipped);
    SetShown(imageEquiped, equipped);
    SetShown(equipButtonObject, !equipped);
}

void SkinPreviewManager::NextSkin() {
    if (!HasSkins()) return;
    currentIndex = currentIndex + 1 >= static_cast<int>(skins.size()) ? 0 : currentIndex + 1;
    Refresh();
}

void SkinPreviewManager::PreviousSkin() {
    if (!HasSkins()) return;
    currentIndex = currentIndex - 1 < 0 ? static_cast<int>(skins.size()) - 1 : currentIndex - 1;
    Refresh();
}

void SkinPreviewManager::OnEquipButtonPressed() {
    if (!HasSkins()) return;
    SkinSaveSystem::SetEquippedSkin(context(), skins[static_cast<size_t>(currentIndex)].skinId);
    for (SkinApplier* applier : context().findAll<SkinApplier>(true))
        if (applier->object().activeInHierarchy()) applier->ApplyEquippedSkin();
    Refresh();
}

}  // namespace game
