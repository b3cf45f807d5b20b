// Carving boxes that meet more tile layers than one tile-cache obstacle holds: over a tile corner of three
// stacked floors, and wider than a tile on a flat floor. Every point under the box leaves the mesh, every
// point around it stays, and all of it comes back when the box goes; the obstacle limit counts the carve
// whole, never half of it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/Navigation.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"

namespace {

using engine::Vec3;

constexpr float kProbe = 0.15f;  // the nearest-point reach of a probe
// Probes keep this far inside or outside the box's edge, beyond the probe's reach.
constexpr float kMargin = 0.5f;

/// A carve box as the obstacle is given it: centre, full size, yaw in degrees.
struct Box {
    Vec3 centre;
    Vec3 size;
    float yaw = 0;
};

/// World point of the box's local (x, z) at height y; local +x turns to (cos, 0, -sin) of the yaw.
Vec3 boxPoint(const Box& b, float lx, float lz, float y) {
    const float c = std::cos(b.yaw * engine::kDeg2Rad), s = std::sin(b.yaw * engine::kDeg2Rad);
    return {b.centre.x + c * lx + s * lz, y, b.centre.z - s * lx + c * lz};
}

/// Probe points on each floor height: a grid over the box's footprint kMargin inside its edge, and a ring
/// kMargin outside it.
struct Probes {
    std::vector<Vec3> inside;
    std::vector<Vec3> around;
};
Probes probes(const Box& b, const std::vector<float>& floors, float step) {
    Probes p;
    const float hx = b.size.x / 2, hz = b.size.z / 2;
    for (float y : floors) {
        for (float x = -hx + kMargin; x <= hx - kMargin + 1e-3f; x += step)
            for (float z = -hz + kMargin; z <= hz - kMargin + 1e-3f; z += step) p.inside.push_back(boxPoint(b, x, z, y));
        const float ox = hx + kMargin, oz = hz + kMargin;
        for (float t = -1; t <= 1.001f; t += 0.25f) {
            p.around.push_back(boxPoint(b, t * ox, -oz, y));
            p.around.push_back(boxPoint(b, t * ox, oz, y));
            p.around.push_back(boxPoint(b, -ox, t * oz, y));
            p.around.push_back(boxPoint(b, ox, t * oz, y));
        }
    }
    return p;
}

class CarveTest : public ::testing::Test {
protected:
    void build(const testing_support::BoxList& boxes, int maxObstacles = 128) {
        f.build([&](engine::Context& ctx) {
            ctx.system<engine::Navigation>().settings().maxObstacles = maxObstacles;
            testing_support::buildBoxes(ctx, boxes);
        });
    }
    engine::Navigation& nav() { return f.ctx().system<engine::Navigation>(); }
    float tile() { return static_cast<float>(nav().settings().tileSizeCells) * nav().settings().cellSize; }

    engine::Object* carve(const std::string& name, const Box& b) {
        engine::Object* o = f.ctx().create(name);
        o->transform().setPosition(b.centre);
        o->transform().setRotation(engine::Quat::euler(0, b.yaw, 0));
        o->add<engine::NavMeshObstacle>()->setSize(b.size);
        return o;
    }
    /// Points of the list that have a mesh point within the probe's reach.
    std::vector<Vec3> onMesh(const std::vector<Vec3>& points) {
        std::vector<Vec3> found;
        Vec3 out;
        for (const Vec3& p : points)
            if (nav().nearestPoint(p, kProbe, out)) found.push_back(p);
        return found;
    }
    std::string list(const std::vector<Vec3>& points) {
        std::ostringstream s;
        for (size_t i = 0; i < points.size() && i < 6; ++i)
            s << "(" << points[i].x << ", " << points[i].y << ", " << points[i].z << ") ";
        return s.str();
    }
    /// The box's footprint is off the mesh on every floor while it carves, its surroundings stay on, and the
    /// whole footprint is back once it is switched off.
    void expectCarvedWhole(const Box& b, const std::vector<float>& floors, float step, const std::string& what) {
        const Probes p = probes(b, floors, step);
        ASSERT_EQ(onMesh(p.inside).size(), p.inside.size()) << what << ": the floors are walkable before the carve";
        engine::Object* o = carve("Carve", b);
        const std::vector<Vec3> left = onMesh(p.inside);
        EXPECT_TRUE(left.empty()) << what << ": " << left.size() << " of " << p.inside.size()
                                  << " points under the box left on the mesh, e.g. " << list(left);
        EXPECT_EQ(onMesh(p.around).size(), p.around.size()) << what << ": the carve reaches past the box";
        o->setActive(false);
        const std::vector<Vec3> back = onMesh(p.inside);
        EXPECT_EQ(back.size(), p.inside.size()) << what << ": points left carved after the box went";
        f.ctx().destroy(o);
        f.step();
    }
    testing_support::Fixture f;
};

/// Three floors of 19.2 m (two tiles) square stacked 3 m apart over the origin, a tile corner: every tile
/// holds three layers.
testing_support::BoxList stackedFloors() {
    testing_support::BoxList boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back({"Floor" + std::to_string(i), {0, 3.0f * static_cast<float>(i) - 0.1f, 0}, {19.2f, 0.2f, 19.2f}});
    return boxes;
}

TEST_F(CarveTest, ABoxThroughStackedFloorsOverATileCornerCarvesEveryLayer) {
    build(stackedFloors());
    // Through all three floors, turned and not: 4 tiles x 3 layers.
    const std::vector<float> floors{0, 3, 6};
    const Box cases[] = {{{0, 3.25f, 0}, {1.2f, 7.5f, 2.2f}, 0},
                         {{0.2f, 3.25f, -0.3f}, {1.2f, 7.5f, 2.2f}, 35},
                         {{0, 3.25f, 0}, {6, 7.5f, 6}, 0}};
    for (const Box& b : cases) {
        ASSERT_GT(nav().world()->tilesTouched(b.centre, b.size * 0.5f), DT_MAX_TOUCHED_TILES);
        expectCarvedWhole(b, floors, 0.25f, "box of yaw " + std::to_string(b.yaw) + ", width " + std::to_string(b.size.x));
    }
    // A box on the middle floor alone carves it and leaves the floors above and below it walkable.
    const Box middle{{0, 3.25f, 0}, {2, 1.5f, 2}};
    const Probes below = probes(middle, {0, 6}, 0.25f);
    carve("Middle", middle);
    EXPECT_TRUE(onMesh(probes(middle, {3}, 0.25f).inside).empty());
    EXPECT_EQ(onMesh(below.inside).size(), below.inside.size());
}

TEST_F(CarveTest, ABoxWiderThanATileCarvesEveryTileItCovers) {
    build({{"Floor", {0, -0.5f, 0}, {120, 1, 120}}});
    const Box cases[] = {{{0, 1, 0}, {30, 2, 30}, 0},
                         {{-20, 1, 15}, {44, 2, 3}, 0},
                         {{10, 1, -10}, {40, 2, 6}, 30},
                         {{3, 1, 4}, {25, 2, 25}, -55}};
    for (const Box& b : cases) {
        ASSERT_GT(nav().world()->tilesTouched(b.centre, b.size * 0.5f), DT_MAX_TOUCHED_TILES);
        expectCarvedWhole(b, {0}, 1.0f, "box " + std::to_string(b.size.x) + " x " + std::to_string(b.size.z) +
                                            " turned " + std::to_string(b.yaw));
    }
}

TEST_F(CarveTest, WideBoxesSwitchedTogetherInOneFrameAllCarve) {
    // Nine boxes of three by three tiles in one frame: hundreds of tile rebuilds between two queries.
    build({{"Floor", {0, -0.5f, 0}, {120, 1, 120}}});
    std::vector<Box> boxes;
    for (int i = 0; i < 9; ++i)
        boxes.push_back({{-38.0f + 38.0f * static_cast<float>(i % 3), 1, -38.0f + 38.0f * static_cast<float>(i / 3)},
                         {26, 2, 26}, 15.0f * static_cast<float>(i)});
    std::vector<Vec3> inside;
    for (const Box& b : boxes) {
        const Probes p = probes(b, {0}, 2.0f);
        inside.insert(inside.end(), p.inside.begin(), p.inside.end());
    }
    std::vector<engine::Object*> objects;
    for (size_t i = 0; i < boxes.size(); ++i) objects.push_back(carve("Wide" + std::to_string(i), boxes[i]));
    EXPECT_TRUE(onMesh(inside).empty()) << onMesh(inside).size() << " of " << inside.size() << " points left";
    for (engine::Object* o : objects) o->setActive(false);
    EXPECT_EQ(onMesh(inside).size(), inside.size());
}

TEST_F(CarveTest, AMovedCarveInPiecesKeepsItsSlotsWhileAnOlderCarveWaits) {
    // Twelve slots: a wide box in pieces and posts fill them; an older carve waits for one.
    build({{"Floor", {0, -0.5f, 0}, {120, 1, 120}}}, 12);
    engine::Object* waiting = carve("Waiting", {{30, 1, 30}, {1, 2, 1}});
    waiting->setActive(false);  // made first, switched on once every slot is taken
    const Box wide{{0, 1, 10}, {12, 2, 12}};
    // A whole tile along: the moved box is cut into as many pieces as before.
    const Box moved{wide.centre + Vec3{tile(), 0, 0}, wide.size};
    ASSERT_GT(nav().world()->tilesTouched(wide.centre, wide.size * 0.5f), DT_MAX_TOUCHED_TILES);
    engine::Object* o = carve("Wide", wide);
    const Probes before = probes(wide, {0}, 1.0f), after = probes(moved, {0}, 1.0f);
    ASSERT_TRUE(onMesh(before.inside).empty()) << "the wide box carves";
    // Posts until one is refused; that one goes again, so that exactly every slot is taken.
    for (int i = 0; i < 12; ++i) {
        const Vec3 at{-50.0f + 8.0f * static_cast<float>(i), 1, -50};
        engine::Object* post = carve("Post" + std::to_string(i), {at, {1, 2, 1}});
        if (onMesh({at - Vec3{0, 1, 0}}).empty()) continue;
        f.ctx().destroy(post);
        break;
    }
    waiting->setActive(true);
    ASSERT_FALSE(onMesh({Vec3{30, 0, 30}}).empty()) << "every slot is taken: the older carve waits";

    o->transform().setPosition(moved.centre);
    EXPECT_TRUE(onMesh(after.inside).empty()) << "the moved box carves where it now stands";
    std::vector<Vec3> uncovered;
    for (const Vec3& p : before.inside)
        if (p.x < moved.centre.x - moved.size.x / 2 - 0.5f) uncovered.push_back(p);
    ASSERT_FALSE(uncovered.empty());
    EXPECT_EQ(onMesh(uncovered).size(), uncovered.size()) << "the ground it left is walkable again";
    EXPECT_FALSE(onMesh({Vec3{30, 0, 30}}).empty()) << "the waiting carve did not take the moved one's slots";
}

TEST_F(CarveTest, TheObstacleLimitTakesOrRefusesACarveWhole) {
    // Eight slots held by posts; a wide box that needs more than one slot.
    build({{"Floor", {0, -0.5f, 0}, {120, 1, 120}}}, 8);
    std::vector<engine::Object*> posts;
    for (int i = 0; i < 8; ++i)
        posts.push_back(carve("Post" + std::to_string(i), {{-50.0f + 12.0f * static_cast<float>(i), 1, -50}, {1, 2, 1}}));
    const Box wide{{0, 1, 10}, {12, 2, 12}};
    ASSERT_GT(nav().world()->tilesTouched(wide.centre, wide.size * 0.5f), DT_MAX_TOUCHED_TILES);
    const Probes p = probes(wide, {0}, 1.0f);
    carve("Wide", wide);
    EXPECT_EQ(onMesh(p.inside).size(), p.inside.size()) << "refused: nothing of it carves";
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "NavMeshObstacle on 'Wide' does not carve: at most 8 obstacles carve at once"))
        << f.logText();
    // One free slot is not enough for it: still nothing, never a part.
    posts[0]->setActive(false);
    EXPECT_EQ(onMesh(p.inside).size(), p.inside.size()) << "half a carve";
    // With the posts gone it carves whole.
    for (engine::Object* o : posts) o->setActive(false);
    EXPECT_TRUE(onMesh(p.inside).empty());
    // Switched off it gives every slot back: all eight posts carve again.
    f.ctx().find("Wide")->setActive(false);
    for (engine::Object* o : posts) o->setActive(true);
    EXPECT_EQ(onMesh(p.inside).size(), p.inside.size());
    std::vector<Vec3> postPoints;
    for (engine::Object* o : posts) postPoints.push_back(o->transform().position() - Vec3{0, 1, 0});
    EXPECT_TRUE(onMesh(postPoints).empty()) << list(onMesh(postPoints));
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 1) << f.logText();
}

}  // namespace
