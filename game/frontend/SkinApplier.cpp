#include "game/frontend/SkinApplier.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/frontend/SkinSaveSystem.h"

namespace game {

void SkinApplier::ApplyEquippedSkin() {
    engine::Renderer* renderer = meshRenderer.get();
    if (!renderer) return;
    engine::Log& log = context().log();
    if (materials.empty()) {
        log.warning(engine::format("[SkinApplier] {0} lists no material; its look stays", object().name()));
        return;
    }
    const std::string id = SkinSaveSystem::GetEquippedSkin(context());
    size_t index = 0;
    bool found = false;
    for (size_t i = 0; i < skinIds.size(); ++i)
        if (skinIds[i] == id) {
            index = i;
            found = true;
            break;
        }
    if (!found) {
        log.warning(engine::format("[SkinApplier] {0} does not list the skin \"{1}\"; it wears its first material", object().name(), id));
    } else if (index >= materials.size()) {
        log.warning(engine::format("[SkinApplier] {0} lists the skin \"{1}\" without a material; it wears its first material",
                                   object().name(), id));
        index = 0;
    }
    renderer->setMaterial(materials[index]);
}

}  // namespace game
