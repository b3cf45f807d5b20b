// Navigation mesh queries on the box yard: bake input, nearest points, paths, carving obstacles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"

namespace {

using engine::NavPathStatus;
using engine::Vec3;
using testing_support::BoxList;
namespace yard = testing_support::yard;

// These two values play the part of broken input; the queries and setters given them must refuse
// with a warning instead of computing on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// Mesh points sit within a cell height above the floor they were baked from.
float groundDistance(Vec3 meshPoint, Vec3 floorPoint) {
    // Height is checked here, so callers compare the returned distance in xz alone. A mesh point
    // 0.1 m above the floor passes and adds nothing to the result.
    EXPECT_NEAR(meshPoint.y, floorPoint.y, 0.15f);
    return Vec3::distance(meshPoint.horizontal(), floorPoint.horizontal());
}

// Counts from the second corner, so an empty path or a single corner gives 0.
float pathLength(const std::vector<Vec3>& corners) {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += Vec3::distance(corners[i - 1], corners[i]);
    return sum;
}

/// Does the segment a-b cross the free-standing wall (x = -5, |z| < half length), in the xz plane?
bool crossesFreeWall(Vec3 a, Vec3 b) {
    // A positive product means both ends lie strictly on one side of x = -5. From x = -9 to -1 it
    // is -4 * 4 = -16, so the segment reaches the plane and z decides.
    if ((a.x + 5) * (b.x + 5) > 0) return false;
    // t is the fraction of a-b at which x reaches -5: for x from -9 to -1 it is 4 / 8 = 0.5. A
    // segment running along the plane would divide by almost zero, so a's own z is tested instead.
    const float t = std::fabs(b.x - a.x) < 1e-6f ? 0 : (-5 - a.x) / (b.x - a.x);
    const float z = a.z + (b.z - a.z) * t;
    return std::fabs(z) < yard::kFreeWallHalfLength;
}

// Each test gets its own fixture object and therefore its own yard, so a carve made in one test
// can't change the mesh another one queries.
class YardTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.build([](engine::Context& ctx) { testing_support::buildBoxes(ctx, testing_support::navigationYard()); });
    }
    engine::Navigation& nav() { return f.ctx().system<engine::Navigation>(); }
    testing_support::Fixture f;
};

TEST_F(YardTest, BakesTheStaticSolidBoxesOnly) {
    // The trigger volume and the opted-out door leaf stay out of the input.
    const engine::NavGeometry gathered = engine::gatherNavGeometry(f.ctx());
    // This geometry comes straight from the box list, without going through colliders, and serves
    // as an independent count for what was gathered from the scene.
    const engine::NavGeometry listed = testing_support::boxGeometry(testing_support::navigationYard());
    // A box is 12 triangles, so the six boxes that belong in the bake give 72. An extra box from
    // the trigger or the door leaf would show as 84.
    EXPECT_EQ(gathered.triangleCount(), 6 * 12);
    EXPECT_EQ(gathered.triangleCount(), listed.triangleCount());
    EXPECT_TRUE(nav().hasMesh());
    EXPECT_GT(nav().polygonCount(), 0);
}

TEST_F(YardTest, PathGoesAroundTheFreeStandingWall) {
    const engine::NavPath path = nav().calculatePath(yard::kWestOfFreeWall, yard::kEastOfFreeWall);
    // The checks below read the first and last corner, which is undefined on an empty vector, so a
    // wrong status has to stop the test here.
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // The straight line between the two points would cut the wall, so the path needs at least one
    // bend besides its two ends.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(groundDistance(path.corners.front(), yard::kWestOfFreeWall), 0.05f);
    EXPECT_LT(groundDistance(path.corners.back(), yard::kEastOfFreeWall), 0.05f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(crossesFreeWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
    // Around the wall's end with the agent radius kept: at least the detour over z = 4.4 and back.
    const float detour = 2 * std::sqrt(4.0f * 4.0f + 4.4f * 4.4f);
    // Each half is the hypotenuse of 4 and 4.4, about 5.95 m, so detour is about 11.89 m and the
    // accepted lengths run from 11.59 to 13.39 m. A shorter path would cut into the clearance, a
    // longer one would wander.
    EXPECT_GT(pathLength(path.corners), detour - 0.3f);
    EXPECT_LT(pathLength(path.corners), detour + 1.5f);
}

// This is also the baseline for the obstacle tests: the same two rooms are joined as long as
// nothing stands in the doorway.
TEST_F(YardTest, PathThroughTheDoorwayIsComplete) {
    const engine::NavPath path = nav().calculatePath(yard::kWestRoom, yard::kEastRoom);
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_LT(groundDistance(path.corners.back(), yard::kEastRoom), 0.05f);
}

TEST_F(YardTest, PathToTheIslandIsPartialAndEndsOnTheReachableFloor) {
    const engine::NavPath path = nav().calculatePath(yard::kWestRoom, yard::kIsland);
    // An unreachable goal that has a polygon of its own gives Partial with corners to walk along,
    // unlike the Invalid result for an end that lies off the mesh.
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    const Vec3 end = path.corners.back();
    // Together with the next check this pins the end to x between 13.5 and 15: the path has to run
    // up to the edge, and may not jump the gap to the island.
    EXPECT_LT(end.x, 15.0f);
    EXPECT_GT(end.x, 13.5f) << "the nearest reachable point is at the floor's east edge";
    EXPECT_NEAR(end.y, 0.0f, 0.2f);
}

TEST_F(YardTest, PathIsInvalidWhenAnEndHasNoPolygon) {
    const Vec3 sky{0, 30, 0};
    // The bad point is tried as the goal and then as the start, since either end without a polygon
    // must make the whole query Invalid and leave no corners behind.
    for (auto [a, b] : {std::pair{yard::kWestRoom, sky}, std::pair{sky, yard::kWestRoom}}) {
        const engine::NavPath path = nav().calculatePath(a, b);
        EXPECT_EQ(path.status, NavPathStatus::Invalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST_F(YardTest, NearestPointCases) {
    struct Case {
        const char* name;
        Vec3 p;
        // The radius is both passed to the query and used below as the upper bound for the
        // distance of the returned point.
        float r;
        bool found;
    };
    // The heights straddle the radius of 1: 0.8 m up is within reach, 1.5 m up is not. In the wall
    // case the mesh keeps the 0.4 m agent radius away from the wall, so a search of 0.3 m from its
    // middle finds nothing.
    const Case cases[] = {
        {"on the floor", {0, 0, 2}, 1, true},
        {"above the floor within the radius", {0, 0.8f, 2}, 1, true},
        {"above the floor beyond the radius", {0, 1.5f, 2}, 1, false},
        {"floor under the trigger volume", yard::kUnderTrigger, 0.5f, true},
        {"beside the opted-out door leaf", yard::kBesideDoorLeaf, 0.3f, true},
        {"inside the free-standing wall", {-5, 0, 0}, 0.3f, false},
        {"over the gap to the island", {18.5f, 0, 0}, 1, false},
        {"on the island", yard::kIsland, 1, true},
    };
    for (const Case& c : cases) {
        // A recognisable value no query here could return, so a write to the output on a failed
        // search shows up below.
        Vec3 out{-99, -99, -99};
        EXPECT_EQ(nav().nearestPoint(c.p, c.r, out), c.found) << c.name;
        if (c.found) {
            // The distance is measured in 3D, so height above the floor uses up part of the
            // radius.
            EXPECT_LE(Vec3::distance(out, c.p), c.r) << c.name;
            EXPECT_NEAR(out.y, 0.0f, 0.2f) << c.name;
        } else {
            EXPECT_EQ(out, Vec3(-99, -99, -99)) << c.name << ": the output is left alone";
        }
    }
}

TEST_F(YardTest, NearestPointInTheBoxButFartherThanTheRadiusIsRejected) {
    // Find the wall-side edge of the mesh, then ask with a radius whose box still reaches it while the
    // point itself lies farther than the radius (3D).
    const Vec3 p{-5, 0.5f, 0};
    Vec3 q;
    ASSERT_TRUE(nav().nearestPoint(p, 2, q));
    const Vec3 d = q - p;
    // The half size of the smallest box around p that still holds q, plus a centimetre. With
    // offsets of 0.5 and 0.4 it would be 0.51, while the distance is about 0.64.
    const float boxReach = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}) + 0.01f;
    // Without room between the two values the next query would prove nothing about the rejection,
    // so the test stops.
    ASSERT_LT(boxReach, d.length());
    Vec3 out;
    // The same mesh point is refused while the radius falls short of it and accepted once the
    // radius passes its true distance, so the radius acts as a sphere and not as a box.
    EXPECT_FALSE(nav().nearestPoint(p, boxReach, out));
    EXPECT_TRUE(nav().nearestPoint(p, d.length() + 0.01f, out));
}

TEST_F(YardTest, BadQueriesLogAndReturnNothing) {
    Vec3 out;
    EXPECT_FALSE(nav().nearestPoint({kNaN, 0, 0}, 1, out));
    EXPECT_FALSE(nav().nearestPoint({0, 0, 0}, 0, out));
    EXPECT_FALSE(nav().nearestPoint({0, 0, 0}, -1, out));
    EXPECT_FALSE(nav().nearestPoint({0, 0, 0}, kInf, out));
    // One warning for each of the four calls above. The count is cumulative and starts from the
    // build, so it also needs the yard to have been built without a warning.
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 4) << f.logText();
    // A non-finite coordinate is refused at either end, and each refusal adds one warning, which
    // takes the total from four to six.
    EXPECT_EQ(nav().calculatePath({0, kInf, 0}, yard::kEastRoom).status, NavPathStatus::Invalid);
    EXPECT_EQ(nav().calculatePath(yard::kWestRoom, {kNaN, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 6) << f.logText();
}

// ---- obstacles ----

class DoorwayObstacleTest : public YardTest {
protected:
    // The size is set after the component has been added, so the tests also rely on a later size
    // change reaching the mesh. The returned pointer does not own the obstacle and is dead once
    // its object is destroyed.
    engine::NavMeshObstacle* makeObstacle(Vec3 at, Vec3 size) {
        engine::Object* o = f.ctx().create("Blocker");
        o->transform().setPosition(at);
        auto* obstacle = o->add<engine::NavMeshObstacle>();
        obstacle->setSize(size);
        return obstacle;
    }
    // Each call runs a fresh query, and that query is what brings pending obstacle changes into
    // the mesh; no frame is stepped here.
    NavPathStatus acrossTheDoorway() { return nav().calculatePath(yard::kWestRoom, yard::kEastRoom).status; }
};

TEST_F(DoorwayObstacleTest, BlocksWhileOnAndReleasesWhenSwitchedOffDeactivatedOrDestroyed) {
    // Without an open doorway to begin with, the Partial results below would not show that the
    // obstacle causes them.
    ASSERT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
    // The box is 3 m long across a 2 m doorway, so no way is left at its sides. It is raised by
    // half its 2 m height, which puts its bottom level with the doorway point.
    engine::NavMeshObstacle* obstacle = makeObstacle(yard::kDoorway + Vec3{0, 1, 0}, {1, 2, 3});
    // Applied before the next query, without a frame in between.
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Partial);
    obstacle->setEnabled(false);
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
    obstacle->setEnabled(true);
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Partial);
    // From here the component stays enabled and its object is switched, which has to release and
    // restore the carve just the same.
    obstacle->object().setActive(false);
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
    obstacle->object().setActive(true);
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Partial);
    // The carve must be gone before the frame ends, so the doorway is asked at once and again
    // after a step. The obstacle pointer must not be used after this line.
    f.ctx().destroy(&obstacle->object());
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
    f.step();
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
}

TEST_F(DoorwayObstacleTest, MovingReCarvesAndSizeChangesCount) {
    engine::NavMeshObstacle* obstacle = makeObstacle(yard::kDoorway + Vec3{0, 1, 0}, {1, 2, 3});
    ASSERT_EQ(acrossTheDoorway(), NavPathStatus::Partial);
    // Moving has two halves: the old place has to be filled in again, which this query shows, and
    // the new place has to be cut, which the move back shows.
    obstacle->transform().setPosition({0, 1, -7});
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
    obstacle->transform().setPosition(yard::kDoorway + Vec3{0, 1, 0});
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Partial);
    // A post 0.2 m wide leaves room to pass in the 2 m doorway. The position stays the same, so
    // the size change alone has to trigger the new carve.
    obstacle->setSize({0.2f, 2, 0.2f});
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Complete);
    // The centre is zero by default, so this call brings no new value; the size change after it
    // still has to count.
    obstacle->setCenter({0, 0, 0});
    obstacle->setSize({1, 2, 3});
    EXPECT_EQ(acrossTheDoorway(), NavPathStatus::Partial);
}

TEST_F(DoorwayObstacleTest, YawTurnsTheCarveLikeTheEngineTurnsObjects) {
    // A 6 x 0.4 m bar turned by +30 degrees: local +x goes to (cos 30, 0, -sin 30).
    const Vec3 centre{0, 1, 5};
    engine::NavMeshObstacle* bar = makeObstacle(centre, {6, 2, 0.4f});
    bar->transform().setRotation(engine::Quat::euler(0, 30, 0));
    // With c about 0.87 and s = 0.5, a point 2.5 m along the bar is at about (2.17, 0, 3.75), and
    // its mirror image at (2.17, 0, 6.25). Turning the wrong way would swap the two results.
    const float c = std::cos(30 * engine::kDeg2Rad), s = std::sin(30 * engine::kDeg2Rad);
    Vec3 out;
    // Within the bar's half width of its line nothing is walkable.
    EXPECT_FALSE(nav().nearestPoint({centre.x + 2.5f * c, 0, centre.z - 2.5f * s}, 0.2f, out));
    EXPECT_TRUE(nav().nearestPoint({centre.x + 2.5f * c, 0, centre.z + 2.5f * s}, 0.3f, out));
    // The obstacle's own yaw adds to the object's.
    bar->setYaw(-60);
    // 30 - 60 = -30 degrees, so the bar now lies over the mirrored point that was walkable a
    // moment ago.
    EXPECT_FALSE(nav().nearestPoint({centre.x + 2.5f * c, 0, centre.z + 2.5f * s}, 0.2f, out));
}

TEST_F(DoorwayObstacleTest, BadShapesAreRefused) {
    engine::NavMeshObstacle* obstacle = makeObstacle(yard::kDoorway, {1, 2, 3});
    obstacle->setSize({-1, 1, 1});
    obstacle->setCenter({kNaN, 0, 0});
    obstacle->setYaw(kInf);
    // Each refused setter logs one warning. The getters below show that a refused call changes
    // nothing, not even the finite components of the vector it was given.
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 3) << f.logText();
    EXPECT_EQ(obstacle->size(), Vec3(1, 2, 3));
    EXPECT_EQ(obstacle->center(), Vec3::zero());
    EXPECT_EQ(obstacle->yaw(), 0.0f);
}

// A new build puts the settings back to their defaults, so the limit has to be written inside the
// build callback. The returned reference belongs to the context in f and must not outlive it.
engine::Navigation& yardWithObstacleLimit(testing_support::Fixture& f, int limit) {
    f.build([limit](engine::Context& ctx) {
        ctx.system<engine::Navigation>().settings().maxObstacles = limit;
        testing_support::buildBoxes(ctx, testing_support::navigationYard());
    });
    return f.ctx().system<engine::Navigation>();
}

TEST(NavigationObstacleLimit, ObstaclesBeyondTheSceneLimitDoNotCarveAndSaySo) {
    testing_support::Fixture f;
    engine::Navigation& nav = yardWithObstacleLimit(f, 2);
    // The order matters: slots go to the obstacles created first, so the one in the doorway has to
    // come last to be the one refused.
    const Vec3 spots[] = {{0, 1, -6}, {0, 1, 6}, yard::kDoorway + Vec3{0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = f.ctx().create("Blocker" + std::to_string(i));
        o->transform().setPosition(spots[i]);
        o->add<engine::NavMeshObstacle>()->setSize({1, 2, 3});
    }
    // The third, in the doorway, is over the limit: the doorway stays open.
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Complete);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning,
                         "NavMeshObstacle on 'Blocker2' does not carve: at most 2 obstacles carve at once"))
        << f.logText();
    // The refused obstacle is still there on each of these frames, yet it must not repeat its
    // warning.
    f.steps(3);
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 1) << "said once";
    Vec3 out;
    EXPECT_FALSE(nav.nearestPoint({0, 0, 6}, 0.3f, out)) << "the first two carve";
    // A freed slot goes to the refused obstacle at once, without another warning.
    f.ctx().find("Blocker0")->setActive(false);
    // Blocker2 has taken the slot that Blocker0 gave up, so the doorway closes without anything
    // being done to Blocker2 itself.
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Partial);
    // The floor where Blocker0 stood has been filled in again.
    EXPECT_TRUE(nav.nearestPoint({0, 0, -6}, 0.3f, out));
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 1) << f.logText();
}

TEST(NavigationObstacleLimit, AnObstacleOverNoTileTakesNoSlot) {
    testing_support::Fixture f;
    // With a single slot, an obstacle that wrongly held it would keep the doorway one from
    // carving.
    engine::Navigation& nav = yardWithObstacleLimit(f, 1);
    auto blocker = [&](const char* name, Vec3 at) {
        engine::Object* o = f.ctx().create(name);
        o->transform().setPosition(at);
        o->add<engine::NavMeshObstacle>()->setSize({1, 2, 3});
        return o;
    };
    // Far off the yard, on and then off, with no other carve in between.
    engine::Object* away = blocker("Away", {200, 1, 200});
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Complete);
    away->setActive(false);
    blocker("Doorway", yard::kDoorway + Vec3{0, 1, 0});
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Partial);
    // The doorway obstacle holds the slot now. Switching the far one back on must neither push it
    // out nor count as a refusal, hence the zero warnings below.
    away->setActive(true);
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Partial);
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 0) << f.logText();
}

TEST(NavigationObstacleBatch, EveryCarveOfOneFrameIsAppliedHoweverManyTilesItTouches) {
    // 32 obstacles on tile corners of a 120 m floor, no two on one tile: 128 tiles to rebuild at once.
    testing_support::Fixture f;
    f.build([](engine::Context& ctx) {
        testing_support::buildBoxes(ctx, {{"Floor", {0, -0.5f, 0}, {120, 1, 120}}});
    });
    engine::Navigation& nav = f.ctx().system<engine::Navigation>();
    // The tile edge in metres. The positions below are derived from it, so the layout follows the
    // settings.
    const float tile = nav.settings().tileSizeCells * nav.settings().cellSize;
    std::vector<Vec3> corners;
    // Six posts to a row at odd multiples of the tile edge, so neighbours are two tiles apart and
    // share none. Each post touches the four tiles around its corner: 32 * 4 = 128. The last one,
    // i = 31, is in column 1, row 5, which is 3 tiles along x and 11 along z.
    for (int i = 0; i < 32; ++i)
        corners.push_back({-60 + tile * static_cast<float>(1 + 2 * (i % 6)), 0, -60 + tile * static_cast<float>(1 + 2 * (i / 6))});
    Vec3 out;
    // The last corner has to be on walkable floor before anything is carved, or the zero count
    // below could come from posts standing off the mesh.
    ASSERT_TRUE(nav.nearestPoint(corners.back(), 0.15f, out));
    for (size_t i = 0; i < corners.size(); ++i) {
        engine::Object* o = f.ctx().create("Post" + std::to_string(i));
        o->transform().setPosition(corners[i] + Vec3{0, 1, 0});
        o->add<engine::NavMeshObstacle>()->setSize({1, 2, 1});
    }
    int open = 0;
    // The four offsets put one probe into each tile around the corner. A 0.15 m search at 0.2 m
    // from the borders can't reach a neighbouring tile, and it ends 0.35 m out, still inside the
    // post's 0.5 m half width. A tile that missed its rebuild therefore counts as open.
    for (const Vec3& c : corners)
        for (Vec3 d : {Vec3{-0.2f, 0, -0.2f}, Vec3{0.2f, 0, -0.2f}, Vec3{-0.2f, 0, 0.2f}, Vec3{0.2f, 0, 0.2f}})
            open += nav.nearestPoint(c + d, 0.15f, out);
    EXPECT_EQ(open, 0) << "tile quarters left uncarved";
    // And all of them go again in one frame.
    for (size_t i = 0; i < corners.size(); ++i) f.ctx().find("Post" + std::to_string(i))->setActive(false);
    // This repeats the batch in the other direction: the posts are switched off together and the
    // first query has to see their floor restored.
    for (const Vec3& c : corners) EXPECT_TRUE(nav.nearestPoint(c + Vec3{0.2f, 0, 0.2f}, 0.15f, out));
}

TEST(NavigationBakeInput, TakesStaticSolidCollidersOfEveryShapeOnly) {
    testing_support::Fixture f;
    f.build([](engine::Context& ctx) {
        auto add = [&](const char* name, Vec3 at) {
            engine::Object* o = ctx.create(name);
            o->transform().setPosition(at);
            return o;
        };
        add("Floor", {0, -0.5f, 0})->add<engine::BoxCollider>(Vec3::zero(), Vec3{20, 1, 20});
        add("Ball", {3, 0.5f, 0})->add<engine::SphereCollider>(Vec3::zero(), 0.5f);
        // Radius 0.3, height 2 and the y axis: centred at y = 1, the capsule spans 0 to 2.
        add("Post", {-3, 1, 0})->add<engine::CapsuleCollider>(Vec3::zero(), 0.3f, 2.0f, 1);
        auto* ramp = add("Ramp", {0, 0, 5})->add<engine::MeshCollider>();
        // The ramp climbs 1 m over 2 m of z. Both triangles are wound so that their normals point
        // up, which makes the slope count as ground.
        ramp->setMesh({{0, 0, 0}, {2, 0, 0}, {2, 1, 2}, {0, 1, 2}}, {0, 2, 1, 0, 3, 2});
        // Left out: a body's box (also through a parent's body), a controller, a trigger, an opt-out, a
        // switched-off collider and one on an inactive object.
        engine::Object* crate = add("Crate", {5, 0.5f, 5});
        crate->add<engine::BoxCollider>();
        crate->add<engine::RigidBody>();
        engine::Object* cart = add("Cart", {-5, 0.5f, 5});
        cart->add<engine::RigidBody>();
        // The wheel has no body of its own; it is left out because its parent has one.
        ctx.create("Wheel", cart)->add<engine::BoxCollider>();
        add("Player", {0, 1, -5})->add<engine::CharacterController>();
        add("Zone", {5, 1, -5})->add<engine::BoxCollider>()->setTrigger(true);
        add("DoorLeaf", {-5, 1, -5})->add<engine::BoxCollider>()->setNavigationOptOut(true);
        add("Off", {7, 1, -7})->add<engine::BoxCollider>()->setEnabled(false);
        add("Hidden", {-7, 1, -7})->add<engine::BoxCollider>();
        ctx.find("Hidden")->setActive(false);
    });
    const engine::NavGeometry g = engine::gatherNavGeometry(f.ctx());
    // The floor's box, the ball's and the post's shells, the ramp's two triangles.
    const engine::NavGeometry floor = testing_support::boxGeometry({{"Floor", {0, -0.5f, 0}, {20, 1, 20}}});
    // Sphere and capsule as their own shapes: every vertex on the ball's surface or the post's.
    float ballTop = -1, postTop = -1;
    int ballVerts = 0, postVerts = 0;
    for (const Vec3& v : g.vertices) {
        // Vertices are sorted by x alone. That works because the floor's corners are at x = -10
        // and 10, the ramp covers 0 to 2 and the post sits at -3, so the ball has this strip to
        // itself.
        if (std::fabs(v.x - 3) <= 0.5f + 1e-4f) {
            ++ballVerts;
            ballTop = std::max(ballTop, v.y);
            EXPECT_NEAR(Vec3::distance(v, {3, 0.5f, 0}), 0.5f, 1e-4f);
        }
        if (std::fabs(v.x + 3) <= 0.3f + 1e-4f) {
            ++postVerts;
            postTop = std::max(postTop, v.y);
            // The capsule's axis runs from y = 0.3 to 1.7. A vertex at the very top, y = 2, clamps
            // to 1.7 and is 0.3 away; one on the side is measured straight across.
            const Vec3 axisPoint{-3, std::clamp(v.y, 0.3f, 1.7f), 0};
            EXPECT_NEAR(Vec3::distance(v, axisPoint), 0.3f, 1e-4f);
        }
    }
    // More vertices than the eight corners of a box, so a round shape can't have been replaced by
    // its bounding box.
    EXPECT_GT(ballVerts, 8);
    EXPECT_GT(postVerts, 8);
    EXPECT_NEAR(ballTop, 1.0f, 1e-4);
    EXPECT_NEAR(postTop, 2.0f, 1e-4);
    // Besides the floor and the ramp's two triangles, the ball and the post together must bring
    // more than two boxes would, 2 * 12 = 24.
    EXPECT_GT(g.triangleCount(), floor.triangleCount() + 2 + 2 * 12);
    // The ball's faces point out of it, as Recast reads a face's up side from its winding.
    for (int t = 0; t < g.triangleCount(); ++t) {
        const Vec3 a = g.vertices[static_cast<size_t>(g.indices[t * 3])];
        const Vec3 b = g.vertices[static_cast<size_t>(g.indices[t * 3 + 1])];
        const Vec3 c = g.vertices[static_cast<size_t>(g.indices[t * 3 + 2])];
        // Skips triangles that reach outside the ball's strip in x, which leaves the ball's own
        // faces.
        if (std::fabs(a.x - 3) > 0.51f || std::fabs(b.x - 3) > 0.51f || std::fabs(c.x - 3) > 0.51f) continue;
        // The cross product is the face normal and the other vector runs from the ball's centre to
        // the middle of the face. A positive dot product means the normal points outwards; flipped
        // winding would make it negative.
        EXPECT_GT(Vec3::dot(Vec3::cross(b - a, c - a), (a + b + c) * (1.0f / 3) - Vec3{3, 0.5f, 0}), 0) << t;
    }
    Vec3 out;
    engine::Navigation& nav = f.ctx().system<engine::Navigation>();
    // Halfway along the ramp, z = 6, the surface is 0.5 m high, which is the height asked for.
    EXPECT_TRUE(nav.nearestPoint({1.4f, 0.5f, 6.0f}, 0.3f, out)) << "the ramp is walkable";
    EXPECT_TRUE(nav.nearestPoint({5, 0, 5}, 0.2f, out)) << "floor under the body's crate";
    EXPECT_TRUE(nav.nearestPoint({0, 0, -5}, 0.2f, out)) << "floor under the controller";
    EXPECT_FALSE(nav.nearestPoint({3, 0, 0}, 0.2f, out)) << "the ball blocks the floor";
}

// ---- scenes ----

TEST(NavigationScenes, EmptyInputGivesNoMeshAndAgentsAreOff) {
    testing_support::Fixture f;
    engine::NavMeshAgent* agent = nullptr;
    f.build([&](engine::Context& ctx) { agent = ctx.create("Agent")->add<engine::NavMeshAgent>(); });
    engine::Navigation& nav = f.ctx().system<engine::Navigation>();
    EXPECT_FALSE(nav.hasMesh());
    Vec3 out;
    // These are valid arguments, so the failures come from the missing mesh and not from refused
    // input.
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 5, out));
    EXPECT_EQ(nav.calculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "NavMeshAgent on 'Agent' is not on the navigation mesh")) << f.logText();
    EXPECT_FALSE(agent->setDestination({1, 0, 0}));
}

TEST(NavigationScenes, SettingsBelongToTheSceneThatSetsThem) {
    testing_support::Fixture f;
    // A 1 m agent radius closes the 2 m doorway.
    f.build([](engine::Context& ctx) {
        ctx.system<engine::Navigation>().settings().agentRadius = 1.0f;
        testing_support::buildBoxes(ctx, testing_support::navigationYard());
    });
    engine::Navigation& nav = f.ctx().system<engine::Navigation>();
    // The radius is kept from both sides of the opening: 2 - 2 * 1 = 0 m of walkable width is
    // left.
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Partial);
    // The second scene doesn't touch the settings, so it has to get the default radius back, not
    // the one the first scene chose.
    f.build([](engine::Context& ctx) { testing_support::buildBoxes(ctx, testing_support::navigationYard()); });
    EXPECT_FLOAT_EQ(nav.settings().agentRadius, 0.4f);
    EXPECT_EQ(nav.calculatePath(yard::kWestRoom, yard::kEastRoom).status, NavPathStatus::Complete);
}

TEST(NavigationScenes, ANavigationFirstUsedAfterTheBuildBakesThatScene) {
    testing_support::Fixture f;
    f.build([](engine::Context& ctx) { testing_support::buildBoxes(ctx, testing_support::navigationYard()); });
    f.step();
    // findSystem looks without creating, while system creates on first use. This has to come
    // first, or the test would no longer cover a navigation that missed the build.
    ASSERT_EQ(f.ctx().findSystem<engine::Navigation>(), nullptr);
    Vec3 out;
    EXPECT_TRUE(f.ctx().system<engine::Navigation>().nearestPoint(yard::kWestRoom, 1, out));
}

TEST(NavigationScenes, AKeptAgentBindsToTheNextScenesMesh) {
    testing_support::Fixture f;
    engine::NavMeshAgent* agent = nullptr;
    f.build([&](engine::Context& ctx) {
        testing_support::buildBoxes(ctx, testing_support::navigationYard());
        engine::Object* o = ctx.create("Killer");
        o->transform().setPosition(yard::kWestRoom);
        agent = o->add<engine::NavMeshAgent>();
        ctx.keepAcrossLoads(o);
    });
    ASSERT_TRUE(agent->setDestination({0, 0, 8}));
    // Half a second leaves the agent on its way, so the next scene arrives while a destination is
    // still pending.
    f.runFor(0.5);
    // The next scene is the yard moved 2 m up: the agent (within its query box) re-binds and re-plans.
    f.build([](engine::Context& ctx) {
        BoxList raised = testing_support::navigationYard();
        for (auto& b : raised) b.centre.y += 2;
        testing_support::buildBoxes(ctx, raised);
    });
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform().position().y, 2.0f, 0.15f);
    // No new destination has been given since the load, so the path must have been planned again
    // from the one set in the first scene.
    EXPECT_TRUE(agent->hasPath());
    // Having no path left is the sign of arrival. The 600 steps bound the wait if the agent gets
    // stuck.
    EXPECT_TRUE(f.stepUntil([&] { return !agent->hasPath(); }, 600));
    EXPECT_LT(Vec3::distance(agent->transform().position().horizontal(), Vec3{0, 0, 8}), 1e-3f);
}

TEST(NavigationScenes, HouseBakesAndConnectsOppositeCorners) {
    testing_support::Fixture f;
    f.build([](engine::Context& ctx) { testing_support::buildBoxes(ctx, testing_support::houseFixture()); });
    engine::Navigation& nav = f.ctx().system<engine::Navigation>();
    // 113 boxes in all. The count guards the test's input, since a smaller house could connect its
    // corners too easily.
    EXPECT_EQ(testing_support::houseFixture().size(), 1u + 4u + 48u + 60u);
    const engine::NavPath path = nav.calculatePath(testing_support::houseRoom(0, 0), testing_support::houseRoom(3, 3));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Walls force the path to bend, so it must be longer than the straight line between the rooms.
    EXPECT_GT(pathLength(path.corners), Vec3::distance(testing_support::houseRoom(0, 0), testing_support::houseRoom(3, 3)));
}

}  // namespace
