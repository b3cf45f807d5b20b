#pragma once
// Small builders of the greybox: coloured boxes on layers, floors tagged with footstep surfaces, walls with
// doorways, lamps. Every part of the "Gameplay" level is made through these.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Context.h"

namespace content::greybox {

/// A material look: the material's name and colour.
struct Look {
    const char* material;
    engine::Colour colour;
};

inline constexpr Look kPlaster{"Plaster", {0.78f, 0.76f, 0.72f}};
inline constexpr Look kTrim{"Trim", {0.35f, 0.30f, 0.26f}};
inline constexpr Look kDoorLeaf{"DoorLeaf", {0.45f, 0.28f, 0.16f}};
inline constexpr Look kFurniture{"Furniture", {0.50f, 0.36f, 0.22f}};
inline constexpr Look kFabric{"Fabric", {0.30f, 0.34f, 0.50f}};
inline constexpr Look kRoof{"Roof", {0.30f, 0.18f, 0.16f}};
inline constexpr Look kFence{"Fence", {0.40f, 0.36f, 0.30f}};
inline constexpr Look kBarnWood{"BarnWood", {0.55f, 0.20f, 0.15f}};
inline constexpr Look kMetal{"Metal", {0.45f, 0.47f, 0.50f}};
inline constexpr Look kRock{"Rock", {0.35f, 0.33f, 0.31f}};
inline constexpr Look kItem{"Item", {0.95f, 0.80f, 0.20f}};
inline constexpr Look kMarker{"Marker", {0.90f, 0.10f, 0.10f}};
/// The look of a floor of this footstep surface.
Look floorLook(std::string_view surface);

/// One static box: an object of this name at centre (turned by yaw degrees about y) with a box collider of
/// this size (full edges, metres) and a renderer with the look; on layer, tagged tag; under parent.
engine::Object* box(engine::Context& ctx, const std::string& name, engine::Vec3 centre, engine::Vec3 size, const Look& look,
                    int layer, std::string_view tag = "Untagged", engine::Object* parent = nullptr, float yaw = 0);
/// A piece of structure: a box on the layer "Obstacles", untagged.
engine::Object* solid(engine::Context& ctx, const std::string& name, engine::Vec3 centre, engine::Vec3 size, const Look& look,
                      engine::Object* parent = nullptr, float yaw = 0);
/// A floor slab whose top is at top, spanning x0..x1 and z0..z1, thickness metres deep, on "Obstacles" and
/// tagged with its footstep surface.
engine::Object* floorSlab(engine::Context& ctx, const std::string& name, float x0, float x1, float z0, float z1, float top,
                          std::string_view surface, float thickness = 0.3f, engine::Object* parent = nullptr);

/// A straight wall on "Obstacles" from a to b along one axis, from base up by height, with openings of
/// openingWidth centred at each of openings (coordinates along the wall) up to openingHeight; a lintel fills
/// the rest above each opening. alongX: the wall runs along x at z = at (else along z at x = at).
struct Wall {
    std::string name;
    bool alongX;
    float at;
    float from, to;
    float base, height;
    float thickness;
    const Look* look;
};
void wall(engine::Context& ctx, const Wall& w, std::initializer_list<float> openings, float openingWidth, float openingHeight,
          engine::Object* parent = nullptr);

/// A point lamp at this position (or, with Directional, a light turned by these Euler degrees).
engine::Object* lamp(engine::Context& ctx, const std::string& name, engine::Vec3 position, float range, float intensity,
                     engine::Colour colour = {1.0f, 0.92f, 0.78f}, engine::Object* parent = nullptr);

/// An empty object at a world position and yaw, under parent: a point that components refer to.
engine::Object* point(engine::Context& ctx, const std::string& name, engine::Vec3 position, float yaw = 0,
                      engine::Object* parent = nullptr);

}  // namespace content::greybox
