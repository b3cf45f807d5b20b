#pragma once
// Mesh and skinned-mesh renderers. Each renderer owns its material values: changing one renderer's colour
// changes that renderer only. Headless a renderer holds state; there is no skinning.
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

enum class RendererKind { Mesh, Skinned };

class Renderer : public Component {
public:
    /// One material slot holding `material`.
    explicit Renderer(RendererKind kind = RendererKind::Mesh, Material material = {});
    const char* className() const override { return kind_ == RendererKind::Skinned ? "SkinnedMeshRenderer" : "MeshRenderer"; }

    RendererKind kind() const { return kind_; }

    /// Every slot, in order; slot 0 is "the material".
    const std::vector<Material>& materials() const { return materials_; }
    /// Replaces every slot; an empty list keeps one default slot so "the material" always exists.
    void setMaterials(std::vector<Material> materials);
    int materialCount() const { return static_cast<int>(materials_.size()); }
    /// Slot 0.
    const Material& material() const { return materials_.front(); }
    void setMaterial(Material material) { setMaterial(0, std::move(material)); }
    /// A slot out of range or a non-finite colour logs a warning and changes nothing.
    void setMaterial(int slot, Material material);
    /// Slot 0's colour.
    Colour colour() const { return materials_.front().colour; }
    void setColour(Colour colour) { setColour(0, colour); }
    void setColour(int slot, Colour colour);

private:
    bool checkSlot(int slot) const;
    RendererKind kind_;
    std::vector<Material> materials_;
};

}  // namespace engine
