#pragma once
// The "Gameplay" level's layout: every room, doorway, item place and named anchor, in one place, so that
// whoever adds an object to the level places it here without reading the builders.
//
// Axes: x east, z north, y up; metres; yaw in degrees (0 looks along +z, 90 along +x).
//
// The house stands in the middle of the grounds, x in [-8, 8], z in [-6, 6], two storeys:
//
//        z=6  +-----------+--back door--+-----------+
//             | Kitchen   |             | Dining    |        upper floor (y = 3.1), same grid:
//             |  (tiles)  D    Hall     D  Room     |          Bedroom  | UpperHall | ChildRoom
//        z=0  +-----D-----+   (stair    +-----D-----+          Bathroom | (stairwell)| StorageRoom
//             | Living    D    x 0.5..2 D  Study    |          (bath = safe room; storage = dark room)
//             |  Room     |    z -2..2.5|           |
//        z=-6 +-----------+--front door-+-----------+
//            x=-8        x=-2          x=2         x=8         (D = a shared Door)
//
// The stair climbs north along the hall's east wall, 15 steps of 0.2 m rise and 0.3 m run, from the ground
// floor (top y = 0.1) to the upper floor (top y = 3.1); a railing guards the stairwell upstairs.
//
// The grounds (grass, y = 0) fill x in [-32, 38], z in [-26.1, 30] inside a boundary wall. A ravine cuts the
// east strip off at x in [28, 32]; a bridge crosses it at z in [9, 11]; beyond it the escape door stands in
// the east boundary wall. The barn is north-east of the house, the graveyard north-west, the motorbike
// south-west. Loose items that fall into the ravine come back near the bridge.
#include <array>
#include <utility>
#include <string_view>

#include "engine/core/Math.h"

namespace content::level {

// ---- layers (context-wide: the same indices in every scene) ----
inline constexpr int kInteractLayer = 8;
inline constexpr int kObstacleLayer = 9;
inline constexpr int kPlayerLayer = 10;
inline constexpr const char* kInteractLayerName = "Interact";
inline constexpr const char* kObstacleLayerName = "Obstacles";
inline constexpr const char* kPlayerLayerName = "Player";

// ---- footstep surfaces: the tags on floors ----
inline constexpr const char* kWood = "Wood";
inline constexpr const char* kTiles = "Tiles";
inline constexpr const char* kGrass = "Grass";
inline constexpr const char* kGravel = "Gravel";
inline constexpr const char* kDirt = "Dirt";
inline constexpr const char* kStone = "Stone";
inline constexpr std::array<const char*, 6> kSurfaces{kWood, kTiles, kGrass, kGravel, kDirt, kStone};

// ---- the house's heights ----
inline constexpr float kGroundFloorY = 0.1f;   ///< top of the ground floor
inline constexpr float kCeilingY = 2.8f;       ///< underside of the upper floor
inline constexpr float kUpperFloorY = 3.1f;    ///< top of the upper floor
inline constexpr float kRoofY = 5.9f;          ///< underside of the roof
inline constexpr float kWallThickness = 0.2f;
inline constexpr float kDoorwayWidth = 1.4f;
inline constexpr float kDoorwayHeight = 2.2f;
inline constexpr float kStairX0 = 0.5f, kStairX1 = 2.0f;  ///< the stair's sides (the east one is the wall's centre)
inline constexpr float kStairZ0 = -2.0f;                   ///< the foot of the first step
inline constexpr int kStairSteps = 15;
inline constexpr float kStairRise = 0.2f, kStairRun = 0.3f;
inline constexpr float kStairZ1 = kStairZ0 + kStairSteps * kStairRun;  ///< the top of the stair, 2.5

// ---- rooms ----
struct Room {
    std::string_view name;
    float x0, x1, z0, z1;  ///< inner extent (wall centre lines)
    float floorY;          ///< top of the floor
    float ceilingY;        ///< underside of what is above
    std::string_view surface;
    bool lit;              ///< has a lamp (the dark room has none)
    bool walled;           ///< closed in by walls (its doorways apart)
    constexpr engine::Vec3 centre() const { return {(x0 + x1) / 2, floorY, (z0 + z1) / 2}; }
    constexpr bool contains(engine::Vec3 p) const {
        return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1 && p.y >= floorY - 0.5f && p.y < ceilingY;
    }
};

inline constexpr std::array<Room, 14> kRooms{{
    {"Hall", -2, 2, -6, 6, kGroundFloorY, kCeilingY, kWood, true, true},
    {"Kitchen", -8, -2, 0, 6, kGroundFloorY, kCeilingY, kTiles, true, true},
    {"LivingRoom", -8, -2, -6, 0, kGroundFloorY, kCeilingY, kWood, true, true},
    {"DiningRoom", 2, 8, 0, 6, kGroundFloorY, kCeilingY, kWood, true, true},
    {"Study", 2, 8, -6, 0, kGroundFloorY, kCeilingY, kWood, true, true},
    {"UpperHall", -2, 2, -6, 6, kUpperFloorY, kRoofY, kWood, true, true},
    {"Bedroom", -8, -2, 0, 6, kUpperFloorY, kRoofY, kWood, true, true},
    {"Bathroom", -8, -2, -6, 0, kUpperFloorY, kRoofY, kTiles, true, true},
    {"ChildRoom", 2, 8, 0, 6, kUpperFloorY, kRoofY, kWood, true, true},
    {"StorageRoom", 2, 8, -6, 0, kUpperFloorY, kRoofY, kWood, false, true},
    {"Barn", 14, 24, 14, 22, 0.05f, 4.0f, kDirt, true, true},
    // Outdoor areas, for the walk's log and the reachability checks; the yard is everything else inside
    // the boundary on the house's side of the ravine.
    {"Graveyard", -30, -18, 16, 28, 0.0f, 100.0f, kGrass, false, false},
    {"BikeShed", -30, -22, -20, -12, 0.05f, 3.0f, kGravel, true, false},
    {"EastBank", 32, 38, -22, 30, 0.0f, 100.0f, kGrass, false, false},
}};

/// One of the house's ten rooms.
constexpr bool inHouse(const Room& r) { return r.x0 >= -8 && r.x1 <= 8 && r.z0 >= -6 && r.z1 <= 6; }

/// The outdoor ground west of the ravine that no named room covers.
inline constexpr std::string_view kYard = "Yard";

/// The room holding p, the yard, or "" outside the grounds.
std::string_view roomAt(engine::Vec3 p);
/// The room of that name; nullptr when there is none.
const Room* findRoom(std::string_view name);

// ---- doorways ----
/// A doorway in a wall. alongX: the wall runs along x (the doorway is crossed along z).
struct Doorway {
    std::string_view name;  ///< the Door's object name
    engine::Vec3 centre;    ///< on the floor, in the middle of the opening
    bool alongX;
    std::string_view roomA, roomB;
};

/// Every doorway of the house; each has a shared Door.
inline constexpr std::array<Doorway, 12> kDoorways{{
    {"FrontDoor", {0, kGroundFloorY, -6}, true, "Hall", "Yard"},
    {"BackDoor", {-5, kGroundFloorY, 6}, true, "Kitchen", "Yard"},
    {"LivingRoomDoor", {-2, kGroundFloorY, -3}, false, "Hall", "LivingRoom"},
    {"KitchenDoor", {-2, kGroundFloorY, 3}, false, "Hall", "Kitchen"},
    {"StudyDoor", {2, kGroundFloorY, -4.2f}, false, "Hall", "Study"},
    {"DiningRoomDoor", {2, kGroundFloorY, 4.2f}, false, "Hall", "DiningRoom"},
    {"PantryDoor", {-5, kGroundFloorY, 0}, true, "Kitchen", "LivingRoom"},
    {"ServiceDoor", {5, kGroundFloorY, 0}, true, "DiningRoom", "Study"},
    {"BathroomDoor", {-2, kUpperFloorY, -3}, false, "UpperHall", "Bathroom"},
    {"BedroomDoor", {-2, kUpperFloorY, 3}, false, "UpperHall", "Bedroom"},
    {"StorageRoomDoor", {2, kUpperFloorY, -4.2f}, false, "UpperHall", "StorageRoom"},
    {"ChildRoomDoor", {2, kUpperFloorY, 4.2f}, false, "UpperHall", "ChildRoom"},
}};

// ---- the grounds ----
/// The boundary wall's south face (kGroundsZ0 less half its 0.4 m thickness) is the navigation mesh's origin,
/// and it lies three 9.6 m tiles south of the stair's top: within one tile the mesh joins areas above one
/// another only at tile borders, so the upper floor is one piece only while a border runs along the top of
/// the stair. Nothing of the level may stand south of the boundary wall.
inline constexpr float kGroundsX0 = -32, kGroundsX1 = 38, kGroundsZ0 = -26.1f, kGroundsZ1 = 30;
inline constexpr float kBoundaryHeight = 3.0f;
inline constexpr float kRavineX0 = 28, kRavineX1 = 32;
inline constexpr float kRavineFloorY = -5.0f;
inline constexpr float kBridgeZ0 = 9, kBridgeZ1 = 11;
inline constexpr float kBridgeDeckY = 0.05f;  ///< top of the bridge deck
/// The barn's doorway in its west wall (x = 14): centre and width; the barn doors shut it until the barn key
/// opens them, swinging out to the west.
inline constexpr engine::Vec3 kBarnDoorway{14, 0.05f, 16.5f};
inline constexpr float kBarnDoorwayWidth = 3.0f;
inline constexpr float kBarnDoorHeight = 3.0f;
/// The graveyard gate: an opening in the fence's south side (z = 16).
inline constexpr engine::Vec3 kGraveyardGate{-24, 0, 16};
inline constexpr float kGateWidth = 2.0f;

// ---- anchors: named places for the level's other objects ----
/// The player's feet and facing at the start of every day.
inline constexpr engine::Vec3 kPlayerStart{-0.6f, kGroundFloorY, -4.5f};
inline constexpr float kPlayerStartYaw = 0;
/// The killer's feet at the start, and his patrol route (on the mesh, walked in this order).
inline constexpr engine::Vec3 kKillerStart{24, 0, 11};
inline constexpr std::array<engine::Vec3, 8> kPatrolRoute{{
    {24, 0, 11},                // by the barn, whose doors shut him out too
    {6, 0, 12},                 // yard behind the house
    {-5, kGroundFloorY, 3},     // kitchen
    {0, kGroundFloorY, 4},      // hall
    {-0.5f, kUpperFloorY, 4},   // upper hall
    {-5, kUpperFloorY, 3},      // bedroom
    {5, kUpperFloorY, -3},      // storage room
    {-12, 0, -10},              // yard in front of the house
}};
/// The dark room (no lamp): the flashlight zone covers it.
inline constexpr std::string_view kDarkRoom = "StorageRoom";
/// The safe zone: a box (centre, size) in the bathroom.
inline constexpr engine::Vec3 kSafeZoneCentre{-5, kUpperFloorY + 1, -3};
inline constexpr engine::Vec3 kSafeZoneSize{5.6f, 2, 5.6f};
/// The traps: the guillotine in the graveyard's north-west corner, off the ways to the grave and the items,
/// and the pit in the yard east of the house.
inline constexpr engine::Vec3 kGuillotine{-28, 0, 25.5f};
inline constexpr engine::Vec3 kPit{14, 0, -12};
/// The ladders. The barn's hay loft is a stack of bales in the barn's south-east corner (x from kHayLoftX0 to
/// the east wall, z from the south wall to kHayLoftZ1) whose top the barn's ladder reaches from the west; the
/// metal ladder runs down the ravine's west wall at kRavineLadderZ, through a gap in the fence. A climb starts
/// with the feet kClimbStandOff in front of the ladder's face and ends as far beyond it, a climb's rise above
/// or below where it began.
inline constexpr float kHayLoftX0 = 21.0f, kHayLoftZ1 = 17.0f;
inline constexpr float kHayLoftTop = 2.0f;
inline constexpr float kBarnLadderZ = 15.5f;
inline constexpr float kRavineLadderZ = 3.0f;
inline constexpr float kClimbStandOff = 0.6f;
/// The feet at the foot and at the top of each ladder.
inline constexpr engine::Vec3 kBarnLadderFoot{kHayLoftX0 - kClimbStandOff, 0.05f, kBarnLadderZ};
inline constexpr engine::Vec3 kBarnLadderTop{kHayLoftX0 + kClimbStandOff, kHayLoftTop, kBarnLadderZ};
inline constexpr engine::Vec3 kRavineLadderTop{kRavineX0 - kClimbStandOff, 0, kRavineLadderZ};
inline constexpr engine::Vec3 kRavineLadderFoot{kRavineX0 + kClimbStandOff, kRavineFloorY, kRavineLadderZ};

/// The creaking floor boards of the house: centre of each board's top and its size along x and z. They lie
/// in corners off the ways through the rooms, where only a player who strays steps on them.
struct CreakBoard {
    std::string_view name;
    engine::Vec3 centre;
    float sizeX, sizeZ;
};
inline constexpr std::array<CreakBoard, 3> kCreakBoards{{
    {"CreakBoard_LivingRoom", {-6.6f, kGroundFloorY, -3.0f}, 1.0f, 1.0f},
    {"CreakBoard_DiningRoom", {7.0f, kGroundFloorY, 3.2f}, 1.0f, 1.2f},
    {"CreakBoard_ChildRoom", {6.9f, kUpperFloorY, 1.0f}, 1.0f, 1.0f},
}};
/// The threats' names and measures (content/gameplay/Threats.cpp).
namespace threats {
inline constexpr const char* kDeathCanvas = "DeathFade";
inline constexpr const char* kBlackScreen = "BlackScreen";
inline constexpr const char* kGuillotineName = "Guillotine";
inline constexpr const char* kPitName = "Pit";
/// The blade's height above the path when raised and when down, and its depth along the path.
inline constexpr float kBladeUp = 2.6f;
inline constexpr float kBladeDown = 0.9f;
inline constexpr float kBladeDepth = 0.3f;
/// Seconds of the drop and of the raise; the trap volume's depth along the path.
inline constexpr float kDropSeconds = 0.4f;
inline constexpr float kRaiseSeconds = 1.5f;
inline constexpr float kTrapDepth = 2.0f;
inline constexpr engine::Vec3 kPitSize{2, 1.5f, 2};
}  // namespace threats
/// The level's gravity, its falling scare and knocked-about prop, and the older reach-trigger keys and chest
/// (content/gameplay/Scares.cpp).
namespace scares {
/// The level is built in metres: gravity is (0, -9.81, 0).
inline constexpr float kGravityMultiplier = 1;
/// The painting on the living room's west wall, and the volume under it that drops it.
inline constexpr const char* kPaintingName = "FallingPainting";
inline constexpr engine::Vec3 kPaintingAt{-7.85f, 1.9f, -2.5f};
inline constexpr engine::Vec3 kPaintingSize{0.05f, 0.6f, 0.8f};
inline constexpr engine::Vec3 kPaintingVolumeCentre{-7.0f, 1.0f, -2.5f};
inline constexpr engine::Vec3 kPaintingVolumeSize{1.6f, 1.8f, 1.6f};
/// A bucket in the kitchen that stands itself up again 7 s after it was knocked over.
inline constexpr const char* kBucketName = "Bucket";
inline constexpr engine::Vec3 kBucketAt{-6.8f, kGroundFloorY + 0.2f, 0.7f};
/// The cellar key in the study, taken by its own button; the shed key in the bike shed, taken with "Interact".
inline constexpr const char* kCellarKeyName = "CellarKey";
inline constexpr engine::Vec3 kCellarKeyAt{7.0f, kGroundFloorY + 0.02f, -1.2f};
inline constexpr const char* kCellarKeyIcon = "CellarKeyIcon";
inline constexpr const char* kCellarKeyPrompt = "CellarKey";
inline constexpr const char* kShedKeyName = "ShedKey";
inline constexpr engine::Vec3 kShedKeyAt{-23.0f, 0.07f, -18.5f};
inline constexpr const char* kShedKeyIcon = "ShedKeyIcon";
/// The old chest against the child room's north wall, and the key in the bedroom that opens it.
inline constexpr const char* kChestName = "OldChest";
inline constexpr engine::Vec3 kChestAt{5.0f, kUpperFloorY, 5.5f};
inline constexpr const char* kChestPrompt = "OldChest";
inline constexpr const char* kChestKeyName = "Chest Key";
inline constexpr engine::Vec3 kChestKeyAt{-4.5f, kUpperFloorY + 0.02f, 1.5f};
/// The canvas of the reach prompts, and where a prompt's button and words sit above the bottom centre.
inline constexpr const char* kReachCanvas = "ReachPrompts";
inline constexpr engine::Vec2 kPromptButtonOffset{0, 330};
inline constexpr engine::Vec2 kPromptTextOffset{0, 450};
/// The killer's head, turned toward the player while he chases.
inline constexpr const char* kKillerHeadName = "Head";
}  // namespace scares
/// The motorbike: centre on the ground and facing.
inline constexpr engine::Vec3 kBike{-28, 0.05f, -16};
inline constexpr float kBikeYaw = 90;
/// The escape door: centre of its opening in the east boundary wall, on the ground.
inline constexpr engine::Vec3 kEscapeDoor{kGroundsX1, 0, 5};
inline constexpr float kEscapeDoorWidth = 1.6f;
inline constexpr float kEscapeDoorHeight = 2.4f;
/// The grave (its mound) in the graveyard.
inline constexpr engine::Vec3 kGrave{-24, 0, 23.5f};
/// The bridge mechanism's lever, at the bridge's house end. The bridge is a drawbridge hinged at that end: it
/// stands raised across the gap in the fence until the bridge wheel works the lever, then lies across the
/// ravine from kBridgeHinge.
inline constexpr engine::Vec3 kBridgeLever{26.5f, 0, 12};
/// The garden shed west of the house (centre of its floor) and its outside door.
inline constexpr engine::Vec3 kGardenShed{-14, 0, -4};
inline constexpr const char* kGardenShedDoorName = "ShedDoor";
/// The boom barrier across the drive: its post on the west side, the boom's length east of it, the trigger.
inline constexpr engine::Vec3 kDriveBarrier{-1.6f, 0, -16};
inline constexpr float kDriveBarrierLength = 3.2f;
inline constexpr const char* kDriveBarrierTriggerName = "BarrierTrigger";
/// The ambient props: the dining room's ceiling fan and its wall switch by the door, the living room's rocking
/// chair, the hall clock on the west wall, the bath tap, the storage room's rustling box, the kitchen radio
/// on the counter.
inline constexpr engine::Vec3 kCeilingFan{5, kCeilingY - 0.25f, 3};
inline constexpr const char* kFanSwitchName = "FanSwitch";
inline constexpr engine::Vec3 kFanSwitch{2.13f, kGroundFloorY + 1.3f, 3.1f};
inline constexpr engine::Vec3 kRockingChair{-3.0f, kGroundFloorY, -5.2f};
inline constexpr engine::Vec3 kHallClock{-1.86f, kGroundFloorY + 2.0f, 0.5f};
inline constexpr engine::Vec3 kBathTap{-7.2f, kUpperFloorY + 1.0f, -5.4f};
inline constexpr const char* kRustlingBoxName = "RustlingBox";
inline constexpr engine::Vec3 kRustlingBox{4.8f, kUpperFloorY, -5.3f};
inline constexpr const char* kRadioName = "KitchenRadio";
inline constexpr engine::Vec3 kRadio{-7.6f, kGroundFloorY + 1.01f, 4.6f};
/// The light crate the player pushes about the living room: on the floor, its size and mass.
inline constexpr const char* kPushCrateName = "CardboardBox";
inline constexpr engine::Vec3 kPushCrate{-6.2f, kGroundFloorY, -3.4f};
inline constexpr engine::Vec3 kPushCrateSize{0.6f, 0.5f, 0.6f};
inline constexpr float kPushCrateMass = 0.4f;
inline constexpr engine::Vec3 kBridgeHinge{kRavineX0 - 0.5f, kBridgeDeckY, (kBridgeZ0 + kBridgeZ1) / 2};
inline constexpr float kBridgeLength = kRavineX1 - kRavineX0 + 1;
/// The tool shed in the north yard, x in [-15, -11], z in [18, 22], shut by a key door in its south wall;
/// the shovel box stands inside.
inline constexpr float kShedX0 = -15, kShedX1 = -11, kShedZ0 = 18, kShedZ1 = 22;
inline constexpr engine::Vec3 kShedDoorway{-13, 0, kShedZ0};
inline constexpr engine::Vec3 kShovelBox{-12.2f, 0, 21.3f};
/// The kitchen's key locker against the north wall, east of the back door; the macheta stands inside it.
inline constexpr engine::Vec3 kLocker{-3, kGroundFloorY, 5.5f};
/// The hanging strongbox in the barn's north-west, its back to the north wall and its lock to the south: where
/// it lands (the middle of its footprint on the barn floor), its size, and the height of its bottom while it
/// hangs from the roof, below a crouching player's head, so that no one stands under it when it falls. It
/// keeps clear of the doorway, the hay loft and its ladder and the barn's two layout places.
inline constexpr const char* kStrongboxName = "Strongbox";
inline constexpr engine::Vec3 kStrongbox{17.5f, 0.05f, 21.0f};
inline constexpr engine::Vec3 kStrongboxSize{0.8f, 0.6f, 0.6f};
inline constexpr float kStrongboxWall = 0.04f;
inline constexpr float kStrongboxHangBottom = 0.7f;
/// Where a player stands to use its lock and take what is inside, from where it lands.
inline constexpr engine::Vec3 kStrongboxFront{0, 0, -(kStrongboxSize.z / 2 + 2.0f)};
/// Where items that fell into the ravine return.
inline constexpr engine::Vec3 kRavineReturn{25, 0.5f, 10};

// ---- items and their layouts ----
struct ItemDef {
    std::string_view name;  ///< object name and shown name
    bool isKey;             ///< carries a KeyItem with the same key name, tagged "KeyItem" (else "Pickable")
    engine::Vec3 size;
};

/// The key items SpawnManager places, in its items order.
inline constexpr std::array<ItemDef, 19> kItems{{
    {"Axe", false, {0.2f, 0.1f, 0.7f}},
    {"Acces Key", false, {0.05f, 0.02f, 0.12f}},
    {"Handle", false, {0.1f, 0.05f, 0.3f}},
    {"Wrench", false, {0.08f, 0.04f, 0.3f}},
    {"Escape Key", false, {0.05f, 0.02f, 0.12f}},
    {"Fuel Can", false, {0.3f, 0.4f, 0.2f}},
    {"Air Filter", false, {0.25f, 0.1f, 0.25f}},
    {"Battery", false, {0.3f, 0.2f, 0.2f}},
    {"Moto Wrench", false, {0.08f, 0.04f, 0.3f}},
    {"Bike Key", false, {0.05f, 0.02f, 0.12f}},
    {"Axe Key", true, {0.05f, 0.02f, 0.12f}},
    {"Barn Key", false, {0.05f, 0.02f, 0.14f}},
    {"Bridge Wheel", false, {0.5f, 0.1f, 0.5f}},
    {"Macheta", false, {0.1f, 0.04f, 0.6f}},
    {"Lockpick", false, {0.03f, 0.02f, 0.12f}},
    {"Hammer", false, {0.12f, 0.06f, 0.35f}},
    {"Shovel Key", true, {0.05f, 0.02f, 0.12f}},
    {"Treasure Key", false, {0.05f, 0.02f, 0.14f}},
    {"Cog", false, {0.2f, 0.06f, 0.2f}},
}};

/// A place on a floor where a layout may put an item.
struct ItemSpot {
    std::string_view room;
    engine::Vec3 floor;  ///< on the floor: the item rests here
    /// The container the place lies in ("" for none): the treasure chest or the wooden crate, whose lid keeps
    /// the item out of reach until it is opened; for a fixed place, the locker, the strongbox or the grave, which
    /// keeps it until dug.
    std::string_view inside = {};
    /// Where a player stands to reach an item in a container, from the place.
    engine::Vec3 front = {};
};

inline constexpr std::array<ItemSpot, 24> kItemSpots{{
    {"Hall", {-1.2f, kGroundFloorY, 1}},
    {"Kitchen", {-6.5f, kGroundFloorY, 4.5f}},
    {"Kitchen", {-3.2f, kGroundFloorY, 1.5f}},
    {"LivingRoom", {-4, kGroundFloorY, -3}},
    {"LivingRoom", {-7, kGroundFloorY, -5}},
    {"DiningRoom", {5, kGroundFloorY, 4.8f}},
    {"DiningRoom", {7, kGroundFloorY, 1.2f}},
    {"Study", {4, kGroundFloorY, -2}},
    {"Study", {6.8f, kGroundFloorY, -5}},
    {"UpperHall", {-1.2f, kUpperFloorY, -5}, "TreasureChest", {0, 0, 1.2f}},
    {"Bedroom", {-6.8f, kUpperFloorY, 1.2f}},
    {"Bedroom", {-3, kUpperFloorY, 5}},
    {"Bathroom", {-4, kUpperFloorY, -5}},
    {"ChildRoom", {6.8f, kUpperFloorY, 5}},
    {"ChildRoom", {3.5f, kUpperFloorY, 1.2f}},
    {"StorageRoom", {6.5f, kUpperFloorY, -1.5f}, "WoodenCrate", {0, 0, -1.2f}},
    {"StorageRoom", {3.5f, kUpperFloorY, -5}},
    {"Yard", {3, 0, -9}},
    {"Yard", {-12, 0, 8}},
    {"Yard", {10, 0, 10}},
    {"Barn", {21, 0.05f, 20}},
    {"Barn", {16, 0.05f, 15.5f}},
    {"Graveyard", {-21, 0, 18}},
    {"BikeShed", {-24, 0.05f, -14}},
}};

/// Items that every layout puts in the same place, inside the container that keeps them: the macheta in the
/// kitchen's locker, whose opening shows it; the cog on the floor of the hanging strongbox, which carries it
/// and lets it fall with it when its rope is cut; the lockpick in the grave, which the dig brings to light
/// (taken from the grave's foot, south of it).
inline constexpr std::array<std::pair<std::string_view, ItemSpot>, 3> kFixedItemPlaces{{
    {"Macheta", {"Kitchen", kLocker, "KeyLocker", {0, 0, -1.2f}}},
    {"Cog",
     {"Barn", {kStrongbox.x, kStrongboxHangBottom + kStrongboxWall, kStrongbox.z}, kStrongboxName,
      kStrongboxFront - engine::Vec3{0, kStrongboxHangBottom + kStrongboxWall - kStrongbox.y, 0}}},
    {"Lockpick", {"Graveyard", kGrave, "Grave", {0, 0, -1.7f}}},
}};

inline constexpr int kSlotCount = 4;
/// The spot where slot puts item; the four slots are four different arrangements of the items.
constexpr int itemSpotIndex(int slot, int item) { return (item + 6 * slot) % static_cast<int>(kItemSpots.size()); }
/// The place where slot puts item: its fixed place, or the layout's spot.
ItemSpot itemPlace(int slot, int item);
/// World position (centre, resting on the floor) and rotation (Euler degrees) of an item in a slot.
engine::Vec3 itemPosition(int slot, int item);
engine::Vec3 itemRotation(int slot, int item);

}  // namespace content::level
