// The older patrol component driving the killer's agent on the arena: its route in order with a wait at each
// point, a missing point skipped, the shared door toggled from where the killer stands and closed behind him,
// and the hand-over to a switched-on ChaseAI and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "game/killer/PatrolAI.h"
#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

using game::Door;
using game::PatrolAI;

// An arena with one PatrolAI on its killer. The setup callback inside build adds the component, so
// patrol is null until build has returned and nothing may read it before then.
struct PatrolRun {
    Arena arena;
    PatrolAI* patrol = nullptr;

    /// The killer with PatrolAI on the given route; with withAI the killer's ChaseAI stands beside it, switched
    /// off as the intro leaves it.
    void build(Vec3 killerAt, std::vector<Vec3> route, bool withAI = false, float doorCloseChance = 0.7f,
               std::vector<Vec3> aiPatrol = {}) {
        ArenaOptions o;
        o.patrol = std::move(aiPatrol);
        o.killerAt = killerAt;
        o.killerYaw = 90;
        // More than 10 m from every route point used below; the nearest, (-10, 0, 8), is about
        // 10.8 m away.
        o.playerAt = {-19, 0, 14};
        o.withAI = withAI;
        o.aiOff = withAI;
        arena.build(o, [&](engine::Context& ctx, Arena& a) {
            patrol = a.killer->add<PatrolAI>();
            // Each point becomes an object of its own and the component holds references to them.
            // An index in patrolPoints therefore equals the index in route, and destroying one of
            // the objects empties its entry without shifting the later ones.
            for (size_t i = 0; i < route.size(); ++i) {
                engine::Object* p = ctx.create("Route" + std::to_string(i));
                p->transform().setPosition(route[i]);
                patrol->patrolPoints.push_back(p->ref());
            }
            patrol->doorMask = ctx.system<engine::Physics>().mask({"Doors"});
            // With 1 the decision to close the door is certain. At the default 0.7 it is left to
            // chance, so a test that expects the door closed behind him has to pass 1.
            patrol->doorCloseChance = doorCloseChance;
        });
    }
    bool remembersDoor() const {
        const auto& doors = patrol->GetRecentDoors();
        return std::any_of(doors.begin(), doors.end(), [&](const engine::Ref<Door>& d) { return d.get() == arena.door; });
    }
};

// One wait at a route point. A wait still running when the recording stops keeps ended at -1, so
// its length comes out negative and fails a check on the duration.
struct Stop {
    int index;
    Vec3 at;
    double began;
    double ended = -1;
};

/// Runs for the given time and records each wait at a route point.
std::vector<Stop> recordStops(PatrolRun& run, double seconds) {
    std::vector<Stop> stops;
    bool waiting = false;
    run.arena.stepUntil(
        [&] {
            // Compares this step with the one before to find where a wait begins and ends. Both
            // times are read after the step that showed the change, so each is exact to about a
            // frame. The variable waiting turns true in the same step that pushes a stop, so
            // back() has an element whenever a wait ends.
            const bool now = run.patrol->IsWaitingAtWaypoint();
            if (now && !waiting) stops.push_back({run.patrol->CurrentPatrolIndex(), run.arena.killerAt(), run.arena.ctx().time()});
            if (!now && waiting) stops.back().ended = run.arena.ctx().time();
            waiting = now;
            // Never satisfied, so that stepUntil runs its full time; the condition serves as a
            // hook called at each step.
            return false;
        },
        seconds);
    return stops;
}

TEST(PatrolAITest, WalksItsRouteInOrderAndWaitsBrieflyAtEachPoint) {
    PatrolRun run;
    const std::vector<Vec3> route{{-10, 0, -10}, {-10, 0, 8}, {2, 0, 8}};
    run.build({-6, 0, -12}, route);
    const std::vector<Stop> stops = recordStops(run, 20);
    ASSERT_GE(stops.size(), 4u);
    // Four stops on a route of three: the fourth has i % 3 = 0 and shows that the route starts
    // again at its first point.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(stops[i].index, static_cast<int>(i % 3)) << "stop " << i;
        EXPECT_LT(Vec3::distance(stops[i].at, route[i % 3]), 1.3f) << "within the arrival distance of its point";
        EXPECT_NEAR(stops[i].ended - stops[i].began, 1.5, 0.05) << "the wait at a point";
    }
    EXPECT_EQ(run.arena.ctx().log().count(engine::LogLevel::Warning), 0);
}

TEST(PatrolAITest, AMissingPointOfTheRouteIsSkippedWithOneWarning) {
    PatrolRun run;
    run.build({-6, 0, -12}, {{-10, 0, -10}, {0, 0, 0}, {-10, 0, 8}});
    run.arena.ctx().destroy(run.patrol->patrolPoints[1].get());  // gone before the first frame
    const std::vector<Stop> stops = recordStops(run, 20);
    // Index 2 after index 0 shows that the emptied entry is passed over but keeps its place in the
    // list; a list closed up around the gap would report 1 here.
    ASSERT_GE(stops.size(), 3u);
    EXPECT_EQ(stops[0].index, 0);
    EXPECT_EQ(stops[1].index, 2);
    EXPECT_EQ(stops[2].index, 0);
    EXPECT_EQ(run.arena.ctx().log().count(engine::LogLevel::Warning, "PatrolAI: a patrol point of the route is missing; the killer skips it"), 1);
}

TEST(PatrolAITest, TogglesTheDoorFromWhereTheKillerStandsAndClosesItBehindHim) {
    PatrolRun run;
    // Within 3 m of the door when he opens it: farther, the closing decision would come before he is through.
    run.build({5.5f, 0, -1.5f}, {{16, 0, -2}, {16, 0, -12}}, false, 1.0f);
    // Taken before the first step, so that the check at the opening shows any movement towards the
    // door.
    const Vec3 start = run.arena.killerAt();
    run.arena.step();
    ASSERT_TRUE(run.patrol->IsHandlingDoor()) << "the door is within 10 m";
    EXPECT_TRUE(run.remembersDoor());
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.arena.door->IsOpen(); }, 1));
    // Accepts from 0.3 s up to four frames later, which leaves room for the steps that find the
    // door and react to the end of the pause.
    EXPECT_NEAR(run.arena.ctx().time(), 0.3 + 2 * kFrame, 2 * kFrame) << "after the pause before opening";
    EXPECT_LT(Vec3::distance(run.arena.killerAt(), start), 0.1f) << "the approach point is set, not walked to";
    ASSERT_TRUE(run.arena.stepUntil([&] { return !run.patrol->IsHandlingDoor(); }, 4));
    // The memory time is measured from the end of the door handling, not from the opening. The
    // closing has to happen within that time too: if it came later, the memory would already be
    // empty and the time read below would be too long.
    const double doorDone = run.arena.ctx().time();
    ASSERT_TRUE(run.arena.stepUntil([&] { return !run.arena.door->IsOpen(); }, 6)) << "closed behind him once he is 3 m past it";
    EXPECT_GT(run.arena.killerAt().x, kDoorway.x + 3);
    ASSERT_TRUE(run.arena.stepUntil([&] { return !run.remembersDoor(); }, 6));
    EXPECT_NEAR(run.arena.ctx().time() - doorDone, PatrolAI::kDoorMemoryTime, 0.05);
    EXPECT_TRUE(run.patrol->DoorsBeingClosed().empty());
}

TEST(PatrolAITest, ADoorThePlayerOpensDuringThePauseIsClosedAgainByTheKillersToggle) {
    PatrolRun run;
    run.build({1, 0, -2}, {{16, 0, -2}});
    run.arena.step();
    ASSERT_TRUE(run.patrol->IsHandlingDoor());
    run.arena.door->PlayAnimationDoor(Door::DoorOpener::Player);
    // The door has to come to rest first, so that the next animation seen is the killer's toggle
    // and not the rest of the player's opening.
    ASSERT_TRUE(run.arena.stepUntil([&] { return !run.arena.door->IsAnimating(); }, 2));
    ASSERT_TRUE(run.arena.door->IsOpen());
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.arena.door->IsAnimating(); }, 1));
    // IsOpen already tells the new direction while the door is still swinging, so this can be
    // checked as soon as the animation starts.
    EXPECT_FALSE(run.arena.door->IsOpen()) << "the killer's toggle closes it";
}

TEST(PatrolAITest, LeavesTheAgentToASwitchedOnChaseAIAndGoesOnToTheNextPointWhenItIsSwitchedOff) {
    PatrolRun run;
    const std::vector<Vec3> route{{-10, 0, 8}, {-10, 0, -10}};
    // The ChaseAI gets a patrol point of its own, about 21 m from route[0], so the agent's
    // destination tells which of the two components is steering.
    run.build({-6, 0, -12}, route, true, 0.7f, {{2, 0, -10}});
    run.arena.runFor(0.3);
    ASSERT_EQ(run.patrol->CurrentPatrolIndex(), 0);
    EXPECT_TRUE(run.patrol->HasControl());
    run.arena.ai->setEnabled(true);
    run.arena.step();
    EXPECT_FALSE(run.patrol->HasControl());
    // Stored after the hand-over and compared 3 s later: the route must stand still while the
    // ChaseAI has the agent.
    const int headingFor = run.patrol->CurrentPatrolIndex();
    run.arena.runFor(3);
    EXPECT_GT(Vec3::distance(run.arena.agent->destination(), route[0]), 1) << "the ChaseAI's destination, not the route's";
    EXPECT_EQ(run.patrol->CurrentPatrolIndex(), headingFor);

    run.arena.ai->setEnabled(false);
    run.arena.step();
    EXPECT_TRUE(run.patrol->HasControl());
    // He was heading for point 0 when he lost control and had not reached it; he goes on to 1
    // rather than trying 0 again.
    EXPECT_EQ(run.patrol->CurrentPatrolIndex(), 1) << "on to the point after the one it was heading for";
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.patrol->IsWaitingAtWaypoint(); }, 6));
    EXPECT_LT(Vec3::distance(run.arena.killerAt(), route[1]), 1.3f);
}

TEST(PatrolAITest, AHandOverDuringAWaitLeavesTheDoorMemoryToEmptyAndTheDoorSearchFree) {
    PatrolRun run;
    const Vec3 nearDoor{3, 0, -4};
    run.build({-2, 0, -10}, {nearDoor, {-10, 0, 8}}, true);
    const uint32_t doors = run.patrol->doorMask;
    // With an empty mask the door search finds nothing, so he reaches the point beside the door
    // and starts to wait there. Restoring the mask during the wait brings about both states at
    // once, waiting and handling a door, which the hand-over then has to clear together.
    run.patrol->doorMask = 0;
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.patrol->IsWaitingAtWaypoint(); }, 6));
    run.patrol->doorMask = doors;  // the door search finds the door during the wait
    run.arena.step();
    ASSERT_TRUE(run.patrol->IsHandlingDoor());
    ASSERT_TRUE(run.remembersDoor());

    run.arena.ai->setEnabled(true);
    run.arena.step();
    EXPECT_FALSE(run.patrol->IsWaitingAtWaypoint());
    EXPECT_FALSE(run.patrol->IsHandlingDoor()) << "the door search is not left suspended";
    EXPECT_TRUE(run.remembersDoor());
    // The ChaseAI has control for this whole time, so the memory must run out without the patrol
    // being in charge.
    run.arena.runFor(PatrolAI::kDoorMemoryTime + 0.1);
    EXPECT_FALSE(run.remembersDoor()) << "the door still leaves the memory after its 5 s";
}

}  // namespace
}  // namespace killer_test
