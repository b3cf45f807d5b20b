/*
 * Turns plain measurements into engine objects for the level. Floors and structure go through box,
 * which sets an object's transform, layer, tag, collider and renderer; a wall is first split
 * around its openings into several such boxes. Lamps and points are created directly and get no
 * collider. No state is kept between calls, so later adjustments go through the returned pointer.
 */
#include "content/gameplay/Greybox.h"

#include <algorithm>
#include <vector>

#include "content/gameplay/LevelLayout.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace content::greybox {

using engine::Vec3;

// A surface with no line here, wood included, falls through to the wooden look; floorSlab still
// tags the floor with the surface it was given.
Look floorLook(std::string_view surface) {
    if (surface == level::kTiles) return {"FloorTiles", {0.82f, 0.86f, 0.88f}};
    if (surface == level::kGrass) return {"Grass", {0.25f, 0.42f, 0.20f}};
    if (surface == level::kGravel) return {"Gravel", {0.55f, 0.53f, 0.50f}};
    if (surface == level::kDirt) return {"Dirt", {0.38f, 0.28f, 0.18f}};
    if (surface == level::kStone) return {"Stone", {0.50f, 0.50f, 0.52f}};
    return {"FloorWood", {0.58f, 0.42f, 0.26f}};
}

engine::Object* box(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size, const Look& look, int layer,
                    std::string_view tag, engine::Object* parent, float yaw) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPositionAndRotation(centre, engine::Quat::euler(0, yaw, 0));
    o->setLayer(layer);
    o->setTag(std::string(tag));
    // The size goes to the collider and not to the transform's scale, so children such as the
    // motorbike's wheels are not stretched by their parent.
    o->add<engine::BoxCollider>(Vec3::zero(), size);
    o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{look.material, look.colour});
    return o;
}

engine::Object* solid(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size, const Look& look,
                      engine::Object* parent, float yaw) {
    return box(ctx, name, centre, size, look, level::kObstacleLayer, "Untagged", parent, yaw);
}

engine::Object* floorSlab(engine::Context& ctx, const std::string& name, float x0, float x1, float z0, float z1, float top,
                          std::string_view surface, float thickness, engine::Object* parent) {
    // With top 0.03 and thickness 0.03 the centre lies at 0.015 and the slab fills y 0 to 0.03. x0
    // and z0 must be the lower ends, or the size turns negative.
    return box(ctx, name, {(x0 + x1) / 2, top - thickness / 2, (z0 + z1) / 2}, {x1 - x0, thickness, z1 - z0},
               floorLook(surface), level::kObstacleLayer, surface, parent);
}

void wall(engine::Context& ctx, const Wall& w, std::initializer_list<float> openings, float openingWidth, float openingHeight,
          engine::Object* parent) {
    std::vector<float> gaps(openings);
    // The sweep below moves one way along the wall. Unsorted openings {3, -3} of width 1 in a wall
    // from -6 to 6 would give full pieces -6..2.5 and -2.5..6, closing both doorways.
    std::sort(gaps.begin(), gaps.end());
    // A piece of wall between along-wall coordinates a and b, from y0 up to y1.
    int piece = 0;
    auto part = [&](float a, float b, float y0, float y1) {
        // Drops pieces under a millimetre: the lintel of an opening as high as the wall, or the
        // side piece where an opening starts at the wall's end. The counter moves only for pieces
        // built, so names stay consecutive.
        if (b - a < 1e-3f || y1 - y0 < 1e-3f) return;
        const float mid = (a + b) / 2;
        const Vec3 centre = w.alongX ? Vec3{mid, (y0 + y1) / 2, w.at} : Vec3{w.at, (y0 + y1) / 2, mid};
        const Vec3 size = w.alongX ? Vec3{b - a, y1 - y0, w.thickness} : Vec3{w.thickness, y1 - y0, b - a};
        solid(ctx, w.name + "_" + std::to_string(piece++), centre, size, *w.look, parent);
    };
    const float top = w.base + w.height;
    float from = w.from;
    for (float g : gaps) {
        const float a = g - openingWidth / 2, b = g + openingWidth / 2;
        part(from, a, w.base, top);
        part(a, b, w.base + openingHeight, top);  // the lintel
        from = b;
    }
    // With no openings this is the whole wall, as the single piece "_0".
    part(from, w.to, w.base, top);
}

engine::Object* lamp(engine::Context& ctx, const std::string& name, Vec3 position, float range, float intensity,
                     engine::Colour colour, engine::Object* parent) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPosition(position);
    auto* light = o->add<engine::Light>(engine::LightType::Point);
    light->setRange(range);
    light->setIntensity(intensity);
    light->setColour(colour);
    return o;
}

engine::Object* point(engine::Context& ctx, const std::string& name, Vec3 position, float yaw, engine::Object* parent) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPositionAndRotation(position, engine::Quat::euler(0, yaw, 0));
    return o;
}

}  // namespace content::greybox
