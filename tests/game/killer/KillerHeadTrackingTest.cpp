// The killer's head on the arena: turned toward the player while he chases, within its limits and without
// flipping from one side to the other when the player stands right behind; turned from its own rest pose,
// so the chase's first frame does not snap it; eased back when the chase ends.
#include <gtest/gtest.h>

#include <cmath>

#include "game/killer/KillerHeadTracking.h"
#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

using engine::Quat;
using game::KillerHeadTracking;

constexpr Vec3 kKillerAt{0, 0, -10};

struct HeadRun {
    Arena arena;
    engine::Object* head = nullptr;
    KillerHeadTracking* tracking = nullptr;

    /// The killer faces +x from kKillerAt; his head (on a neck, 1.7 m up) rests with restRotation.
    void build(Vec3 playerAt, Quat restRotation = Quat::identity()) {
        ArenaOptions o;
        o.killerAt = kKillerAt;
        o.killerYaw = 90;
        o.playerAt = playerAt;
        arena.build(o, [&](engine::Context& ctx, Arena& a) {
            engine::Object* neck = ctx.create("Neck", a.killer);
            neck->transform().setLocalPosition({0, 1.6f, 0});
            head = ctx.create("Head", neck);
            head->transform().setLocalPosition({0, 0.1f, 0});
            head->transform().setLocalRotation(restRotation);
            tracking = a.killer->add<KillerHeadTracking>();
            tracking->headBone = head->ref();
            engine::Object* eyes = ctx.create("PlayerEyes", a.player);
            eyes->transform().setLocalPosition({0, 1.7f, 0});
            tracking->playerTarget = eyes->ref();
            tracking->chaseAI = engine::Ref<game::ChaseAI>(a.ai);
        });
        // The killer stays where he is, facing +x: the test looks at the head alone.
        arena.agent->setUpdateRotation(false);
    }
    void hold() { arena.placeKiller(kKillerAt, 90); }
    /// Yaw and pitch of the head's turn from its rest pose, in the neck's frame, degrees.
    Vec3 turn() const {
        const Vec3 f = (tracking->DefaultHeadRotation().inverse() * head->transform().localRotation()) * Vec3::forward();
        return {std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.2958f, std::atan2(f.x, f.z) * 57.2958f, 0};
    }
};

struct TurnCase {
    const char* name;
    Vec3 playerOffset;  // from the killer, in the world (the killer faces +x)
    float yaw;
    float pitch;
};

TEST(KillerHeadTrackingTest, FollowsTheChasedPlayerWithinItsLimits) {
    const TurnCase cases[] = {
        {"ahead and to the left", {4, 0, 4}, -45, 0},
        {"straight ahead", {5, 0, 0}, 0, 0},
        {"far to the side", {0.5f, 0, -3}, 80, 0},
        {"right behind", {-3, 0, 0}, 80, 0},
        {"far above", {3, 5, 0}, 0, -30},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadRun run;
        run.build(kKillerAt + c.playerOffset);
        int sideFlips = 0;
        float lastYaw = 0;
        for (int frame = 0; frame < 90; ++frame) {
            run.hold();
            run.arena.step();
            const float yaw = run.turn().y;
            if (frame > 30 && std::fabs(yaw) > 60 && yaw * lastYaw < 0) ++sideFlips;
            lastYaw = yaw;
        }
        ASSERT_TRUE(run.arena.ai->IsChasing());
        const Vec3 turn = run.turn();
        if (std::fabs(c.yaw) == 80)
            EXPECT_NEAR(std::fabs(turn.y), 80, 1) << "to one side, and no further";
        else
            EXPECT_NEAR(turn.y, c.yaw, 2);
        EXPECT_NEAR(turn.x, c.pitch, 2);
        EXPECT_EQ(sideFlips, 0) << "the head keeps its side";
    }
}

TEST(KillerHeadTrackingTest, TurnsFromItsRestPoseSoTheChaseDoesNotSnapIt) {
    HeadRun run;
    const Quat rest = Quat::euler(0, 0, 15);  // the bone rests rolled
    run.build(kKillerAt + Vec3{5, 0, 0}, rest);
    float largestJump = 0;
    Quat last = run.head->transform().localRotation();
    for (int frame = 0; frame < 60; ++frame) {
        run.hold();
        run.arena.step();
        const Quat now = run.head->transform().localRotation();
        largestJump = std::max(largestJump, Quat::angle(last, now));
        last = now;
    }
    ASSERT_TRUE(run.arena.ai->IsChasing());
    EXPECT_LT(Quat::angle(run.head->transform().localRotation(), rest), 1) << "the player is straight ahead: the rest pose";
    EXPECT_LT(largestJump, 1);
}

TEST(KillerHeadTrackingTest, EasesBackToItsRestPoseWhenTheChaseEnds) {
    HeadRun run;
    run.build(kKillerAt + Vec3{0.5f, 0, -3});
    for (int frame = 0; frame < 60; ++frame) {
        run.hold();
        run.arena.step();
    }
    ASSERT_TRUE(run.arena.ai->IsChasing());
    const float turned = Quat::angle(run.head->transform().localRotation(), Quat::identity());
    ASSERT_GT(turned, 70);
    run.arena.placePlayer({-19, 0, 14});
    run.arena.ai->ResetForNewDay();
    run.hold();
    run.arena.runFor(0.25);
    ASSERT_FALSE(run.arena.ai->IsChasing());
    const float after = Quat::angle(run.head->transform().localRotation(), Quat::identity());
    EXPECT_LT(after, turned * 0.7f) << "on its way back";
    EXPECT_GT(after, 1) << "eased, not snapped";
    run.arena.runFor(3);
    EXPECT_LT(Quat::angle(run.head->transform().localRotation(), Quat::identity()), 0.5f);
}

TEST(KillerHeadTrackingTest, LeavesTheHeadToTheFallWhileTheKillerIsDownAndTurnsItAgainOnceHeIsUp) {
    HeadRun run;
    run.build(kKillerAt + Vec3{0.5f, 0, -3});
    for (int frame = 0; frame < 30; ++frame) {
        run.hold();
        run.arena.step();
    }
    ASSERT_TRUE(run.arena.ai->IsChasing());
    // Taken down in the chase: the fall tips the head, and nothing turns it back toward the player.
    run.arena.ai->SetKillerDown(true, false);
    const Quat fallen = Quat::euler(70, 10, 40);
    for (int frame = 0; frame < 30; ++frame) {
        run.head->transform().setLocalRotation(fallen);
        run.arena.step();
        EXPECT_LT(Quat::angle(run.head->transform().localRotation(), fallen), 0.01f) << "frame " << frame;
    }
    // Up again, the figure stood up in its rest pose: the chase turns the head once more.
    run.arena.ai->SetKillerDown(false, false);
    run.head->transform().setLocalRotation(Quat::identity());
    for (int frame = 0; frame < 60; ++frame) {
        run.hold();
        run.arena.step();
    }
    ASSERT_TRUE(run.arena.ai->IsChasing());
    EXPECT_NEAR(std::fabs(run.turn().y), 80, 1);
}

}  // namespace
}  // namespace killer_test
