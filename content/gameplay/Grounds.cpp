// The grounds: the lawn and the boundary wall with the escape door, the ravine, the barn,
// the graveyard and its old headstones, the bike shed with the motorbike, and the moonlight.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "game/world/RespawnPickable.h"

namespace content {

using engine::Vec3;
using greybox::Wall;
using namespace level;

namespace {

constexpr float kGroundDepth = 6.0f;  // the lawn is a thick slab so the ravine has walls

// Both banks have their top at y = 0, the level the rest of the grounds builds up from. The gravel
// path is 3 cm thick with its top at 0.03, so it rests on the lawn and its tagged surface lies
// above the grass instead of in the same plane.
void lawn(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    greybox::floorSlab(ctx, "Lawn", kGroundsX0, kRavineX0, kGroundsZ0, kGroundsZ1, 0, kGrass, kGroundDepth, grounds);
    greybox::floorSlab(ctx, "EastBank", kRavineX1, kGroundsX1, kGroundsZ0, kGroundsZ1, 0, kGrass, kGroundDepth, grounds);
    // Fills the strip between the two banks exactly. Their sides reach down to y = -6, so a ravine
    // floor with its top below that would leave an open gap under the banks.
    greybox::floorSlab(ctx, "RavineFloor", kRavineX0, kRavineX1, kGroundsZ0, kGroundsZ1, kRavineFloorY, kStone, 1, grounds);
    // A gravel path from the front door to the south.
    greybox::floorSlab(ctx, "FrontPath", -1, 1, -20, -6 - kWallThickness / 2, 0.03f, kGravel, 0.03f, grounds);
}

void boundary(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    constexpr float t = 0.4f;
    const auto* look = &greybox::kRock;
    // South and north run half a thickness past the corners, and west and east stop half a
    // thickness short, so each corner is filled once: with t = 0.4 the long walls reach 0.2 beyond
    // the grounds' edge and the others end 0.2 inside it. With no openings, the two zeros for
    // opening width and height are never used.
    greybox::wall(ctx, {"BoundarySouth", true, kGroundsZ0, kGroundsX0 - t / 2, kGroundsX1 + t / 2, 0, kBoundaryHeight, t, look}, {}, 0, 0, grounds);
    greybox::wall(ctx, {"BoundaryNorth", true, kGroundsZ1, kGroundsX0 - t / 2, kGroundsX1 + t / 2, 0, kBoundaryHeight, t, look}, {}, 0, 0, grounds);
    greybox::wall(ctx, {"BoundaryWest", false, kGroundsX0, kGroundsZ0 + t / 2, kGroundsZ1 - t / 2, 0, kBoundaryHeight, t, look}, {}, 0, 0, grounds);
    // This wall runs along z, so its opening is given by the door's z. It comes out as a piece on
    // each side of the door and a lintel above it. The door itself is a separate box of the
    // opening's width, thinner than the wall.
    greybox::wall(ctx, {"BoundaryEast", false, kGroundsX1, kGroundsZ0 + t / 2, kGroundsZ1 - t / 2, 0, kBoundaryHeight, t, look},
                  {kEscapeDoor.z}, kEscapeDoorWidth, kEscapeDoorHeight, grounds);
    // The escape door stands shut in its opening; it will move when it opens, so it stays out of the mesh.
    engine::Object* door = greybox::box(ctx, "EscapeDoor", kEscapeDoor + Vec3{0, kEscapeDoorHeight / 2, 0},
                                        {0.12f, kEscapeDoorHeight, kEscapeDoorWidth}, greybox::kMetal, kInteractLayer, "EscapeDoor", grounds);
    door->get<engine::Collider>()->setNavigationOptOut(true);
}

/// The ravine's fences with a gap for the bridge (content/gameplay/Containers.cpp builds the drawbridge and
/// its lever), and the volume that returns loose items that fall in.
void ravine(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    constexpr float kFence = 1.2f, t = 0.1f;
    const float bridgeMid = (kBridgeZ0 + kBridgeZ1) / 2, bridgeWidth = kBridgeZ1 - kBridgeZ0;
    const auto* look = &greybox::kFence;
    // The west fence also opens where the metal ladder goes down into the ravine.
    greybox::wall(ctx, {"RavineFenceWest", false, kRavineX0 - t / 2, kGroundsZ0, kGroundsZ1, 0, kFence, t, look}, {bridgeMid, kRavineLadderZ},
                  bridgeWidth, kFence, grounds);
    greybox::wall(ctx, {"RavineFenceEast", false, kRavineX1 + t / 2, kGroundsZ0, kGroundsZ1, 0, kFence, t, look}, {bridgeMid},
                  bridgeWidth, kFence, grounds);

    engine::Object* volume = ctx.create("RavineReturn", grounds);
    volume->transform().setPosition({(kRavineX0 + kRavineX1) / 2, kRavineFloorY + 1.5f, (kGroundsZ0 + kGroundsZ1) / 2});
    volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{kRavineX1 - kRavineX0, 3, kGroundsZ1 - kGroundsZ0})->setTrigger(true);
    auto* respawn = volume->add<game::RespawnPickable>();
    respawn->respawnPoints.push_back(greybox::point(ctx, "RavineReturnPoint", kRavineReturn, 0, grounds)->ref());
}

void barn(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    const Room& r = *findRoom("Barn");
    constexpr float kHeight = 4.0f, t = 0.25f;
    const auto* look = &greybox::kBarnWood;
    greybox::floorSlab(ctx, "Floor_Barn", r.x0, r.x1, r.z0, r.z1, r.floorY, r.surface, r.floorY, grounds);
    greybox::wall(ctx, {"BarnWest", false, r.x0, r.z0 - t / 2, r.z1 + t / 2, 0, kHeight, t, look}, {kBarnDoorway.z},
                  kBarnDoorwayWidth, 3.0f, grounds);
    greybox::wall(ctx, {"BarnEast", false, r.x1, r.z0 - t / 2, r.z1 + t / 2, 0, kHeight, t, look}, {}, 0, 0, grounds);
    greybox::wall(ctx, {"BarnSouth", true, r.z0, r.x0 + t / 2, r.x1 - t / 2, 0, kHeight, t, look}, {}, 0, 0, grounds);
    greybox::wall(ctx, {"BarnNorth", true, r.z1, r.x0 + t / 2, r.x1 - t / 2, 0, kHeight, t, look}, {}, 0, 0, grounds);
    // Roofs stay out of the navigation mesh: no one walks on them.
    greybox::solid(ctx, "BarnRoof", {(r.x0 + r.x1) / 2, kHeight + 0.1f, (r.z0 + r.z1) / 2}, {r.x1 - r.x0 + t, 0.2f, r.z1 - r.z0 + t},
                   greybox::kRoof, grounds)
        ->get<engine::Collider>()
        ->setNavigationOptOut(true);
    // The hay loft: bales stacked to a floor that the barn's ladder reaches.
    const float loftX1 = r.x1 - t / 2, loftZ0 = r.z0 + t / 2;
    greybox::box(ctx, "HayLoft", {(kHayLoftX0 + loftX1) / 2, (r.floorY + kHayLoftTop) / 2, (loftZ0 + kHayLoftZ1) / 2},
                 {loftX1 - kHayLoftX0, kHayLoftTop - r.floorY, kHayLoftZ1 - loftZ0}, greybox::kItem, kObstacleLayer, kDirt, grounds);
    greybox::solid(ctx, "Workbench", {23.3f, r.floorY + 0.45f, 20}, {0.8f, 0.9f, 2}, greybox::kFurniture, grounds);
    greybox::lamp(ctx, "Lamp_Barn", r.centre() + Vec3{0, 3.2f, 0}, 9, 0.8f, {1.0f, 0.8f, 0.55f}, grounds);
}

void graveyard(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    const Room& r = *findRoom("Graveyard");
    constexpr float kFence = 1.2f, t = 0.1f;
    const auto* look = &greybox::kFence;
    greybox::wall(ctx, {"GraveyardFenceSouth", true, r.z0, r.x0, r.x1, 0, kFence, t, look}, {kGraveyardGate.x}, kGateWidth, kFence, grounds);
    greybox::wall(ctx, {"GraveyardFenceNorth", true, r.z1, r.x0, r.x1, 0, kFence, t, look}, {}, 0, 0, grounds);
    greybox::wall(ctx, {"GraveyardFenceWest", false, r.x0, r.z0 + t / 2, r.z1 - t / 2, 0, kFence, t, look}, {}, 0, 0, grounds);
    greybox::wall(ctx, {"GraveyardFenceEast", false, r.x1, r.z0 + t / 2, r.z1 - t / 2, 0, kFence, t, look}, {}, 0, 0, grounds);
    // Old headstones along the north fence; the grave that is dug is built with its dig.
    for (int i = 0; i < 4; ++i)
        greybox::solid(ctx, "Headstone" + std::to_string(i), {r.x0 + 2.5f + 2.5f * static_cast<float>(i), 0.45f, r.z1 - 2.0f},
                       {0.6f, 0.9f, 0.2f}, greybox::kRock, grounds);
}

void bikeShed(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    const Room& r = *findRoom("BikeShed");
    greybox::floorSlab(ctx, "Floor_BikeShed", r.x0, r.x1, r.z0, r.z1, r.floorY, r.surface, r.floorY, grounds);
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the x side and the next bit the z side, so 0 to 3 visit the four
        // corners once each. The posts' outer faces end 0.1 inside the floor's edge.
        const float x = (i & 1) ? r.x1 - 0.2f : r.x0 + 0.2f, z = (i & 2) ? r.z1 - 0.2f : r.z0 + 0.2f;
        greybox::solid(ctx, "ShedPost" + std::to_string(i), {x, r.ceilingY / 2, z}, {0.2f, r.ceilingY, 0.2f}, greybox::kFence, grounds);
    }
    // The roof's underside is at ceilingY, where the posts end.
    greybox::solid(ctx, "ShedRoof", {(r.x0 + r.x1) / 2, r.ceilingY + 0.1f, (r.z0 + r.z1) / 2}, {r.x1 - r.x0, 0.2f, r.z1 - r.z0},
                   greybox::kRoof, grounds)
        ->get<engine::Collider>()
        ->setNavigationOptOut(true);
    greybox::lamp(ctx, "Lamp_BikeShed", r.centre() + Vec3{0, 2.5f, 0}, 6, 0.6f, {1.0f, 0.85f, 0.6f}, grounds);
    // The motorbike: a body between two wheels, along its facing.
    engine::Object* bike = greybox::solid(ctx, "Motorbike", kBike + Vec3{0, 0.6f, 0}, {0.5f, 0.6f, 1.4f}, greybox::kMetal, grounds, kBikeYaw);
    // Centres are world positions even for a child of the bike, so the offset along its length is
    // turned by the yaw first. The wheel is 0.7 across and centred at 0.35, so it touches the
    // ground at kBike's height.
    greybox::solid(ctx, "FrontWheel", kBike + Vec3{0, 0.35f, 0} + engine::Quat::euler(0, kBikeYaw, 0) * Vec3{0, 0, 0.8f},
                   {0.15f, 0.7f, 0.7f}, greybox::kRock, bike, kBikeYaw);
    greybox::solid(ctx, "RearWheel", kBike + Vec3{0, 0.35f, 0} + engine::Quat::euler(0, kBikeYaw, 0) * Vec3{0, 0, -0.8f},
                   {0.15f, 0.7f, 0.7f}, greybox::kRock, bike, kBikeYaw);
}

void lights(GameplayBuild& level, engine::Object* grounds) {
    engine::Context& ctx = level.ctx;
    // A bright moon, and the faint light of the overcast sky from the other side, so that the house, the
    // path and the yard read as shapes of the night and a figure's shaded side does not sink into black.
    engine::Object* moon = ctx.create("Moonlight", grounds);
    // It stands behind the house as one comes out of the front door, so that what one looks at from the house
    // and the house front that the intro looks at take its light.
    moon->transform().setEulerAngles({40, 30, 0});
    auto* light = moon->add<engine::Light>(engine::LightType::Directional);
    light->setIntensity(0.55f);
    light->setColour({0.62f, 0.7f, 0.92f});
    engine::Object* sky = ctx.create("SkyGlow", grounds);
    sky->transform().setEulerAngles({35, 210, 0});
    auto* glow = sky->add<engine::Light>(engine::LightType::Directional);
    glow->setIntensity(0.3f);
    glow->setColour({0.45f, 0.5f, 0.65f});
    greybox::lamp(ctx, "Lamp_Porch", {0, 2.6f, -6.8f}, 8, 1.0f, {1.0f, 0.85f, 0.6f}, grounds);
    // The gate lamp at the far end of the path, where the intro's first shot looks from.
    greybox::lamp(ctx, "Lamp_PathGate", {0, 2.4f, -19}, 7, 0.8f, {1.0f, 0.85f, 0.6f}, grounds);
}

}  // namespace

// The parent must exist first, as the sections hang their objects under it. None of them looks up
// what another has built.
void buildGrounds(GameplayBuild& level) {
    engine::Object* grounds = level.ctx.create("Grounds");
    lawn(level, grounds);
    boundary(level, grounds);
    ravine(level, grounds);
    barn(level, grounds);
    graveyard(level, grounds);
    bikeShed(level, grounds);
    lights(level, grounds);
}

}  // namespace content
