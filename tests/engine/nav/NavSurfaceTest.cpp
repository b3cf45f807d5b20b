// Heights on the two-storey fixture: mesh points, path corners and walking agents stay on the ramp, the
// stair and the floors they were baked from, with carving on them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"

namespace engine {
// gtest prints points in failure messages through this.
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace engine

namespace {


using engine::NavPathStatus;
using engine::Vec3;
namespace storeys = testing_support::storeys;

std::string str(Vec3 v) { return ::testing::PrintToString(v); }

/// One cell height: how far a mesh height may lie from the geometry under it.
constexpr float kCellHeight = 0.1f;

/// Distance in height to the geometry under p; on a riser line (within 2 mm) either tread counts.
float heightError(Vec3 p) {
    float best = std::fabs(p.y - storeys::surfaceHeight(p.x, p.z));
    for (float dz : {-0.002f, 0.002f}) best = std::min(best, std::fabs(p.y - storeys::surfaceHeight(p.x, p.z + dz)));
    return best;
}

class StoreysTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.build([](engine::Context& ctx) { testing_support::buildBoxes(ctx, testing_support::twoStoreys()); });
    }
    engine::Navigation& nav() { return f.ctx().system<engine::Navigation>(); }

    /// Samples the lane at x from the lower floor over the slope onto the upper floor.
    void expectSampledHeightsOnTheSurface(float x, const char* lane) {
        int found = 0;
        for (float dx : {-1.0f, 0.0f, 1.0f})
            for (float z = -3; z <= 10; z += 0.1f) {
                const Vec3 probe{x + dx, storeys::surfaceHeight(x + dx, z) + 0.3f, z};
                Vec3 out;
                if (!nav().nearestPoint(probe, 1.0f, out)) continue;
                ++found;
                EXPECT_LE(heightError(out), kCellHeight) << lane << " at z " << z << ", x " << x + dx << ": " << str(out);
            }
        EXPECT_GT(found, 300) << lane << ": the lane is on the mesh";
    }
    void expectCornersOnTheSurface(Vec3 from, Vec3 to, const char* what) {
        const engine::NavPath path = nav().calculatePath(from, to);
        ASSERT_EQ(path.status, NavPathStatus::Complete) << what;
        for (const Vec3& c : path.corners) EXPECT_LE(heightError(c), kCellHeight) << what << ": corner " << str(c);
        EXPECT_NEAR(path.corners.back().y, to.y, kCellHeight) << what;
    }
    /// Walks an agent from one place to the other, checking its height on every frame.
    void expectWalkOnTheSurface(Vec3 from, Vec3 to, const std::string& what) {
        engine::Object* o = f.ctx().create("Walker");
        o->transform().setPosition(from);
        auto* agent = o->add<engine::NavMeshAgent>();
        agent->setBaseOffset(1.0f);
        ASSERT_TRUE(agent->isOnNavMesh()) << what;
        ASSERT_TRUE(agent->setDestination(to)) << what;
        float worst = 0;
        Vec3 worstAt;
        int frames = 0;
        while (agent->hasPath() && frames++ < 1200) {
            f.step();
            const Vec3 feet = o->transform().position() - Vec3{0, 1, 0};
            if (heightError(feet) > worst) worst = heightError(feet), worstAt = feet;
        }
        EXPECT_FALSE(agent->hasPath()) << what << ": arrived";
        EXPECT_LE(worst, kCellHeight) << what << ": worst at " << str(worstAt);
        f.ctx().destroy(o);
    }
    testing_support::Fixture f;
};

TEST_F(StoreysTest, SampledHeightsLieOnTheRampTheStairAndTheFloors) {
    expectSampledHeightsOnTheSurface(storeys::kRampX, "ramp");
    expectSampledHeightsOnTheSurface(storeys::kStairX, "stair");
    expectSampledHeightsOnTheSurface(0, "between the lanes");
}

TEST_F(StoreysTest, PathCornersLieOnTheSurfaceUpAndDown) {
    const Vec3 below{0, 0, -4}, above{0, storeys::kUpper, 10};
    expectCornersOnTheSurface(below, above, "up");
    expectCornersOnTheSurface(above, below, "down");
    // Either lane, by starting at its foot and ending at its head.
    expectCornersOnTheSurface({storeys::kRampX, 0, -1}, {storeys::kRampX, storeys::kUpper, 6}, "up the ramp");
    expectCornersOnTheSurface({storeys::kStairX, storeys::kUpper, 6}, {storeys::kStairX, 0, 1}, "down the stair");
}

TEST_F(StoreysTest, WalkingAgentsFollowTheRampAndTheStair) {
    for (float x : {storeys::kRampX, storeys::kStairX}) {
        const Vec3 foot{x, 0, -2}, head{x, storeys::kUpper, 7};
        expectWalkOnTheSurface(foot, head, "up at x " + std::to_string(x));
        expectWalkOnTheSurface(head, foot, "down at x " + std::to_string(x));
    }
}

TEST_F(StoreysTest, CarvedTilesKeepTheirHeights) {
    // A block over the ramp's left half: the ramp stays open on its right, and the re-carved tiles still
    // follow the slope.
    engine::Object* o = f.ctx().create("Crate");
    o->transform().setPosition({storeys::kRampX - 1, 1, 2.5f});
    o->add<engine::NavMeshObstacle>()->setSize({2, 2, 1});
    Vec3 out;
    EXPECT_FALSE(nav().nearestPoint({storeys::kRampX - 1, storeys::surfaceHeight(0, 2.5f), 2.5f}, 0.3f, out));
    expectSampledHeightsOnTheSurface(storeys::kRampX + 1, "beside the crate");
    expectCornersOnTheSurface({storeys::kRampX - 1, 0, -1}, {storeys::kRampX - 1, storeys::kUpper, 6}, "past the crate");
}

}  // namespace
