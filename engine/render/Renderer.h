#pragma once
// Mesh and skinned-mesh renderers. Each renderer owns its material values: changing one renderer's colour
// changes that renderer only. Headless a renderer holds state; there is no skinning.
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

enum class RendererKind { Mesh, Skinned };

/// The primitive a renderer draws, in the object's local space. Natural sizes (metres, before the object's
/// scale): box 1 x 1 x 1, sphere 1 across, capsule and cylinder 1 across and 2 tall along y, plane 10 x 10 on
/// x/z facing +y.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };
const char* enumName(MeshShape s);
/// The natural size of a shape (the plane's y is 0).
Vec3 naturalSize(MeshShape s);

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

    /// The drawn shape. Until setMesh is called the window build draws the shape of a box, sphere or capsule
    /// collider on the same object (a greybox piece is its collider), else a unit box.
    MeshShape shape() const { return shape_; }
    /// True once setMesh has been called.
    bool meshSet() const { return meshSet_; }
    /// Draws `shape` stretched to `size` around the local point `centre` (metres, before the object's scale),
    /// as a collider of that centre and size would sit. Without a size the shape keeps its natural size.
    /// A non-finite or negative size or a non-finite centre logs a warning and changes nothing.
    void setMesh(MeshShape shape, Vec3 centre = {}, std::optional<Vec3> size = std::nullopt);
    Vec3 meshCentre() const { return meshCentre_; }
    Vec3 meshSize() const { return meshSize_; }

private:
    bool checkSlot(int slot) const;
    RendererKind kind_;
    MeshShape shape_ = MeshShape::Box;
    bool meshSet_ = false;
    Vec3 meshCentre_;
    Vec3 meshSize_ = Vec3::one();
    std::vector<Material> materials_;
};

}  // namespace engine
