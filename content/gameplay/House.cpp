// The house: floors, walls with their doorways and doors, the stair, the roof, lamps and furniture with the
// hide spots and drawers.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/physics/Collider.h"

namespace content {

using engine::Vec3;
using greybox::Wall;
using namespace level;

namespace {

constexpr float kGroundWallHeight = kCeilingY - kGroundFloorY;
constexpr float kUpperWallHeight = kRoofY - kUpperFloorY;
constexpr float kOuterGroundHeight = kCeilingY - kGroundFloorY;
constexpr float kHalf = kWallThickness / 2;

void floors(GameplayBuild& level, engine::Object* house) {
    engine::Context& ctx = level.ctx;
    for (const Room& r : kRooms) {
        if (!inHouse(r)) continue;
        const bool upper = r.floorY > kCeilingY;
        const float thickness = upper ? kUpperFloorY - kCeilingY : kGroundFloorY;
        if (r.name == "UpperHall") {
            // The stairwell stays open.
            greybox::floorSlab(ctx, "Floor_UpperHall_West", r.x0, kStairX0, r.z0, r.z1, r.floorY, r.surface, thickness, house);
            greybox::floorSlab(ctx, "Floor_UpperHall_South", kStairX0, r.x1, r.z0, kStairZ0, r.floorY, r.surface, thickness, house);
            greybox::floorSlab(ctx, "Floor_UpperHall_North", kStairX0, r.x1, kStairZ1, r.z1, r.floorY, r.surface, thickness, house);
            continue;
        }
        greybox::floorSlab(ctx, "Floor_" + std::string(r.name), r.x0, r.x1, r.z0, r.z1, r.floorY, r.surface, thickness, house);
    }
    // No one walks on a roof: its top would only add an island to the navigation mesh that no path reaches.
    greybox::solid(ctx, "Roof", {0, kRoofY + 0.1f, 0}, {16 + kWallThickness, 0.2f, 12 + kWallThickness}, greybox::kRoof, house)
        ->get<engine::Collider>()
        ->setNavigationOptOut(true);
}

void walls(GameplayBuild& level, engine::Object* house) {
    engine::Context& ctx = level.ctx;
    const float g = kGroundFloorY, u = kUpperFloorY;
    const float w = kDoorwayWidth, h = kDoorwayHeight;
    const auto* look = &greybox::kPlaster;
    // Outer walls run past the corners by half a thickness; inner walls stop at the outer walls' faces.
    greybox::wall(ctx, {"WallSouth", true, -6, -8 - kHalf, 8 + kHalf, g, kOuterGroundHeight, kWallThickness, look}, {0}, w, h, house);
    greybox::wall(ctx, {"WallNorth", true, 6, -8 - kHalf, 8 + kHalf, g, kOuterGroundHeight, kWallThickness, look}, {-5}, w, h, house);
    greybox::wall(ctx, {"WallWest", false, -8, -6 + kHalf, 6 - kHalf, g, kOuterGroundHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"WallEast", false, 8, -6 + kHalf, 6 - kHalf, g, kOuterGroundHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"WallHallWest", false, -2, -6 + kHalf, 6 - kHalf, g, kGroundWallHeight, kWallThickness, look}, {-3, 3}, w, h, house);
    greybox::wall(ctx, {"WallHallEast", false, 2, -6 + kHalf, 6 - kHalf, g, kGroundWallHeight, kWallThickness, look}, {-4.2f, 4.2f}, w, h, house);
    greybox::wall(ctx, {"WallWestMiddle", true, 0, -8 + kHalf, -2 - kHalf, g, kGroundWallHeight, kWallThickness, look}, {-5}, w, h, house);
    greybox::wall(ctx, {"WallEastMiddle", true, 0, 2 + kHalf, 8 - kHalf, g, kGroundWallHeight, kWallThickness, look}, {5}, w, h, house);

    // A band round the outside closes the upper floor's edge between the storeys' walls.
    const float band = kUpperFloorY - kCeilingY, bandY = (kCeilingY + kUpperFloorY) / 2, out = 8 + kWallThickness / 2;
    greybox::solid(ctx, "BandSouth", {0, bandY, -6 - kHalf / 2}, {2 * out, band, kHalf}, *look, house);
    greybox::solid(ctx, "BandNorth", {0, bandY, 6 + kHalf / 2}, {2 * out, band, kHalf}, *look, house);
    greybox::solid(ctx, "BandWest", {-8 - kHalf / 2, bandY, 0}, {kHalf, band, 12}, *look, house);
    greybox::solid(ctx, "BandEast", {8 + kHalf / 2, bandY, 0}, {kHalf, band, 12}, *look, house);

    greybox::wall(ctx, {"UpperWallSouth", true, -6, -8 - kHalf, 8 + kHalf, u, kUpperWallHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"UpperWallNorth", true, 6, -8 - kHalf, 8 + kHalf, u, kUpperWallHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"UpperWallWest", false, -8, -6 + kHalf, 6 - kHalf, u, kUpperWallHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"UpperWallEast", false, 8, -6 + kHalf, 6 - kHalf, u, kUpperWallHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"UpperWallHallWest", false, -2, -6 + kHalf, 6 - kHalf, u, kUpperWallHeight, kWallThickness, look}, {-3, 3}, w, h, house);
    greybox::wall(ctx, {"UpperWallHallEast", false, 2, -6 + kHalf, 6 - kHalf, u, kUpperWallHeight, kWallThickness, look}, {-4.2f, 4.2f}, w, h, house);
    greybox::wall(ctx, {"UpperWallWestMiddle", true, 0, -8 + kHalf, -2 - kHalf, u, kUpperWallHeight, kWallThickness, look}, {}, w, h, house);
    greybox::wall(ctx, {"UpperWallEastMiddle", true, 0, 2 + kHalf, 8 - kHalf, u, kUpperWallHeight, kWallThickness, look}, {}, w, h, house);
}

/// Solid steps from the ground floor to the upper floor along the hall's east wall, and the railing that
/// guards the stairwell upstairs.
void stair(GameplayBuild& level, engine::Object* house) {
    engine::Context& ctx = level.ctx;
    constexpr float kSkirtThickness = 0.05f, kSkirtAbove = 0.1f;
    const float x0 = kStairX0, x1 = kStairX1 - kHalf;
    for (int k = 1; k <= kStairSteps; ++k) {
        const float top = kGroundFloorY + kStairRise * static_cast<float>(k);
        const float z0 = kStairZ0 + kStairRun * static_cast<float>(k - 1);
        greybox::floorSlab(ctx, "Step" + std::to_string(k), x0, x1, z0, z0 + kStairRun, top, kWood, top - kGroundFloorY, house);
        // A skirt board closes the open side from the second step up, a little above each tread: the second
        // step's side is a rise no foot takes from the hall, so the way up starts at the foot, not over the
        // side's corner.
        if (k >= 2) {
            const float height = top + kSkirtAbove - kGroundFloorY;
            greybox::solid(ctx, "StairSkirt" + std::to_string(k), {x0 - kSkirtThickness / 2, kGroundFloorY + height / 2, z0 + kStairRun / 2},
                           {kSkirtThickness, height, kStairRun}, greybox::kTrim, house);
        }
    }
    // The railing stands back from the stairwell's edge, clear of the head of a player climbing beside it.
    constexpr float kRail = 1.0f, kRailThickness = 0.1f, kSetBack = 0.15f;
    const float railX = x0 - kSetBack - kRailThickness / 2;
    greybox::solid(ctx, "StairRailWest", {railX, kUpperFloorY + kRail / 2, (kStairZ0 + kStairZ1) / 2},
                   {kRailThickness, kRail, kStairZ1 - kStairZ0 + 2 * kSetBack}, greybox::kTrim, house);
    greybox::solid(ctx, "StairRailSouth", {(railX + x1) / 2, kUpperFloorY + kRail / 2, kStairZ0 - kSetBack - kRailThickness / 2},
                   {x1 - railX, kRail, kRailThickness}, greybox::kTrim, house);
}

void doors(GameplayBuild& level) {
    for (const Doorway& d : kDoorways) buildDoor(level, d.name, d.centre, d.alongX);
}

void lamps(GameplayBuild& level, engine::Object* house) {
    for (const Room& r : kRooms)
        if (inHouse(r) && r.lit)
            greybox::lamp(level.ctx, "Lamp_" + std::string(r.name), r.centre() + Vec3{0, 2.4f, 0}, 7, 1.2f, {1.0f, 0.9f, 0.75f}, house);
}

/// A piece of furniture standing on a floor: centre x, z and its size; it blocks like a wall.
void furniture(GameplayBuild& level, engine::Object* house, const std::string& name, float floorY, float x, float z, Vec3 size,
               const greybox::Look& look = greybox::kFurniture) {
    greybox::solid(level.ctx, name, {x, floorY + size.y / 2, z}, size, look, house);
}

void drawer(GameplayBuild& level, engine::Object* house, const std::string& name, const char* tag, Vec3 centre, float yaw) {
    buildDrawer(level, house, name, tag, centre, yaw);
}

void furnish(GameplayBuild& level, engine::Object* house) {
    const float g = kGroundFloorY, u = kUpperFloorY;
    // Kitchen: a counter along the west wall with two drawers, a table.
    furniture(level, house, "KitchenCounter", g, -7.6f, 3, {0.6f, 0.9f, 4});
    drawer(level, house, "KitchenDrawer1", "Drawer", {-7.2f, g + 0.7f, 2.2f}, 90);
    drawer(level, house, "KitchenDrawer2", "Drawer", {-7.2f, g + 0.7f, 3.8f}, 90);
    furniture(level, house, "KitchenTable", g, -4.6f, 4.6f, {1.6f, 0.8f, 0.8f});
    // Living room: a sofa and a wardrobe to hide in.
    furniture(level, house, "Sofa", g, -5, -5.2f, {2.2f, 0.8f, 0.9f}, greybox::kFabric);
    engine::Object* livingRoomWardrobe = buildHideSpot(level, "LivingRoomWardrobe", "Wardrobe", {-7.55f, g + 1, -1.5f},
                                                       {0.7f, 2, 1.2f}, {-7.55f, g, -1.5f}, {-6.5f, g, -1.5f}, 90);
    buildWardrobeDoors(level, livingRoomWardrobe, {-7.2f, g, -1.5f}, 90, 1.2f, 2);
    // Dining room and study.
    furniture(level, house, "DiningTable", g, 4.5f, 1.6f, {2, 0.8f, 1});
    furniture(level, house, "Desk", g, 6.5f, -3, {1.4f, 0.8f, 0.7f});
    drawer(level, house, "DeskDrawer", "Drawer", {6.5f, g + 0.6f, -2.55f}, 0);
    // Bedroom: the bed and a wardrobe to hide in, a dresser with drawers.
    buildHideSpot(level, "Bed", "Bed", {-5.5f, u + 0.3f, 4.8f}, {1.6f, 0.6f, 2}, {-5.5f, u, 4.8f}, {-5.5f, u, 3.2f}, 180);
    engine::Object* bedroomWardrobe =
        buildHideSpot(level, "BedroomWardrobe", "Wardrobe", {-4, u + 1, 0.45f}, {1.2f, 2, 0.7f}, {-4, u, 0.45f}, {-4, u, 1.5f}, 0);
    buildWardrobeDoors(level, bedroomWardrobe, {-4, u, 0.8f}, 0, 1.2f, 2);
    furniture(level, house, "Dresser", u, -7.6f, 4, {0.5f, 0.9f, 1});
    drawer(level, house, "DresserDrawer1", "Drawer02", {-7.25f, u + 0.7f, 4}, 90);
    drawer(level, house, "DresserDrawer2", "Drawer02", {-7.25f, u + 0.35f, 4}, 90);
    // Child's room: a wardrobe. Bathroom: the tub. Storage room: crates.
    engine::Object* childRoomWardrobe =
        buildHideSpot(level, "ChildRoomWardrobe", "Wardrobe", {7.55f, u + 1, 3}, {0.7f, 2, 1.2f}, {7.55f, u, 3}, {6.5f, u, 3}, 270);
    buildWardrobeDoors(level, childRoomWardrobe, {7.2f, u, 3}, 270, 1.2f, 2);
    furniture(level, house, "Bathtub", u, -7.2f, -4.5f, {1.2f, 0.6f, 2}, greybox::kMetal);
    furniture(level, house, "CrateStack", u, 3.2f, -1.0f, {1, 1, 1});
    furniture(level, house, "Shelf", u, 7.6f, -4, {0.6f, 2, 1.6f});
}

}  // namespace

void buildHouse(GameplayBuild& level) {
    engine::Object* house = level.ctx.create("House");
    floors(level, house);
    walls(level, house);
    stair(level, house);
    lamps(level, house);
    furnish(level, house);
    doors(level);
}

}  // namespace content
