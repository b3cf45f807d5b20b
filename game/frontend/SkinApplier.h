#pragma once
// Puts the equipped killer skin on one renderer of a killer's model: the material listed beside the equipped
// identifier, or the first material when the identifier is not listed. It does so before its first frame,
// each time it is switched on, and when the skin room equips a skin, so a model switched off and on again
// follows a change made meanwhile. A model drawn as several parts carries one applier per part.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
}

namespace game {

class SkinApplier : public engine::Behaviour {
public:
    const char* className() const override { return "SkinApplier"; }

    // ---- settings ----
    /// The renderer whose material is set.
    engine::Ref<engine::Renderer> meshRenderer;
    /// One look per entry of skinIds; the first is also the look of an identifier skinIds does not hold.
    std::vector<engine::Material> materials;
    /// The skin identifiers, beside materials.
    std::vector<std::string> skinIds;

    /// Puts the equipped skin's material on meshRenderer. Without a renderer, or with no material at all, it
    /// changes nothing (the latter with a warning); an identifier not listed, or listed beyond the materials,
    /// gives the first material with a warning.
    void ApplyEquippedSkin();

protected:
    void onEnable() override { ApplyEquippedSkin(); }
    void onStart() override { ApplyEquippedSkin(); }
};

}  // namespace game
