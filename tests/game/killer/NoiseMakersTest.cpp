// Creaking boards and thrown props on two floors: a ground floor (top y = 0) and an upper floor (top y = 3)
// over its west half, each with its own walkable area. A board sends the killer to the nearest walkable point
// near it, a prop to a walkable point on the floor it landed on; both keep their cooldowns, and a prop makes
// at most two noises per throw, none in its first 3 s and none against the player.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/FloorCreakTrigger.h"
#include "game/killer/ImpactSound.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

namespace {

using engine::Vec3;
using game::ChaseAI;
using game::FloorCreakTrigger;
using game::ImpactSound;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kUpperTop = 3.0f;
/// Boards: one on each floor, and one high above everything, out of the mesh's reach.
const Vec3 kUpperBoard{-10, kUpperTop + 0.5f, 0};
const Vec3 kGroundBoard{10, 0.5f, 0};
const Vec3 kSkyBoard{10, 30, 10};
const Vec3 kPlayerAway{15, 0, -15};

struct TwoFloors {
    testing_support::Fixture f;
    ChaseAI* ai = nullptr;
    engine::Object* player = nullptr;
    FloorCreakTrigger* upperBoard = nullptr;
    FloorCreakTrigger* groundBoard = nullptr;
    FloorCreakTrigger* skyBoard = nullptr;
    engine::Object* prop = nullptr;
    ImpactSound* noise = nullptr;

    engine::Context& ctx() { return f.ctx(); }

    void build(bool withKiller = true, bool propWithClip = true) {
        f.build([&](engine::Context& ctx) {
            testing_support::buildBoxes(ctx, {{"Ground", {0, -0.5f, 0}, {40, 1, 40}},
                                              {"UpperFloor", {-10, kUpperTop - 0.15f, 0}, {16, 0.3f, 16}}});
            player = ctx.create("Player");
            player->setTag("Player");
            player->transform().setPosition(kPlayerAway);
            auto* capsule = player->add<engine::CharacterController>();
            capsule->setHeight(1.8f);
            capsule->setRadius(0.35f);
            capsule->setCenter({0, 0.9f, 0});
            upperBoard = board(ctx, "UpperBoard", kUpperBoard);
            groundBoard = board(ctx, "GroundBoard", kGroundBoard);
            skyBoard = board(ctx, "SkyBoard", kSkyBoard);
            // A landing pad tagged like the player, for the prop that must not sound on him.
            testing_support::makeBox(ctx, "PlayerPad", {5, 0.05f, -10}, {2, 0.1f, 2})->setTag("Player");

            prop = testing_support::makeDynamicBox(ctx, "Bottle", {-12, kUpperTop + 0.15f, 4}, {0.3f, 0.3f, 0.3f}, 0.5f);
            if (propWithClip) prop->add<engine::AudioSource>()->setPlayOnCreate(false);
            noise = prop->add<ImpactSound>();
            if (propWithClip) noise->impactClip = engine::AudioClip::make("BottleHit", 0.3f);
            noise->debugMode = true;

            if (withKiller) {
                engine::Object* killer = ctx.create("Killer");
                killer->transform().setPosition({15, 0, 15});
                auto* agent = killer->add<engine::NavMeshAgent>();
                ai = killer->add<ChaseAI>();
                ai->player = player->ref();
                ai->agent = engine::Ref<engine::NavMeshAgent>(agent);
            }
        });
        f.step(kFrame);
    }

    FloorCreakTrigger* board(engine::Context& ctx, const char* name, Vec3 at) {
        engine::Object* o = testing_support::makeTriggerBox(ctx, name, at, {1.2f, 1, 1.2f});
        auto* creak = o->add<FloorCreakTrigger>();
        creak->creakSound = engine::AudioClip::make("Creak", 0.4f);
        creak->debugMode = true;
        return creak;
    }

    /// The player stands on the board (a teleport: the volume hears him enter at the next step).
    void stepOn(const FloorCreakTrigger* b) {
        const Vec3 at = b->transform().position();
        player->transform().setPosition({at.x, at.y - 0.5f, at.z});
        f.steps(3, kFrame);
    }
    void stepOff() {
        player->transform().setPosition(kPlayerAway);
        f.steps(3, kFrame);
    }
    size_t creaks(const FloorCreakTrigger* b) const { return b->Source()->oneShotsPlayed().size(); }

    /// The prop let go at rest from this point; frames run until it has landed and settled.
    void drop(Vec3 from) {
        engine::RigidBody* body = prop->get<engine::RigidBody>();
        prop->transform().setPositionAndRotation(from, engine::Quat::identity());
        body->setVelocity(Vec3::zero());
        body->setAngularVelocity(Vec3::zero());
        f.steps(60, kFrame);
    }
    /// Picked up (held items are kinematic) and let go again: a new throw.
    void pickUpAndLetGo() {
        engine::RigidBody* body = prop->get<engine::RigidBody>();
        body->setKinematic(true);
        f.step(kFrame);
        body->setKinematic(false);
        f.step(kFrame);
    }
    /// The killer forgets the alert he answers, so that the next one shows.
    void quietKiller() { ai->StopAllActivities(); }
};

TEST(FloorCreakTriggerTest, ABoardCreaksAndSendsTheKillerToTheWalkablePointNearItOnItsOwnFloor) {
    TwoFloors s;
    s.build();
    s.stepOn(s.upperBoard);
    EXPECT_EQ(s.creaks(s.upperBoard), 1u);
    ASSERT_TRUE(s.ai->IsInvestigatingSound());
    const Vec3 upper = s.ai->SoundInvestigationTarget();
    EXPECT_NEAR(upper.y, kUpperTop, 0.2f) << "the upper floor under the board, not the ground floor";
    EXPECT_LT(Vec3(upper.x - kUpperBoard.x, 0, upper.z - kUpperBoard.z).length(), 0.3f);
    EXPECT_EQ(s.upperBoard->Source()->volume(), 1.0f);

    s.stepOff();
    s.quietKiller();
    s.stepOn(s.groundBoard);
    ASSERT_TRUE(s.ai->IsInvestigatingSound());
    EXPECT_NEAR(s.ai->SoundInvestigationTarget().y, 0, 0.2f);

    // Far from every walkable point the alert goes to the board itself, with a warning.
    s.stepOff();
    s.quietKiller();
    s.stepOn(s.skyBoard);
    ASSERT_TRUE(s.ai->IsInvestigatingSound());
    EXPECT_EQ(s.ai->SoundInvestigationTarget(), kSkyBoard);
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Warning,
                           "[FloorCreakTrigger] No walkable point within 10 m of (10.00, 30.00, 10.00): the killer goes to the board"))
        << s.f.logText();
}

TEST(FloorCreakTriggerTest, ABoardSteppedOnTwiceWithinItsCooldownCreaksAndAlertsOnce) {
    TwoFloors s;
    s.build();
    s.stepOn(s.groundBoard);
    s.stepOff();
    s.quietKiller();
    s.f.runFor(0.5, kFrame);
    s.stepOn(s.groundBoard);
    EXPECT_EQ(s.creaks(s.groundBoard), 1u);
    EXPECT_FALSE(s.ai->IsInvestigatingSound()) << "within 1.5 s of the first creak";

    s.stepOff();
    s.f.runFor(1.0, kFrame);
    s.stepOn(s.groundBoard);
    EXPECT_EQ(s.creaks(s.groundBoard), 2u);
    EXPECT_TRUE(s.ai->IsInvestigatingSound());
}

TEST(FloorCreakTriggerTest, WithoutAKillerABoardOnlyCreaks) {
    TwoFloors s;
    s.build(false);
    s.stepOn(s.groundBoard);
    EXPECT_EQ(s.creaks(s.groundBoard), 1u);
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Warning, "[FloorCreakTrigger] killerAI este null, killer-ul nu a fost alertat!"));
}

TEST(ImpactSoundTest, AFlatLandingAfterTheStartupMuteSoundsAndSendsTheKillerToTheFloorItLandedOn) {
    TwoFloors s;
    s.build();
    s.f.runFor(3.0, kFrame);
    // Dropped flat from 1.5 m onto the upper floor: it meets the floor at about 5 m/s and stops dead.
    s.drop({-12, kUpperTop + 1.5f, 4});
    EXPECT_EQ(s.noise->ImpactSoundCount(), 1);
    EXPECT_EQ(s.noise->Source()->oneShotsPlayed().size(), 1u);
    ASSERT_TRUE(s.ai->IsInvestigatingSound());
    const Vec3 alert = s.ai->SoundInvestigationTarget();
    EXPECT_NEAR(alert.y, kUpperTop, 0.2f) << "the floor it landed on, not the one below";
    EXPECT_LT(Vec3(alert.x + 12, 0, alert.z - 4).length(), 0.5f);
}

TEST(ImpactSoundTest, ThePropIsSilentInItsFirstThreeSecondsAndThoseContactsDoNotUseUpItsNoises) {
    TwoFloors s;
    s.build();
    s.drop({-12, kUpperTop + 1.5f, 4});
    EXPECT_EQ(s.noise->ImpactSoundCount(), 0);
    EXPECT_EQ(s.noise->GetRemainingSounds(), 2);
    EXPECT_FALSE(s.ai->IsInvestigatingSound());
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[ImpactSound] Bottle startup mute activ - AI nu a fost alertat."));
    s.f.runFor(2.5, kFrame);
    s.drop({-12, kUpperTop + 1.5f, 4});
    EXPECT_EQ(s.noise->ImpactSoundCount(), 1);
    EXPECT_TRUE(s.ai->IsInvestigatingSound());
}

TEST(ImpactSoundTest, APropWithoutAClipAlertsAtMostTwicePerThrowAtLeastItsCooldownApart) {
    TwoFloors s;
    s.build(true, false);
    s.f.runFor(3.0, kFrame);
    int alerts = 0;
    auto dropAndCount = [&](Vec3 from) {
        s.quietKiller();
        s.drop(from);
        if (s.ai->IsInvestigatingSound()) ++alerts;
    };
    dropAndCount({-12, kUpperTop + 1.5f, 4});
    dropAndCount({-12, kUpperTop + 1.5f, 4});
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(s.noise->GetRemainingSounds(), 0);
    dropAndCount({-12, kUpperTop + 1.5f, 4});
    EXPECT_EQ(alerts, 2) << "a third landing of the same throw is silent";

    // Picked up, it is a new throw; two landings 0.3 s apart make one noise.
    s.pickUpAndLetGo();
    EXPECT_EQ(s.noise->GetRemainingSounds(), 2);
    s.quietKiller();
    engine::RigidBody* body = s.prop->get<engine::RigidBody>();
    s.prop->transform().setPositionAndRotation({-12, kUpperTop + 0.6f, 4}, engine::Quat::identity());
    body->setVelocity(Vec3::zero());
    ASSERT_TRUE(s.f.stepUntil([&] { return s.noise->ImpactSoundCount() == 1; }, 60, kFrame));
    s.f.step(kFrame);
    s.prop->transform().setPositionAndRotation({-12, kUpperTop + 0.6f, 4}, engine::Quat::identity());
    body->setVelocity(Vec3::zero());
    s.f.runFor(0.3, kFrame);
    EXPECT_EQ(s.noise->ImpactSoundCount(), 1) << "the second landing came within the 0.5 s cooldown";
    EXPECT_FALSE(s.noise->CanMakeSound());
}

TEST(ImpactSoundTest, LandingOnThePlayerNeverMakesANoise) {
    TwoFloors s;
    s.build();
    s.f.runFor(3.0, kFrame);
    s.drop({5, 1.5f, -10});
    EXPECT_EQ(s.noise->ImpactSoundCount(), 0);
    EXPECT_FALSE(s.ai->IsInvestigatingSound());
}

TEST(ImpactSoundTest, AContactInTheAirFarAboveTheGroundFindsTheNearestWalkablePointAtItsOwnHeight) {
    TwoFloors s;
    s.build();
    // 3.2 m above the ground floor and level with the upper floor's east edge 12 m away: the ground below is
    // another floor, so the rings find the upper floor.
    const Vec3 found = s.noise->SameFloorWalkablePoint({10, 3.2f, 0});
    EXPECT_NEAR(found.y, kUpperTop, 0.2f);
    EXPECT_GT(found.x, -3.0f);
    EXPECT_LT(found.x, -2.0f);
    // Nothing on any floor within reach of a point high in the sky: the point itself.
    EXPECT_EQ(s.noise->SameFloorWalkablePoint({0, 80, 0}), (Vec3{0, 80, 0}));
}

}  // namespace
