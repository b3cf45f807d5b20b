/*
 * Builds the killer's figure and dresses models in his skins, with one shared table behind both. A
 * figure is put together from simple shapes in the table's first look. The dressing pass walks
 * whatever model it is given and hangs a skin applier on each renderer it finds, with the whole
 * table copied into it, so the table's order carries through to the appliers.
 */
#include "content/KillerSkins.h"

#include "engine/core/Context.h"
#include "engine/render/Renderer.h"
#include "game/frontend/SkinApplier.h"

namespace content {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. It must keep at least one entry, because buildKillerFigure takes front() as its
// look.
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

namespace {

struct FigurePart {
    const char* name;
    engine::MeshShape shape;
    engine::Vec3 centre;  // metres from the feet
    engine::Vec3 size;
    float roll;
};

constexpr FigurePart kLimbs[] = {
    {"LegL", engine::MeshShape::Capsule, {-0.12f, 0.5f, 0}, {0.2f, 1.0f, 0.2f}, 0},
    {"LegR", engine::MeshShape::Capsule, {0.12f, 0.5f, 0}, {0.2f, 1.0f, 0.2f}, 0},
    {"Head", engine::MeshShape::Sphere, {0, 2.0f, 0.02f}, {0.3f, 0.32f, 0.3f}, 0},
    {"ArmL", engine::MeshShape::Capsule, {-0.37f, 1.36f, 0}, {0.15f, 0.9f, 0.15f}, -6},
    {"ArmR", engine::MeshShape::Capsule, {0.37f, 1.36f, 0}, {0.15f, 0.9f, 0.15f}, 6},
};

}  // namespace

engine::Object* buildKillerFigure(engine::Context& ctx, const std::string& name, engine::Vec3 feet, float yaw, engine::Object* parent) {
    const engine::Material look = killerSkins().front().material;
    engine::Object* figure = ctx.create(name, parent);
    figure->transform().setPositionAndRotation(feet, engine::Quat::euler(0, yaw, 0));
    // The trunk is drawn on the root itself, from 0.97 to 1.87 m (1.42 plus or minus 0.45), so it
    // overlaps the legs, which end at 1 m, and leaves no gap.
    figure->add<engine::Renderer>(engine::RendererKind::Skinned, look)
        ->setMesh(engine::MeshShape::Capsule, {0, 1.42f, 0}, engine::Vec3{0.52f, 0.9f, 0.3f});
    for (const FigurePart& p : kLimbs) {
        engine::Object* part = ctx.create(p.name, figure);
        part->transform().setLocalPosition(p.centre);
        part->transform().setLocalRotation(engine::Quat::euler(0, 0, p.roll));
        part->add<engine::Renderer>(engine::RendererKind::Skinned, look)->setMesh(p.shape, {}, p.size);
    }
    return figure;
}

void dressKiller(engine::Object* model) {
    if (!model) return;
    std::vector<engine::Material> materials;
    std::vector<std::string> ids;
    // One pass fills both lists, so index i means the same skin in materials and in skinIds.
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
