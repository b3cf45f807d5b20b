/*
 * Guards the values that lights, mesh renderers, sprites and particle emitters hold. The setters
 * share one pattern: test the whole input, log a warning and return if it fails, and store only
 * afterwards, so a refused call leaves the component as it was. Renderer also keeps at least one
 * material slot, which its slot 0 accessors depend on.
 */
#include <cmath>

#include "engine/core/Context.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// ---- Light ----

void Light::setIntensity(float intensity) {
    // The finite test is needed beside the sign test because NaN < 0 is false and would pass. Zero
    // is accepted.
    if (!std::isfinite(intensity) || intensity < 0) {
        context().log().warning(format("Light intensity {0} refused", intensity));
        return;
    }
    intensity_ = intensity;
}

void Light::setColour(Colour colour) {
    if (!finiteColour(colour)) {
        context().log().warning("Light colour must be finite");
        return;
    }
    colour_ = colour;
}

void Light::setRange(float metres) {
    if (!std::isfinite(metres) || metres < 0) {
        context().log().warning(format("Light range {0} refused", metres));
        return;
    }
    range_ = metres;
}

void Light::setSpotAngle(float degrees) {
    if (!std::isfinite(degrees) || degrees <= 0 || degrees > 179) {
        context().log().warning(format("Light spot angle {0} refused: (0, 179] degrees", degrees));
        return;
    }
    spotAngle_ = degrees;
}

// ---- Renderer ----

const char* enumName(MeshShape s) {
    switch (s) {
        case MeshShape::Box: return "Box";
        case MeshShape::Sphere: return "Sphere";
        case MeshShape::Capsule: return "Capsule";
        case MeshShape::Cylinder: return "Cylinder";
        case MeshShape::Plane: return "Plane";
    }
    // Reached only by a value outside the enum, such as one cast from an integer. With no default
    // case, compilers can warn when a new shape is missed.
    return "?";
}

Vec3 naturalSize(MeshShape s) {
    switch (s) {
        case MeshShape::Capsule:
        // Capsule shares this result: 1 across and 2 tall.
        case MeshShape::Cylinder: return {1, 2, 1};
        case MeshShape::Plane: return {10, 0, 10};
        case MeshShape::Box:
        case MeshShape::Sphere: break;
    }
    return Vec3::one();
}

void Renderer::setMesh(MeshShape shape, Vec3 centre, std::optional<Vec3> size) {
    // Omitting the size resets to the natural size of the new shape; it does not keep the previous
    // mesh size.
    const Vec3 s = size.value_or(naturalSize(shape));
    // Zero extents must pass, since a plane's natural size is (10, 0, 10).
    if (!centre.isFinite() || !s.isFinite() || s.x < 0 || s.y < 0 || s.z < 0) {
        context().log().warning(format("Renderer on {0}: mesh centre {1} or size {2} refused", object().name(), centre, s));
        return;
    }
    shape_ = shape;
    meshSet_ = true;
    meshCentre_ = centre;
    meshSize_ = s;
}

// The braces build a one-element vector, so material() and colour() can call front() from the
// start.
Renderer::Renderer(RendererKind kind, Material material) : kind_(kind), materials_{std::move(material)} {}

void Renderer::setMaterials(std::vector<Material> materials) {
    // Without this slot an empty list would leave front() undefined.
    if (materials.empty()) materials.emplace_back();
    // Every colour is checked before the list is replaced, so one bad entry refuses the whole list
    // and no slot changes.
    for (const Material& m : materials)
        if (!finiteColour(m.colour)) {
            context().log().warning("Renderer material colour must be finite");
            return;
        }
    materials_ = std::move(materials);
}

bool Renderer::checkSlot(int slot) const {
    // Callers index only after this passes, which makes their cast of slot to size_t safe. With 2
    // slots, 0 and 1 pass while -1 and 2 are refused.
    if (slot >= 0 && slot < materialCount()) return true;
    context().log().warning(format("Renderer on {0} has no material slot {1}", object().name(), slot));
    return false;
}

void Renderer::setMaterial(int slot, Material material) {
    if (!checkSlot(slot)) return;
    if (!finiteColour(material.colour)) {
        context().log().warning("Renderer material colour must be finite");
        return;
    }
    materials_[static_cast<size_t>(slot)] = std::move(material);
}

void Renderer::setColour(int slot, Colour colour) {
    if (!checkSlot(slot)) return;
    if (!finiteColour(colour)) {
        context().log().warning("Renderer material colour must be finite");
        return;
    }
    materials_[static_cast<size_t>(slot)].colour = colour;
}

// ---- SpriteRenderer ----

void SpriteRenderer::setColour(Colour colour) {
    if (!finiteColour(colour)) {
        context().log().warning("Sprite colour must be finite");
        return;
    }
    colour_ = colour;
}

// ---- ParticleSystem ----

void ParticleSystem::setBoxSize(Vec3 size) {
    // A zero component is allowed and gives a flat emitter, for example (2, 0, 2).
    if (!size.isFinite() || size.x < 0 || size.y < 0 || size.z < 0) {
        context().log().warning(format("Particle box size {0} refused", size));
        return;
    }
    boxSize_ = size;
}

}  // namespace engine
