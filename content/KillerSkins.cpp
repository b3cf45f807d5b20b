#include "content/KillerSkins.h"

#include "engine/render/Renderer.h"
#include "game/frontend/SkinApplier.h"

namespace content {

const std::vector<game::SkinData>& killerSkins() {
    // Light or strongly coloured looks: the level is a night, and a dark figure would vanish in it.
    static const std::vector<game::SkinData> skins = {
        {"hollowmaw_default", "Hollowmaw", {"HollowmawDefault", {0.86f, 0.82f, 0.74f, 1}}},
        {"hollowmaw_crimson", "Crimson Butcher", {"HollowmawCrimson", {0.72f, 0.09f, 0.07f, 1}}},
        {"hollowmaw_rot", "Bog Rot", {"HollowmawRot", {0.42f, 0.56f, 0.22f, 1}}},
        {"hollowmaw_frost", "Frostbite", {"HollowmawFrost", {0.55f, 0.74f, 0.95f, 1}}},
    };
    return skins;
}

void dressKiller(engine::Object* model) {
    if (!model) return;
    std::vector<engine::Material> materials;
    std::vector<std::string> ids;
    for (const game::SkinData& skin : killerSkins()) {
        materials.push_back(skin.material);
        ids.push_back(skin.skinId);
    }
    for (engine::Renderer* part : model->getAllInChildren<engine::Renderer>(true)) {
        auto* applier = part->object().add<game::SkinApplier>();
        applier->meshRenderer = engine::Ref<engine::Renderer>(part);
        applier->materials = materials;
        applier->skinIds = ids;
    }
}

}  // namespace content
