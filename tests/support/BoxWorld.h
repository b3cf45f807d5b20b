#pragma once
// Fixture geometry made of boxes: one list builds the static colliders of a scene and, through the
// navigation bake, its navigation mesh. Used by the physics, navigation and game tests.
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/nav/NavGeometry.h"

namespace testing_support {

/// One static box. centre and size in metres (full edge lengths), yaw in degrees about y.
struct FixtureBox {
    std::string name;
    engine::Vec3 centre;
    engine::Vec3 size;
    float yaw = 0;
    int layer = 0;
    bool trigger = false;
    /// False: the collider opts out of the navigation mesh (a door leaf).
    bool inMesh = true;
    /// Degrees about the box's own x axis, after the yaw (a ramp).
    float pitch = 0;
};
using BoxList = std::vector<FixtureBox>;

/// One object per box (named after it, placed at its centre, turned by its yaw) with a BoxCollider of its
/// size; no bodies. Returns the objects in list order. Call it inside a scene builder.
std::vector<engine::Object*> buildBoxes(engine::Context& ctx, const BoxList& boxes, engine::Object* parent = nullptr);

/// The navigation input of the same list: 12 triangles per box that is not a trigger and is in the mesh.
engine::NavGeometry boxGeometry(const BoxList& boxes);

/// A yard of 30 x 20 m (floor top at y = 0, x in [-15, 15], z in [-10, 10]) split by a wall along x = 5
/// with a 2 m doorway at z in [-1, 1]; a free-standing wall at x = -5 for z in [-4, 4]; a 1 m crate at
/// (-10, 0.5, 6); a door leaf beside the doorway that opts out of the mesh; a trigger volume over the east
/// room's floor; and an island platform (top at y = 0) at x in [22, 28], z in [-3, 3], out of reach.
BoxList navigationYard();

/// Named places of the yard, on the floor (y = 0).
namespace yard {
constexpr engine::Vec3 kWestOfFreeWall{-9, 0, 0};
constexpr engine::Vec3 kEastOfFreeWall{-1, 0, 0};
constexpr engine::Vec3 kDoorway{5, 0, 0};
constexpr engine::Vec3 kWestRoom{0, 0, 0};
constexpr engine::Vec3 kEastRoom{10, 0, 0};
constexpr engine::Vec3 kUnderTrigger{10, 0, 5};
constexpr engine::Vec3 kBesideDoorLeaf{6.2f, 0, 1.6f};
constexpr engine::Vec3 kIsland{25, 0, 0};
constexpr engine::Vec3 kCrate{-10, 0.5f, 6};
/// Free-standing wall extent in z (either side of the wall's centre line x = -5).
constexpr float kFreeWallHalfLength = 4.0f;
}  // namespace yard

/// Two storeys: a lower floor (top y = 0, x in [-10, 10], z in [-10, 5]) and an upper floor (top y = 1.6,
/// z in [5, 12]) joined by a ramp of 1.6 m over 5 m (x in [-8, -4], z in [0, 5]) and a stair of eight
/// 0.2 m risers and 0.3 m treads (x in [4, 8], z in [2.9, 5]); the upper floor's front is a 1.6 m wall.
BoxList twoStoreys();
namespace storeys {
constexpr float kUpper = 1.6f;
constexpr float kRampX = -6.0f;
constexpr float kStairX = 6.0f;
constexpr float kTread = 0.3f;
constexpr float kRiser = 0.2f;
/// The height of the walkable top of twoStoreys() at (x, z); on a riser line the higher tread.
float surfaceHeight(float x, float z);
}  // namespace storeys

/// A 40 x 40 m house (floor top at y = 0, x and z in [-20, 20]) of 4 x 4 rooms of 10 m, outer walls, inner
/// walls with a 2 m doorway in the middle of every wall between two rooms, and 60 furniture boxes.
BoxList houseFixture();
/// The centre of room (column, row), both 0..3, on the floor.
engine::Vec3 houseRoom(int column, int row);

}  // namespace testing_support
