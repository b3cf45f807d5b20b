// The killer's takedown and timed respawn on real frames: the strike scene's killer with his AI, a patrol
// route, a death animation, a figure of ragdoll bones (a body and a head with bodies, a hit volume without
// one) and the takedown message.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/flow/DifficultyManager.h"
#include "game/killer/KillerHealth.h"
#include "tests/game/killer/StrikeScene.h"

namespace {

using engine::Vec3;
using game::DifficultyLevel;
using game::KillerHealth;
using strike_test::KillerScene;

/// Coarse frames keep the 90 s of an easy respawn cheap; every wait is in whole frames of it anyway.
constexpr double kStep = 0.05;
// Used for both the clip and its state in the controller, so the death state lasts exactly as long
// as its clip: 1 s, or 20 frames of kStep.
constexpr float kDeathClip = 1.0f;

// What a test needs to reach after build. The pointers own nothing and point into the fixture's
// scene, so the Fixture is declared first and must outlive this.
struct Takedown {
    KillerScene k;
    KillerHealth* health = nullptr;
    engine::Text* message = nullptr;
    engine::Object* body = nullptr;
    engine::Object* head = nullptr;
    engine::Object* hitVolume = nullptr;
    engine::Collider* main = nullptr;
    engine::AudioSource* deathAudio = nullptr;

    engine::RigidBody* bodyOf(engine::Object* bone) const { return bone->get<engine::RigidBody>(); }
    // The first renderer found under the killer stands for the whole figure. build gives each bone
    // one, so there is a renderer to find.
    bool shown() const { return k.killer->getInChildren<engine::Renderer>()->enabled(); }
    // Counts by clip name, so the string must stay the same as the one build gives to deathSound.
    int deathSounds() const { return strike_test::oneShots(deathAudio, "KillerDeath"); }
};

// Replaces the scene's own controller, so it has to carry the strike state as well: the strike
// tests play it on this machine. The death state does not loop, and its name is the one the tests
// look for after a takedown.
std::shared_ptr<const engine::AnimatorController> machineWithDeath() {
    auto c = std::make_shared<engine::AnimatorController>("Killer");
    c->addClip("Idle", 1).addClip("Slash", 1.2f).addClip("killer_death", kDeathClip);
    c->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
    c->addState({.name = game::KillerAttackSystem::kStrikeState, .clip = "Slash", .length = 1.2f});
    c->addState({.name = "killer_death", .clip = "killer_death", .length = kDeathClip});
    c->addFloat("Speed");
    c->setDefaultState("Idle");
    return c;
}

// Start position, patrol and last-moment changes for one test. The settings callback runs after
// build has filled in the label and the sound, so it can take either away again.
struct TakedownOptions {
    Vec3 killerAt = strike_test::kFar;
    bool patrol = true;
    std::function<void(KillerHealth&)> settings = {};
};

Takedown build(testing_support::Fixture& f, TakedownOptions o = {}) {
    Takedown t;
    // t.k receives its value only when buildKillerScene returns. Inside this callback the scene
    // must therefore be reached through k, while the pointers stored in t's other members stay
    // valid afterwards.
    t.k = strike_test::buildKillerScene(f, {.withAI = true, .killerAt = o.killerAt}, [&](engine::Context& ctx, KillerScene& k) {
        k.machine->setController(machineWithDeath());
        t.main = k.killer->add<engine::CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f);
        t.main->setNavigationOptOut(true);
        // A ragdoll bone has a collider and a body on the same object. The body starts kinematic,
        // so the bone stays where it is posed until the ragdoll lets it go. Both bones hang
        // directly under the killer with no joint between them, so each falls on its own.
        auto bone = [&](const char* name, Vec3 at, Vec3 size) {
            engine::Object* b = ctx.create(name, k.killer);
            b->transform().setLocalPosition(at);
            b->add<engine::BoxCollider>(Vec3::zero(), size);
            b->add<engine::RigidBody>()->setKinematic(true);
            b->add<engine::Renderer>();
            return b;
        };
        t.body = bone("Body", {0, 1.1f, 0}, {0.5f, 0.9f, 0.3f});
        t.head = bone("Head", {0, 1.8f, 0}, {0.3f, 0.3f, 0.3f});
        // A hit volume under the figure without a body of its own: no bone, so never switched by the ragdoll.
        t.hitVolume = ctx.create("HitVolume", t.body);
        t.hitVolume->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.6f, 1, 0.4f})->setTrigger(true);
        // He does not notice the player at the far end of the floor, so he patrols.
        k.ai->viewDistance = 3;
        k.ai->guaranteedSeeDistance = k.ai->closeSeeDistance = 1;
        k.ai->proximityDetectionRadius = k.ai->aggressiveDistanceThreshold = 2;
        // The respawn test builds its distance limit on this speed: at 3 m/s one frame of kStep
        // covers 0.15 m. Change both together.
        k.ai->patrolSpeed = 3;
        if (o.patrol)
            for (Vec3 p : {Vec3{-10, 0, 12}, Vec3{10, 0, 12}}) {
                engine::Object* point = ctx.create("Patrol");
                point->transform().setPosition(p);
                k.ai->patrolPoints.push_back(point->ref());
            }
        // Nothing here hides the label, so a test that finds it inactive before the fall is seeing
        // the work of KillerHealth.
        t.message = ctx.create("KillerMessage", &k.s.mainCanvas->object())->add<engine::Text>();
        t.health = k.killer->add<KillerHealth>();
        t.health->incapacitatedMessageText = engine::Ref<engine::Text>(t.message);
        t.health->deathSound = engine::AudioClip::make("KillerDeath", 1);
        if (o.settings) o.settings(*t.health);
    });
    // No audio source is assigned above, so the component's own reference is read once the whole
    // scene has been built.
    t.deathAudio = t.health->audioSource.get();
    return t;
}

// The tests that depend on a level call this before build, so the manager is in the scene before
// the killer's components are.
void setDifficulty(testing_support::Fixture& f, DifficultyLevel level) {
    f.ctx().create("DifficultyManager")->add<game::DifficultyManager>()->SetDifficulty(level);
}

// ---- the timeline of a takedown ----

TEST(KillerTakedown, EachDifficultyLiesVisibleThenHidesForItsRestAndRespawnsAtTheStartPoseAndPatrols) {
    struct Case {
        DifficultyLevel level;
        float sceneTime;  ///< the scene's respawn time for this difficulty, 0 keeping the default
        float respawn;
        const char* message;
    };
    const Case cases[] = {
        {DifficultyLevel::Easy, 0, 90, "Hollowmaw is incapacitated for 1 minute 30 seconds"},
        {DifficultyLevel::Normal, 0, 60, "Hollowmaw is incapacitated for 1 minute"},
        {DifficultyLevel::Hard, 0, 30, "Hollowmaw is incapacitated for 30 seconds"},
        {DifficultyLevel::Expert, 0, 15, "Hollowmaw is incapacitated for 15 seconds"},
        // A scene's own time is honoured; the message still names the default.
        {DifficultyLevel::Hard, 20, 20, "Hollowmaw is incapacitated for 30 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::enumName(c.level));
        // A new fixture for each row, so that the clock, the difficulty manager and the killer all
        // start afresh.
        testing_support::Fixture f;
        setDifficulty(f, c.level);
        Takedown t = build(f, {.killerAt = strike_test::kFar, .patrol = true, .settings = [&](KillerHealth& h) {
                                   // The time goes to the Hard field whatever the row's level is,
                                   // so a non-zero sceneTime belongs only in a Hard row.
                                   if (c.sceneTime > 0) h.hardRespawnTime = c.sceneTime;
                               }});
        // A second of patrol takes him away from his start, so finding him there after the respawn
        // shows that he was put back.
        f.runFor(1, kStep);
        ASSERT_TRUE(t.k.ai->IsPatrolling());
        const Vec3 start = strike_test::kFar;

        // No frame runs between this call and the checks after it: the flags, the collider and the
        // sound must all change within TakeDown itself.
        t.health->TakeDown();
        EXPECT_TRUE(t.health->IsIncapacitated());
        EXPECT_TRUE(t.health->IsDead());
        EXPECT_TRUE(t.k.ai->IsKillerDown());
        EXPECT_FALSE(t.k.ai->IsPatrolling());
        EXPECT_FALSE(t.main->enabled());
        EXPECT_EQ(t.deathSounds(), 1);
        EXPECT_FALSE(t.message->object().activeSelf()) << "the message waits for the fall";

        ASSERT_TRUE(f.stepUntil([&] { return t.health->IsRagdollActive(); }, 100, kStep));
        // The zero point for the times below. The waits begin about 0.1 s after it, so the message
        // goes at 3.1 s, the figure hides at 15.1 s and a Normal killer returns at 60.1 s. The
        // tolerance of two frames is 0.1 s.
        const double fell = f.ctx().time();
        ASSERT_TRUE(f.stepUntil([&] { return t.message->object().activeSelf(); }, 10, kStep));
        EXPECT_EQ(t.message->text(), c.message);
        EXPECT_TRUE(f.stepUntil([&] { return !t.message->object().activeSelf(); }, 100, kStep));
        EXPECT_NEAR(f.ctx().time() - fell, 0.1 + 3, 2 * kStep) << "the message stays 3 s";

        ASSERT_TRUE(f.stepUntil([&] { return t.health->IsWaitingRespawn(); }, 2000, kStep));
        EXPECT_NEAR(f.ctx().time() - fell, 0.1 + 15, 2 * kStep) << "15 s visible";
        EXPECT_FALSE(t.shown());
        EXPECT_FALSE(t.body->get<engine::Collider>()->enabled());
        EXPECT_TRUE(t.k.ai->IsKillerDown());
        const uint64_t hiddenFrame = f.ctx().frameCount();

        ASSERT_TRUE(f.stepUntil([&] { return !t.health->IsIncapacitated(); }, 3000, kStep));
        // The 15 s he lies visible count toward the respawn time. Expert's 15 s leave nothing to
        // hide for, hence the single frame; Hard with a scene time of 20 s leaves 5 s, and Easy
        // leaves 75 s.
        if (c.respawn <= 15) {
            EXPECT_EQ(f.ctx().frameCount(), hiddenFrame + 1) << "hidden for one frame";
        } else {
            EXPECT_NEAR(f.ctx().time() - fell, 0.1 + c.respawn, 2 * kStep);
        }
        EXPECT_FALSE(t.health->IsWaitingRespawn());
        EXPECT_FALSE(t.health->IsDead());
        EXPECT_FALSE(t.k.ai->IsKillerDown());
        EXPECT_TRUE(t.shown());
        EXPECT_TRUE(t.main->enabled());
        EXPECT_FALSE(t.body->get<engine::Collider>()->enabled()) << "the bones' colliders are off again";
        EXPECT_TRUE(t.bodyOf(t.body)->isKinematic());
        // Posed at the start, facing the player's start (yaw 180); in the same frame his patrol takes its
        // first step (at most 3 m/s) and turn (at most 300 degrees per second).
        EXPECT_LT(Vec3::distance(t.k.killer->transform().position(), start), 3 * kStep + 1e-3);
        // One frame of turning is 300 * 0.05 = 15 degrees, so a yaw from 164.9 to 195.1 passes.
        // Around 180 the angle does not wrap, so a plain difference is enough.
        EXPECT_NEAR(t.k.killer->transform().eulerAngles().y, 180, 300 * kStep + 0.1);
        // Compared exactly: the bone has to return to the local position build gave it, not merely
        // near it, after the physics has moved it.
        EXPECT_EQ(t.body->transform().localPosition(), Vec3(0, 1.1f, 0));
        EXPECT_TRUE(t.k.ai->canInvestigateSounds);

        f.runFor(1, kStep);
        EXPECT_TRUE(t.k.ai->IsPatrolling());
        EXPECT_GT(Vec3::distance(t.k.killer->transform().position(), start), 0.5f) << "he walks his patrol again";
    }
}

TEST(KillerTakedown, TheRagdollHoldsTheAnimatedPoseForItsPhysicsStepsThenFallsAndLeavesOtherCollidersAlone) {
    testing_support::Fixture f;
    Takedown t = build(f);
    f.runFor(0.2, kStep);
    EXPECT_FALSE(t.body->get<engine::Collider>()->enabled()) << "the bones' colliders are off while he stands";
    EXPECT_TRUE(t.hitVolume->get<engine::Collider>()->enabled()) << "a collider on no bone is no ragdoll collider";
    EXPECT_TRUE(t.main->enabled());

    t.health->TakeDown();
    // The machine enters the requested state when it next updates, so one frame is needed before
    // isInState can see it.
    f.step(kStep);
    EXPECT_TRUE(t.k.machine->isInState("killer_death"));
    // The death clip less the activation delay, on 1/60 s frames so the physics steps can be counted.
    ASSERT_TRUE(f.stepUntil([&] { return t.body->get<engine::Collider>()->enabled(); }, 200, 1.0 / 60));
    // The colliders come on first, while the bodies are still kinematic. The bones are released
    // only after some physics steps in that pose.
    EXPECT_TRUE(t.bodyOf(t.body)->isKinematic()) << "held in the animated pose";
    EXPECT_FALSE(t.k.machine->enabled());
    EXPECT_FALSE(t.main->enabled());
    const Vec3 held = t.head->transform().position();
    int frames = 0;
    // The cap of 20 frames makes a body that is never released fail the next check instead of
    // looping forever. The limit of 4 frames further down is about 0.067 s.
    while (t.bodyOf(t.head)->isKinematic() && frames < 20) {
        f.step(1.0 / 60);
        ++frames;
    }
    EXPECT_FALSE(t.bodyOf(t.head)->isKinematic());
    EXPECT_LE(frames, 4) << "three physics steps";
    // Read in the very frame of the release, so the head must not have moved at all during the
    // hold.
    EXPECT_EQ(t.head->transform().position(), held);
    EXPECT_FALSE(t.bodyOf(t.head)->isKinematic());
    EXPECT_TRUE(t.bodyOf(t.head)->useGravity());
    EXPECT_FLOAT_EQ(t.bodyOf(t.head)->linearDamping(), 2);
    EXPECT_FLOAT_EQ(t.bodyOf(t.head)->angularDamping(), 5);
    f.runFor(2, 1.0 / 60);
    EXPECT_LT(t.head->transform().position().y, held.y - 0.3f) << "the bones fall";
    EXPECT_TRUE(t.hitVolume->get<engine::Collider>()->enabled());
}

TEST(KillerTakedown, ASecondShotWhileDownOrHiddenDoesNothing) {
    testing_support::Fixture f;
    // Normal keeps him hidden from about 15 s to 60 s after the fall, which leaves time for a shot
    // in that phase. On Expert he would be hidden for one frame only.
    setDifficulty(f, DifficultyLevel::Normal);
    Takedown t = build(f);
    f.step(kStep);
    t.health->TakeDown();
    ASSERT_TRUE(f.stepUntil([&] { return t.health->IsRagdollActive(); }, 100, kStep));
    // Long enough for the message to have gone (3.1 s) and short enough for him to be still lying
    // in view (until 15.1 s), so a message shown again would be noticed.
    f.runFor(4, kStep);
    ASSERT_FALSE(t.message->object().activeSelf());
    t.health->TakeDown();
    f.step(kStep);
    EXPECT_EQ(t.deathSounds(), 1);
    EXPECT_FALSE(t.message->object().activeSelf()) << "no new message";
    ASSERT_TRUE(f.stepUntil([&] { return t.health->IsWaitingRespawn(); }, 1000, kStep));
    t.health->TakeDown();
    f.step(kStep);
    EXPECT_EQ(t.deathSounds(), 1);
    EXPECT_FALSE(t.shown()) << "still hidden";
    EXPECT_FALSE(t.message->object().activeSelf());
}

// ---- the takedown and the strike ----

TEST(KillerTakedown, AHitDuringAStrikeCancelsItAndLeavesTheKillerStoppedWithoutAPatrol) {
    testing_support::Fixture f;
    Takedown t = build(f, {.killerAt = strike_test::kNear, .patrol = true, .settings = {}});
    ASSERT_TRUE(f.stepUntil([&] { return t.k.strike->IsAttacking(); }, 20, strike_test::kFrame));
    // A quarter of the way into the 1.2 s strike clip, so the takedown lands in mid-swing with the
    // player held.
    f.runFor(0.3, strike_test::kFrame);
    ASSERT_TRUE(t.k.strike->IsAttacking());
    ASSERT_TRUE(t.k.frozen());

    t.health->TakeDown();
    EXPECT_FALSE(t.k.strike->IsAttacking()) << "the strike is cancelled";
    EXPECT_FALSE(t.k.frozen()) << "the player is given back";
    EXPECT_FALSE(t.k.ai->IsPatrolling()) << "the cancel's reset does not restart his patrol";
    EXPECT_TRUE(t.k.agent->isStopped());
    EXPECT_FALSE(t.k.agent->hasPath());
    // No frame has run since TakeDown, so the death is still only requested. Both the cancelled
    // strike and the takedown ask the machine for a state, and the death must be the request that
    // remains.
    EXPECT_TRUE(t.k.machine->pendingState() == "killer_death") << "the cancel's idle does not replace the death";
    const Vec3 at = t.k.killer->transform().position();
    // The player is still as near as when the first strike began by itself, so every frame is
    // checked for a new strike or a restarted patrol.
    for (int i = 0; i < 60; ++i) {
        f.step(strike_test::kFrame);
        EXPECT_FALSE(t.k.strike->IsAttacking()) << "no strike while he is down";
        ASSERT_FALSE(t.k.ai->IsPatrolling());
    }
    EXPECT_LT(Vec3::distance(t.k.killer->transform().position(), at), 1e-3f);
}

TEST(KillerTakedown, APlayerDeathWhileHeIsDownLeavesHimDownUntilHisOwnRespawn) {
    testing_support::Fixture f;
    // Hard's 30 s must outlast the player's death sequence, since the checks after it expect him
    // to be still down.
    setDifficulty(f, DifficultyLevel::Hard);
    Takedown t = build(f);
    f.runFor(1, kStep);
    t.health->TakeDown();
    ASSERT_TRUE(f.stepUntil([&] { return t.health->IsRagdollActive(); }, 100, kStep));
    const double fell = f.ctx().time();

    t.k.strike->TriggerPitDeath();
    ASSERT_TRUE(f.stepUntil([&] { return !t.k.strike->IsAttacking(); }, 1000, kStep));
    EXPECT_TRUE(t.health->IsIncapacitated()) << "the death outcome does not raise him";
    EXPECT_TRUE(t.k.ai->IsKillerDown());
    // He had patrolled for a second before he was shot, so being this close to his start means he
    // was moved back while down. The position is reset, but the takedown goes on.
    EXPECT_LT(Vec3::distance(t.k.killer->transform().position(), strike_test::kFar), 0.15f);

    ASSERT_TRUE(f.stepUntil([&] { return !t.health->IsIncapacitated(); }, 2000, kStep));
    EXPECT_NEAR(f.ctx().time() - fell, 0.1 + 30, 2 * kStep) << "he comes back when his own sequence ends";
    f.runFor(1, kStep);
    EXPECT_TRUE(t.k.ai->IsPatrolling());
    EXPECT_GT(Vec3::distance(t.k.killer->transform().position(), strike_test::kFar), 0.5f);
}

TEST(KillerTakedown, TheRespawnKeepsATimelinePauseThatAnotherOwnerHolds) {
    testing_support::Fixture f;
    setDifficulty(f, DifficultyLevel::Expert);
    Takedown t = build(f);
    f.runFor(1, kStep);
    t.health->TakeDown();
    ASSERT_TRUE(f.stepUntil([&] { return t.health->IsRagdollActive(); }, 100, kStep));
    // The pause and the takedown are separate holds on the AI. The respawn ends its own hold and
    // must leave this one to whoever set it.
    t.k.ai->PauseAIForTimeline();  // a day's title begins while he lies
    ASSERT_TRUE(f.stepUntil([&] { return !t.health->IsIncapacitated(); }, 1000, kStep));
    EXPECT_TRUE(t.k.ai->IsTimelinePaused());
    EXPECT_TRUE(t.k.agent->isStopped());
    // Taken after the respawn, so it measures only what he does while paused and, further down,
    // how far he walks once resumed.
    const Vec3 at = t.k.killer->transform().position();
    f.runFor(1, kStep);
    EXPECT_LT(Vec3::distance(t.k.killer->transform().position(), at), 1e-3f) << "held by the pause";

    t.k.ai->ResumeAIFromTimeline();
    f.runFor(1, kStep);
    EXPECT_TRUE(t.k.ai->IsPatrolling());
    EXPECT_GT(Vec3::distance(t.k.killer->transform().position(), at), 0.5f);
}

TEST(KillerTakedown, WithoutAnAnimatorTheRagdollStartsAtOnceAndWithoutAMessageTheWaitsStayTheSame) {
    testing_support::Fixture f;
    setDifficulty(f, DifficultyLevel::Expert);
    Takedown t = build(f, {.killerAt = strike_test::kFar, .patrol = true, .settings = [](KillerHealth& h) {
                               // The scene keeps its animator; the cleared name is what leaves no
                               // death clip to wait for. Clearing the label on the next line
                               // undoes what build has just set.
                               h.deathAnimationName.clear();
                               h.incapacitatedMessageText = {};
                           }});
    f.step(kStep);
    t.health->TakeDown();
    // Checked without a frame in between: with no clip to play, TakeDown itself switches the
    // bones' colliders on.
    EXPECT_TRUE(t.body->get<engine::Collider>()->enabled()) << "straight into the ragdoll's hold";
    ASSERT_TRUE(f.stepUntil([&] { return t.health->IsRagdollActive(); }, 10, kStep));
    const double fell = f.ctx().time();
    ASSERT_TRUE(f.stepUntil([&] { return !t.health->IsIncapacitated(); }, 1000, kStep));
    // The same 15.1 s as with a label, so the respawn does not depend on the message being shown.
    EXPECT_NEAR(f.ctx().time() - fell, 0.1 + 15, 2 * kStep);
    // The label object still exists and t.message still points to it. Only the component's
    // reference is gone, so its text must be untouched.
    EXPECT_EQ(t.message->text(), "") << "no message without its label";
}

}  // namespace
