// Navigation agents on the box yard: arrival, braking, corridor following, path rules, warp, re-binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"

namespace {

using engine::NavMeshAgent;
using engine::NavPathStatus;
using engine::Vec3;
namespace yard = testing_support::yard;

// Drives navigation agents through a baked box yard frame by frame and checks where they go, how
// fast, and what path state they report. A test gets its own freshly built yard, puts an agent in
// it, gives it a destination and steps the fixture, reading transform, velocity and path back
// between frames. Binding, warps and refused arguments show right after the call, while motion,
// positions written by code and replanning around obstacles need a step first. Speeds up to 78 m/s
// are used because a frame then covers more than a metre, which is where overshoot and corner
// cutting would show.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A double, so products such as 5 * kDt are doubles too; mixing them with floats in std::min needs
// an explicit template argument.
constexpr double kDt = 1.0 / 60.0;

// Ignores height, because the mesh may lie a little above or below the floor and test points are
// often given at another height than the agent's.
float flatDistance(Vec3 a, Vec3 b) { return Vec3::distance(a.horizontal(), b.horizontal()); }

// gtest constructs a new instance for each test, so agents, obstacles, logs and the readiness
// delay set in one test do not reach the next.
class AgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.build([](engine::Context& ctx) { testing_support::buildBoxes(ctx, testing_support::navigationYard()); });
    }
    engine::Navigation& nav() { return f.ctx().system<engine::Navigation>(); }
    // The position has to be set before the component is added: the agent binds to the mesh inside
    // add, without waiting for a step, and warns if there is no mesh near it. The object stays in
    // the context, and the returned pointer is not for the caller to delete.
    NavMeshAgent* makeAgent(Vec3 at, const char* name = "Agent") {
        engine::Object* o = f.ctx().create(name);
        o->transform().setPosition(at);
        return o->add<NavMeshAgent>();
    }
    /// Runs until the agent has no path (or maxSeconds pass); true when it arrived.
    bool runUntilArrived(NavMeshAgent* a, double maxSeconds = 30) {
        // The default 30 s is a budget of about 1800 frames. A path also disappears on a reset or
        // a failed destination, so tests that care about the place check the position afterwards.
        // An agent at the end of a partial path keeps it and would use up the whole budget.
        return f.stepUntil([&] { return !a->hasPath(); }, static_cast<int>(maxSeconds / kDt), kDt);
    }
    testing_support::Fixture f;
};

TEST_F(AgentTest, BindsOnTheMeshAndSnapsItsObject) {
    // Put 0.7 m above the floor, so the height check below passes only if binding moved the object
    // down.
    NavMeshAgent* a = makeAgent({0, 0.7f, 2});
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.15f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    // With no path set yet, the destination reads as the agent's own place on the mesh.
    EXPECT_EQ(a->destination(), a->meshPosition());
    // The offset lifts the object at once, with no step in between; the mesh position itself stays
    // on the floor.
    a->setBaseOffset(1.0f);
    EXPECT_FLOAT_EQ(a->transform().position().y, a->meshPosition().y + 1.0f);
}

// One run of the arrival test, in metres and seconds. The name becomes part of the test's name, so
// it must be unique within the suite and use only letters, digits and underscores.
struct ArrivalCase {
    const char* name;
    float speed;
    float acceleration;
    float stopping;
    bool autoBraking;
};

class AgentArrival : public AgentTest, public ::testing::WithParamInterface<ArrivalCase> {};

// The run is 11 m long. In the case without braking at 200 m/s², the agent reaches about 63 m/s
// after 10 m (the root of 2 * 200 * 10), which is over 1 m per frame and more than its stopping
// distance, so a check made only at frame ends could step over the goal.
TEST_P(AgentArrival, StopsWithinItsStoppingDistanceWithoutOvershoot) {
    const ArrivalCase c = GetParam();
    // A straight run along z in the east room.
    const Vec3 start{10, 0, -8}, goal{10, 0, 3};
    NavMeshAgent* a = makeAgent(start);
    a->setSpeed(c.speed);
    a->setAcceleration(c.acceleration);
    a->setStoppingDistance(c.stopping);
    a->setAutoBraking(c.autoBraking);
    ASSERT_TRUE(a->setDestination(goal));
    // Starts below any z on the run. The maximum over all frames is kept because an agent that
    // overshot and came back would look right at the end.
    float furthest = -100;
    for (int i = 0; i < 60 * 30 && a->hasPath(); ++i) {
        f.step(kDt);
        furthest = std::max(furthest, a->transform().position().z);
        ASSERT_LE(a->velocity().length(), c.speed + 1e-3f);
    }
    EXPECT_FALSE(a->hasPath()) << "arrived";
    EXPECT_EQ(a->velocity(), Vec3::zero());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    EXPECT_LE(furthest, goal.z + 1e-3f) << "never past the destination";
    // Start and goal share x, so the difference in z is the whole distance left.
    const float left = goal.z - a->transform().position().z;
    EXPECT_LE(left, c.stopping + 1e-3f);
    EXPECT_GE(left, -1e-3f);
    // Arrived agents stay put.
    const Vec3 rest = a->transform().position();
    // Compared exactly afterwards: no leftover velocity or correction may creep in once the path
    // is gone.
    f.steps(30, kDt);
    EXPECT_EQ(a->transform().position(), rest);
}

// With braking at 8 m/s², the sprint cases peak near 9.4 m/s (the root of 8 * 11), so they test a
// speed limit far above what the run allows. The cases without braking have a stopping distance
// above zero.
INSTANTIATE_TEST_SUITE_P(Cases, AgentArrival,
                         ::testing::Values(ArrivalCase{"walk", 3.5f, 8, 0, true},
                                           ArrivalCase{"sprint78", 78, 8, 0, true},
                                           ArrivalCase{"sprint78_stopping", 78, 8, 1.5f, true},
                                           ArrivalCase{"sprint78_no_braking", 78, 200, 1.0f, false},
                                           ArrivalCase{"walk_no_braking", 3.5f, 8, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Braking at rate a from speed v takes v² / (2a) metres, so the allowed speed with d metres left
// is the root of 2ad. Here 6 m/s at 4 m/s² needs 4.5 m to speed up and 4.5 m to brake, leaving
// about 2 m of the 11 m run for cruising.
TEST_F(AgentTest, AutoBrakingFollowsTheStoppingCurve) {
    NavMeshAgent* a = makeAgent({10, 0, -8});
    a->setSpeed(6);
    a->setAcceleration(4);
    ASSERT_TRUE(a->setDestination({10, 0, 3}));
    for (int i = 0; i < 600 && a->hasPath(); ++i) {
        const float before = a->velocity().length();
        // Read before the step, since the frame picks its speed from the distance it starts with;
        // afterwards the distance is shorter and the limit too strict. With 2 m left the limit is
        // 4 m/s.
        const float limit = std::sqrt(2 * 4 * a->remainingDistance());
        f.step(kDt);
        // Arrival sets the velocity to zero in one go, which the acceleration check below would
        // reject.
        if (!a->hasPath()) break;
        EXPECT_LE(a->desiredVelocity().length(), std::min(6.0f, limit) + 1e-3f) << "frame " << i;
        EXPECT_LE(std::fabs(a->velocity().length() - before), 4 * kDt + 1e-4) << "acceleration-limited, frame " << i;
    }
    EXPECT_FALSE(a->hasPath());
}

TEST_F(AgentTest, FollowsTheCorridorAroundTheWallEvenAtHighSpeed) {
    for (float speed : {3.5f, 78.0f}) {
        NavMeshAgent* a = makeAgent(yard::kWestOfFreeWall);
        a->setSpeed(speed);
        // Full speed is reached in a quarter of a second at either speed, so the fast run really
        // takes its corners fast.
        a->setAcceleration(speed * 4);
        ASSERT_TRUE(a->setDestination(yard::kEastRoom));
        for (int i = 0; i < 60 * 30 && a->hasPath(); ++i) {
            f.step(kDt);
            const Vec3 p = a->transform().position();
            // The free wall stands on x = -5 and the doorway wall on x = 5, the latter open where
            // |z| is at most 1. The 0.2 m band around each centre line marks positions no walking
            // agent may have.
            EXPECT_FALSE(std::fabs(p.x + 5) < 0.2f && std::fabs(p.z) < yard::kFreeWallHalfLength) << "inside the wall";
            EXPECT_FALSE(std::fabs(p.x - 5) < 0.2f && std::fabs(p.z) > 1) << "inside the doorway wall";
            EXPECT_NEAR(p.y, 0.0f, 0.15f) << "height follows the mesh";
        }
        EXPECT_FALSE(a->hasPath());
        EXPECT_LT(flatDistance(a->transform().position(), yard::kEastRoom), 1e-3f) << speed;
        // Removes the agent so that the second speed runs in a yard without the first one standing
        // at the goal.
        f.ctx().destroy(&a->object());
    }
}

TEST_F(AgentTest, LongFramesRunThroughSeveralCornersAlongThePathAndStopAtItsEnd) {
    NavMeshAgent* a = makeAgent(yard::kWestOfFreeWall);
    a->setSpeed(78);
    // High enough to reach 78 m/s in under 0.08 s, well inside the single long frame.
    a->setAcceleration(1000);
    a->setAutoBraking(false);
    ASSERT_TRUE(a->setDestination(yard::kEastRoom));
    // A copy taken before moving, since corners() shrinks as the agent passes them.
    const std::vector<Vec3> path = a->corners();
    // At least two turns between start and end; with fewer, the check for several passed corners
    // would mean little.
    ASSERT_GE(path.size(), 4u);
    auto distanceToPath = [&](Vec3 p) {
        float best = 1e9f;
        for (size_t i = 1; i < path.size(); ++i) {
            const Vec3 ab = path[i] - path[i - 1];
            // Projects p onto the segment and clamps to its ends, so points beyond a corner are
            // measured to the corner. On a 4 m segment, a point 6 m along gives 24 / 16 = 1.5,
            // clamped to 1.
            const float t = std::clamp(Vec3::dot(p - path[i - 1], ab) / ab.sqrLength(), 0.0f, 1.0f);
            best = std::min(best, Vec3::distance(p, path[i - 1] + ab * t));
        }
        return best;
    };
    // A third of a second at 78 m/s is 26 m: past several corners in one frame.
    f.step(1.0 / 3.0);
    EXPECT_LT(distanceToPath(a->meshPosition()), 0.02f);
    // The list begins at the agent, so passing one corner shortens it by one. From 5 entries, one
    // passed corner leaves 4, and the check asks for 3 or fewer.
    EXPECT_LT(a->corners().size(), path.size() - 1) << "more than one corner passed";
    EXPECT_TRUE(runUntilArrived(a, 2));
    EXPECT_LT(flatDistance(a->transform().position(), yard::kEastRoom), 1e-3f);
}

TEST_F(AgentTest, TurnsTowardItsVelocityAtTheTurningSpeed) {
    NavMeshAgent* a = makeAgent({10, 0, -8});
    a->setAngularSpeed(90);
    a->setAcceleration(100);
    // Heading +x from yaw 0 (facing +z): a 90 degree turn takes a second at 90 degrees per second.
    ASSERT_TRUE(a->setDestination({14, 0, -8}));
    // One frame turns 1.5 degrees; after 21 frames the yaw is 31.5, and after 60 the turn is
    // complete, before the 4 m run ends at 3.5 m/s.
    f.step(kDt);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90 * kDt, 1e-3);
    f.steps(20, kDt);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90 * 21 * kDt, 1e-2);
    // 81 frames would allow 121.5 degrees, so a yaw of exactly 90 shows that the turn stops at the
    // heading instead of running past it.
    f.steps(60, kDt);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);

    a->setUpdateRotation(false);
    // A yaw unlike either travel direction (+x is 90, -x is 270), so any turning by the agent
    // would show while it walks back.
    a->transform().setRotation(engine::Quat::euler(0, 200, 0));
    ASSERT_TRUE(a->setDestination({10, 0, -8}));
    f.steps(10, kDt);
    EXPECT_NEAR(a->transform().eulerAngles().y, 200, 1e-3);
}

TEST_F(AgentTest, StopBrakesAtTheAccelerationKeepsThePathAndResumes) {
    NavMeshAgent* a = makeAgent({10, 0, -8});
    a->setAcceleration(5);
    ASSERT_TRUE(a->setDestination({10, 0, 8}));
    // 3.5 m/s at 5 m/s² takes 0.7 s, so the agent is cruising by now and the braking starts from a
    // known speed.
    f.runFor(1.5, kDt);
    const float cruising = a->velocity().length();
    ASSERT_NEAR(cruising, 3.5f, 1e-3);
    a->setStopped(true);
    float last = cruising;
    for (int i = 0; i < 60 && last > 0; ++i) {
        f.step(kDt);
        const float v = a->velocity().length();
        // A frame takes off 5/60 m/s, about 0.083, except the last, which takes what is left so
        // the speed never turns negative. From 3.5 m/s that is about 42 frames, within the loop's
        // 60.
        EXPECT_NEAR(last - v, std::min<float>(last, 5 * kDt), 1e-3) << "frame " << i;
        // The wish drops to zero at once, while the actual velocity falls at the acceleration.
        EXPECT_EQ(a->desiredVelocity(), Vec3::zero());
        last = v;
    }
    EXPECT_EQ(a->velocity(), Vec3::zero());
    EXPECT_TRUE(a->hasPath());
    const Vec3 held = a->transform().position();
    f.steps(10, kDt);
    EXPECT_EQ(a->transform().position(), held);
    a->setStopped(false);
    EXPECT_TRUE(runUntilArrived(a));
    EXPECT_LT(flatDistance(a->transform().position(), {10, 0, 8}), 1e-3f);
}

TEST_F(AgentTest, StoppedAgentKeepsItsPathWithinTheStoppingDistanceAndArrivesOnResuming) {
    NavMeshAgent* a = makeAgent({10, 0, -8});
    a->setStoppingDistance(2);
    // Stopped before the destination is set: a new destination does not lift the stop.
    a->setStopped(true);
    // Only 1 m away, inside the 2 m stopping distance, so a running agent would count as arrived
    // straight away.
    ASSERT_TRUE(a->setDestination({10, 0, -7}));
    const Vec3 held = a->transform().position();
    f.steps(10, kDt);
    EXPECT_TRUE(a->hasPath()) << "a stopped agent keeps its path";
    EXPECT_EQ(a->velocity(), Vec3::zero());
    EXPECT_EQ(a->transform().position(), held);
    a->setStopped(false);
    // Arrival is decided in this one frame, without moving the agent nearer.
    f.step(kDt);
    EXPECT_FALSE(a->hasPath()) << "arrived: within the stopping distance";
    EXPECT_EQ(a->transform().position(), held);
}

TEST_F(AgentTest, BindingSeesObstaclesPlacedBeforeIt) {
    // A 2 m block over the spot where the agent is put, placed in the same frame just before it.
    engine::Object* block = f.ctx().create("Block");
    block->transform().setPosition({0, 1, 6});
    block->add<engine::NavMeshObstacle>()->setSize({2, 2, 2});
    NavMeshAgent* a = makeAgent({0, 0, 6});
    ASSERT_TRUE(a->isOnNavMesh());
    // The block reaches 1 m from its centre, so the nearest open point is about that far; 0.9
    // leaves room for the mesh's resolution. No step ran between adding the obstacle and the
    // agent.
    EXPECT_GT(flatDistance(a->meshPosition(), {0, 0, 6}), 0.9f) << "snapped out of the carve at once";

    // Built in a scene together: the bake's binding comes after the carving.
    testing_support::Fixture g;
    // Set inside the build callback but read only after build returns, when the mesh exists and
    // the agent has been bound.
    NavMeshAgent* b = nullptr;
    g.build([&](engine::Context& ctx) {
        testing_support::buildBoxes(ctx, testing_support::navigationYard());
        engine::Object* o = ctx.create("Block");
        o->transform().setPosition({0, 1, 6});
        o->add<engine::NavMeshObstacle>()->setSize({2, 2, 2});
        engine::Object* k = ctx.create("Agent");
        k->transform().setPosition({0, 0, 6});
        b = k->add<NavMeshAgent>();
    });
    ASSERT_TRUE(b->isOnNavMesh());
    EXPECT_GT(flatDistance(b->meshPosition(), {0, 0, 6}), 0.9f);
    EXPECT_LT(Vec3::distance(b->transform().position(), b->meshPosition()), 1e-5f);
}

TEST_F(AgentTest, VelocitySetByCodeIsTheCurrentVelocity) {
    NavMeshAgent* a = makeAgent({10, 0, -8});
    ASSERT_TRUE(a->setDestination({10, 0, 8}));
    f.runFor(1.0, kDt);
    // From rest, one frame at 8 m/s² covers about 0.002 m; at the old 3.5 m/s it would be about
    // 0.058 m, so the limit below tells the two apart.
    a->setVelocity(Vec3::zero());
    const Vec3 at = a->transform().position();
    f.step(kDt);
    // Zero is an instant stop: the next frame starts again from rest.
    EXPECT_LE(Vec3::distance(a->transform().position(), at), 8 * kDt * kDt + 1e-4);
    // Refused as a whole: a NaN let through would spread into the position on the next step.
    a->setVelocity({kNaN, 0, 0});
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "NavMeshAgent on 'Agent': set velocity refused a non-finite point"))
        << f.logText();
    EXPECT_TRUE(a->velocity().isFinite());
}

TEST_F(AgentTest, RemainingDistanceRunsAlongTheCorners) {
    NavMeshAgent* a = makeAgent(yard::kWestOfFreeWall);
    ASSERT_TRUE(a->setDestination(yard::kEastOfFreeWall));
    // Planned separately from the agent's own position, so the sum over its corners is an
    // independent value to compare with.
    const engine::NavPath path = nav().calculatePath(a->meshPosition(), yard::kEastOfFreeWall);
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) length += Vec3::distance(path.corners[i - 1], path.corners[i]);
    EXPECT_NEAR(a->remainingDistance(), length, 1e-3);
    EXPECT_EQ(a->corners().size(), path.corners.size());
    // The way around the wall is over 1 m longer than the straight line, so a straight-line
    // distance could not pass the check above.
    EXPECT_GT(length, Vec3::distance(yard::kWestOfFreeWall, yard::kEastOfFreeWall) + 1);
    float previous = a->remainingDistance();
    for (int i = 0; i < 60; ++i) {
        f.step(kDt);
        EXPECT_LT(a->remainingDistance(), previous);
        previous = a->remainingDistance();
        EXPECT_LT(Vec3::distance(a->corners().front(), a->meshPosition()), 1e-3f) << "corners start at the agent";
    }
    a->resetPath();
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_TRUE(a->corners().empty());
}

TEST_F(AgentTest, DestinationRules) {
    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    // Projected within the agent box: 1 m above the floor gives the floor point.
    ASSERT_TRUE(a->setDestination({0, 1, 6}));
    EXPECT_NEAR(a->destination().y, 0.0f, 0.15f);
    EXPECT_LT(flatDistance(a->destination(), {0, 0, 6}), 1e-3f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    // No polygon within the box: the path is cleared, status invalid, the destination stays.
    const Vec3 before = a->destination();
    // Far above any floor. The call fails, yet the path from the earlier destination is dropped
    // rather than followed on.
    EXPECT_FALSE(a->setDestination({0, 30, 0}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
    EXPECT_EQ(a->destination(), before);
    // Reset path: destination reads the position, status complete.
    ASSERT_TRUE(a->setDestination({0, 0, 6}));
    f.runFor(0.5, kDt);
    a->resetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    EXPECT_EQ(a->destination(), a->meshPosition());
    // Arrival keeps the destination.
    ASSERT_TRUE(a->setDestination({0, 0, 6}));
    ASSERT_TRUE(runUntilArrived(a));
    // Unlike after a reset, where the destination follows the agent's position, an arrived agent
    // still reports where it was sent.
    EXPECT_LT(flatDistance(a->destination(), {0, 0, 6}), 1e-3f);
}

TEST_F(AgentTest, PartialPathEndsStoppedWithThePathKept) {
    NavMeshAgent* a = makeAgent(yard::kEastRoom);
    // Set to show that it does not apply here: the end of a partial path is not the goal, so the
    // agent goes all the way to it.
    a->setStoppingDistance(2);
    ASSERT_TRUE(a->setDestination(yard::kIsland));
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
    EXPECT_TRUE(a->hasPath());
    f.runFor(6, kDt);
    // The path stays although nothing is left to walk, so waiting for hasPath to turn false would
    // not end here.
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
    EXPECT_EQ(a->velocity(), Vec3::zero());
    EXPECT_EQ(a->desiredVelocity(), Vec3::zero());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_GT(a->transform().position().x, 13.5f) << "went to the floor's edge, not the stopping distance short";
}

TEST_F(AgentTest, WarpMovesAtOnceAndClearsThePath) {
    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    a->setBaseOffset(0.5f);
    ASSERT_TRUE(a->setDestination({0, 0, 6}));
    f.runFor(0.5, kDt);
    // The target is 1 m above the floor; the warp projects it to the mesh and then applies the
    // base offset, so the object ends 0.5 m up rather than 1 m.
    ASSERT_TRUE(a->warp(yard::kEastRoom + Vec3{0, 1, 0}));
    EXPECT_LT(flatDistance(a->transform().position(), yard::kEastRoom), 1e-3f);
    EXPECT_FLOAT_EQ(a->transform().position().y, a->meshPosition().y + 0.5f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vec3::zero());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    EXPECT_EQ(a->destination(), a->meshPosition());
    // Clears earlier messages so that the count below covers the failed warp alone.
    f.log().clear();
    const Vec3 at = a->transform().position();
    EXPECT_FALSE(a->warp({0, 30, 0}));
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 1) << f.logText();
    EXPECT_EQ(a->transform().position(), at);
}

TEST_F(AgentTest, AdoptsAPositionWrittenByCodeAndReplans) {
    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    const Vec3 goal{0, 0, 8};
    ASSERT_TRUE(a->setDestination(goal));
    f.runFor(0.5, kDt);
    // Moves the object behind the agent's back; the agent notices on its next step and plans again
    // from there to the same destination.
    a->transform().setPosition({2, 0, 7});
    f.step(kDt);
    // One frame at 3.5 m/s is about 0.06 m, so 0.1 allows that frame's walk but not a jump back to
    // the old path.
    EXPECT_LT(flatDistance(a->transform().position(), {2, 0, 7}), 0.1f) << "continues from the written position";
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(flatDistance(a->destination(), goal), 1e-3f);
    EXPECT_TRUE(runUntilArrived(a));
    EXPECT_LT(flatDistance(a->transform().position(), goal), 1e-3f);
    // Written off the mesh: the agent is off and stays where code put it.
    a->transform().setPosition({0, 30, 0});
    f.step(kDt);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(a->transform().position(), Vec3(0, 30, 0));
}

TEST_F(AgentTest, OffMeshAndSwitchedOffAgentsDoNothing) {
    NavMeshAgent* off = makeAgent({0, 30, 0}, "Floating");
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "NavMeshAgent on 'Floating' is not on the navigation mesh"));
    EXPECT_FALSE(off->isOnNavMesh());
    EXPECT_FALSE(off->setDestination(yard::kWestRoom));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning,
                         "NavMeshAgent on 'Floating': set destination ignored: the agent is not on the navigation mesh"));
    off->setStopped(true);
    // Without a binding the stop request is dropped, not stored for later.
    EXPECT_FALSE(off->isStopped());
    f.steps(10, kDt);
    EXPECT_EQ(off->transform().position(), Vec3(0, 30, 0));

    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    f.runFor(0.5, kDt);
    // Switching off drops path, velocity and binding immediately, with no step needed.
    a->setEnabled(false);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vec3::zero());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->setDestination({0, 0, 8}));
    EXPECT_FALSE(a->warp(yard::kEastRoom));
    a->setStopped(true);
    EXPECT_FALSE(a->isStopped());
    const Vec3 held = a->transform().position();
    f.steps(10, kDt);
    EXPECT_EQ(a->transform().position(), held);
    // Switching on again binds where it stands, and the stop asked for while off did not stick.
    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination({0, 0, 8}));
    f.runFor(0.5, kDt);
    // A stop that had stuck would leave it at the held position; walking freely, it covers nearly
    // 1 m in this half second.
    EXPECT_GT(Vec3::distance(a->transform().position(), held), 0.5f);
}

TEST_F(AgentTest, BadArgumentsAreRefused) {
    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    // Drops messages from the setup, so the six refused calls below must give exactly one warning
    // each.
    f.log().clear();
    EXPECT_FALSE(a->setDestination({kNaN, 0, 0}));
    EXPECT_FALSE(a->warp({0, kNaN, 0}));
    a->setSpeed(-1);
    a->setAcceleration(kNaN);
    a->setStoppingDistance(-0.5f);
    a->setBaseOffset(kNaN);
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 6) << f.logText();
    // Nothing was set successfully on this agent, so the values that survive are its defaults.
    EXPECT_EQ(a->speed(), 3.5f);
    EXPECT_EQ(a->acceleration(), 8.0f);
    EXPECT_EQ(a->stoppingDistance(), 0.0f);
    EXPECT_EQ(a->baseOffset(), 0.0f);
    EXPECT_TRUE(a->transform().position().isFinite());
}

TEST_F(AgentTest, ReadinessDelayKeepsThePathPendingForItsFrames) {
    // Counted in frames, not seconds: the path set next is still pending after one step and is
    // published in the second.
    nav().setPathReadinessDelay(2);
    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    EXPECT_TRUE(a->pathPending());
    EXPECT_FALSE(a->hasPath());
    f.step(kDt);
    EXPECT_TRUE(a->pathPending());
    // Holds its place while waiting; with no base offset, object and mesh position are the same
    // point.
    EXPECT_EQ(a->transform().position(), Vec3(a->meshPosition()));
    f.step(kDt);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->velocity().length(), 0.0f) << "moving from the frame of publication";
    // A failed computation is published late as well.
    EXPECT_FALSE(a->setDestination({0, 30, 0}));
    // The return value already reports the failure, but the status changes only once the delay has
    // passed.
    EXPECT_TRUE(a->pathPending());
    f.steps(2, kDt);
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
}

TEST_F(AgentTest, DoorwayObstacleTurnsThePathPartialAndReleasesIt) {
    NavMeshAgent* a = makeAgent(yard::kWestRoom);
    // Set before the door exists, so the agent first holds a complete path and has to replan on
    // its own once the doorway closes.
    ASSERT_TRUE(a->setDestination(yard::kEastRoom));
    engine::Object* door = f.ctx().create("Door");
    door->transform().setPosition(yard::kDoorway + Vec3{0, 1, 0});
    // 3 m along z, wider than the opening, which leaves no gap to squeeze through.
    door->add<engine::NavMeshObstacle>()->setSize({1, 2, 3});
    f.step(kDt);
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
    f.runFor(4, kDt);
    EXPECT_EQ(a->velocity(), Vec3::zero()) << "waits at the end of the partial path";
    EXPECT_LT(a->transform().position().x, 5.0f);
    // Switching the object off lifts its carving, and the next step plans the full path again
    // without a new setDestination.
    door->setActive(false);
    f.step(kDt);
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    EXPECT_TRUE(runUntilArrived(a));
    EXPECT_LT(flatDistance(a->transform().position(), yard::kEastRoom), 1e-3f);
}

TEST_F(AgentTest, AgentsAdvanceInCreationOrderAndReproduce) {
    // Builds a whole new world per call, so the two runs share nothing but the code; anything left
    // to chance, such as iteration order, could make them differ.
    auto run = [](std::vector<Vec3>& out) {
        testing_support::Fixture g;
        std::vector<NavMeshAgent*> agents;
        g.build([&](engine::Context& ctx) {
            testing_support::buildBoxes(ctx, testing_support::navigationYard());
            for (int i = 0; i < 3; ++i) {
                engine::Object* o = ctx.create("Agent" + std::to_string(i));
                o->transform().setPosition({-12.0f + 2 * i, 0, -6});
                agents.push_back(o->add<NavMeshAgent>());
            }
        });
        // Goals at z = 6, 3 and 0. The unsigned product turns into a float before the subtraction,
        // so nothing wraps around.
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->setDestination({12, 0, 6.0f - 3 * i});
        g.runFor(3, kDt);
        for (auto* a : agents) out.push_back(a->transform().position());
        return g.ctx().stateHash();
    };
    std::vector<Vec3> first, second;
    EXPECT_EQ(run(first), run(second));
    // Exact equality, not closeness: a tiny difference here would grow over a longer run.
    EXPECT_EQ(first, second);
}

}  // namespace
