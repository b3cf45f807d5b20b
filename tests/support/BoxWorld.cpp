/*
 * Describes static test scenes as lists of boxes and turns one such list into two matching forms:
 * objects with box colliders in a context, and triangle input for navigation. Both conversions
 * read the same centre, size and angles, so a scene function only has to return a list for the
 * physical and the walkable world to agree. The scene functions compute their boxes from shared
 * constants, and the height query for the two storeys repeats that arithmetic in closed form, so a
 * change to the ramp or stair has to be made in both.
 */
#include "tests/support/BoxWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/Collider.h"

namespace testing_support {

using engine::Vec3;

std::vector<engine::Object*> buildBoxes(engine::Context& ctx, const BoxList& boxes, engine::Object* parent) {
    std::vector<engine::Object*> out;
    out.reserve(boxes.size());
    for (const FixtureBox& b : boxes) {
        engine::Object* o = ctx.create(b.name, parent);
        // The rotation must be built exactly as in boxGeometry, or colliders and navigation mesh
        // would drift apart for turned boxes.
        o->transform().setPositionAndRotation(b.centre, engine::Quat::euler(b.pitch, b.yaw, 0));
        o->setLayer(b.layer);
        auto* collider = o->add<engine::BoxCollider>(Vec3::zero(), b.size);
        collider->setTrigger(b.trigger);
        collider->setNavigationOptOut(!b.inMesh);
        out.push_back(o);
    }
    return out;
}

engine::NavGeometry boxGeometry(const BoxList& boxes) {
    engine::NavGeometry g;
    for (const FixtureBox& b : boxes)
        if (!b.trigger && b.inMesh) g.addBox(b.centre, b.size, engine::Quat::euler(b.pitch, b.yaw, 0));
    return g;
}

BoxList navigationYard() {
    return {
        {"Floor", {0, -0.5f, 0}, {30, 1, 20}},
        {"WallSouth", {5, 1.5f, -5.5f}, {0.4f, 3, 9}},
        {"WallNorth", {5, 1.5f, 5.5f}, {0.4f, 3, 9}},
        {"FreeWall", {-5, 1.5f, 0}, {0.4f, 3, 2 * yard::kFreeWallHalfLength}},
        {"Crate", yard::kCrate, {1, 1, 1}},
        {"DoorLeaf", {6.2f, 1, 1.1f}, {2, 2, 0.1f}, 0, 0, false, false},
        {"TriggerVolume", {10, 1, 5}, {3, 2, 3}, 0, 0, true, true},
        {"Island", {25, -0.5f, 0}, {6, 1, 6}},
    };
}

BoxList twoStoreys() {
    using namespace storeys;
    BoxList boxes;
    boxes.push_back({"LowerFloor", {0, -0.5f, -2.5f}, {20, 1, 15}});
    boxes.push_back({"UpperFloor", {0, kUpper / 2, 8.5f}, {20, kUpper, 7}});
    // The ramp: a 0.2 m slab whose top runs from (z 0, y 0) to (z 5, y 1.6); pitching by -a lifts +z.
    const float run = 5.0f;
    // For a rise of 1.6 over a run of 5 the angle is about 17.7 degrees and the slab about 5.25
    // long.
    const float angle = std::atan2(kUpper, run);
    const float length = std::sqrt(run * run + kUpper * kUpper);
    const Vec3 topMiddle{kRampX, kUpper / 2, run / 2};
    const Vec3 normal{0, std::cos(angle), -std::sin(angle)};
    // The slab's centre lies half its thickness below the surface along the normal, so the top
    // face, not the middle, passes through both floor edges.
    boxes.push_back({"Ramp", topMiddle - normal * 0.1f, {4, 0.2f, length}, 0, 0, false, true, -angle * engine::kRad2Deg});
    // Seven boxes make eight risers, the last being the upper floor's edge. Step 1 is 0.2 high
    // over z 2.9 to 3.2, step 7 is 1.4 high and ends at z 5.
    for (int i = 1; i <= 7; ++i) {
        const float top = kRiser * static_cast<float>(i);
        const float zEnd = 5.0f - kTread * static_cast<float>(7 - i);
        boxes.push_back({"Step" + std::to_string(i), {kStairX, top / 2, zEnd - kTread / 2}, {4, top, kTread}});
    }
    return boxes;
}

float storeys::surfaceHeight(float x, float z) {
    if (z >= 5.0f) return kUpper;
    if (std::fabs(x - kRampX) <= 2 && z >= 0) return kUpper * z / 5.0f;
    if (std::fabs(x - kStairX) <= 2) {
        // Tread i spans z in [5 - 0.3 (8 - i), 5 - 0.3 (7 - i)].
        const int i = static_cast<int>(std::floor(8.0f - (5.0f - z) / kTread + 1e-4f));
        // Just below z = 5 that addition can yield 8, hence the cap at 7; in front of the stair i
        // is below 1 and the lower floor's 0 applies.
        if (i >= 1) return kRiser * static_cast<float>(std::min(i, 7));
    }
    return 0;
}

Vec3 houseRoom(int column, int row) { return {-15.0f + 10.0f * column, 0, -15.0f + 10.0f * row}; }

BoxList houseFixture() {
    constexpr float kHeight = 2.5f;
    constexpr float kThick = 0.2f;
    constexpr float kDoor = 2.0f;
    constexpr float kPiece = (10.0f - kDoor) / 2;  // wall on either side of a doorway
    BoxList boxes;
    boxes.push_back({"Floor", {0, -0.5f, 0}, {40, 1, 40}});
    boxes.push_back({"OuterSouth", {0, kHeight / 2, -20}, {40, kHeight, kThick}});
    boxes.push_back({"OuterNorth", {0, kHeight / 2, 20}, {40, kHeight, kThick}});
    boxes.push_back({"OuterWest", {-20, kHeight / 2, 0}, {kThick, kHeight, 40}});
    boxes.push_back({"OuterEast", {20, kHeight / 2, 0}, {kThick, kHeight, 40}});
    for (int line = 0; line < 3; ++line) {
        const float at = -10.0f + 10.0f * line;
        for (int seg = 0; seg < 4; ++seg) {
            const float mid = -15.0f + 10.0f * seg;
            for (int side = -1; side <= 1; side += 2) {
                // Pieces of 4 m sit 3 m either side of the segment's middle: for mid = -15 they
                // cover -20 to -16 and -14 to -10, leaving the doorway between.
                const float c = mid + side * (kDoor / 2 + kPiece / 2);
                const std::string suffix = std::to_string(line) + "_" + std::to_string(seg) + (side < 0 ? "a" : "b");
                // Walls along z at x = at, and along x at z = at.
                boxes.push_back({"WallX" + suffix, {at, kHeight / 2, c}, {kThick, kHeight, kPiece}});
                boxes.push_back({"WallZ" + suffix, {c, kHeight / 2, at}, {kPiece, kHeight, kThick}});
            }
        }
    }
    // Four pieces per room in its corners, sizes varied by a fixed pattern; 60 in all.
    int made = 0;
    // Sixteen rooms offer 64 places, so the cap leaves the last room, column 3 and row 3,
    // unfurnished.
    for (int room = 0; room < 16 && made < 60; ++room) {
        const Vec3 c = houseRoom(room % 4, room / 4);
        for (int k = 0; k < 4 && made < 60; ++k, ++made) {
            const float sx = 0.8f + 0.3f * static_cast<float>((made * 7) % 5);
            const float sz = 0.6f + 0.25f * static_cast<float>((made * 3) % 4);
            const float sy = 0.5f + 0.4f * static_cast<float>(made % 3);
            // The two bits of k pick the corner. Even the largest piece, turned, reaches about 1.2
            // m from its own centre, so the 2 m wide lanes between doorways stay free.
            const float ox = (k & 1) ? 2.8f : -2.8f;
            const float oz = (k & 2) ? 2.8f : -2.8f;
            boxes.push_back({"Furniture" + std::to_string(made), {c.x + ox, sy / 2, c.z + oz}, {sx, sy, sz},
                             static_cast<float>((made * 37) % 90)});
        }
    }
    return boxes;
}

}  // namespace testing_support
