// The hanging strongbox through the hub's action button: the rope refused without the macheta, the lock
// refused until the cut has run its whole length, the carried item let fall, the lock forced with the
// lockpick; then the carry zone's bodies and the repeller's kick.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/world/LockOpen.h"
#include "game/world/PushObjectsFromSafe.h"
#include "game/world/RopeCut.h"
#include "game/world/SafeCarryZone.h"
#include "tests/game/world/PuzzleScene.h"

namespace {

using namespace puzzle_test;
using engine::Quat;
using engine::Vec3;

// Plays the strongbox puzzle through linked components. The rope holds references to the lock, the
// carry zone and the repeller; when its cut has finished, the lock is enabled and the other two
// objects are switched off, which gives the coins their gravity back. The lock in turn depends on
// the rope before it opens. The first test walks through that chain in order, in the scene made by
// buildStrongbox(); the other tests build smaller scenes that show the lock, the zone and the
// repeller by themselves.
constexpr float kRope = 0;    // yaw of the rope, ahead
// Belongs with the lock's place at x = -1.5 in buildStrongbox(); if one moves, the other must
// follow.
constexpr float kLock = -90;  // yaw of the lock, to the left
/// The strongbox hangs behind the player, out of the look ray's way.
constexpr Vec3 kSafe{0, 3, -6};

struct Strongbox {
    PuzzleScene p;
    game::RopeCut* rope = nullptr;
    game::LockOpen* lock = nullptr;
    engine::Object* safe = nullptr;
    engine::Object* zone = nullptr;
    engine::Object* repeller = nullptr;
    engine::Object* loot = nullptr;
    engine::Object* macheta = nullptr;
    engine::Object* lockpick = nullptr;
};

Strongbox buildStrongbox(testing_support::Fixture& f) {
    Strongbox b;
    // The callback fills the other members while buildPuzzle() runs; p itself is assigned when it
    // returns, so the callback must not read b.p.
    b.p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        engine::Object* rope = hub_test::box(ctx, "Rope", game::RopeCut::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        // The hanging state is short and the cut long: the lock must wait the cut.
        rope->add<engine::Animator>(machine("Rope", {game::RopeCut::kCutState}, 2));
        b.rope = rope->add<game::RopeCut>();
        b.rope->loopAudioSource = engine::Ref<engine::AudioSource>(sound(*ctx.create("Creak"), "RopeCreak"));
        b.rope->cutAudioSource = engine::Ref<engine::AudioSource>(sound(*ctx.create("Snap"), "RopeSnap"));

        b.safe = ctx.create("Strongbox");
        b.safe->transform().setPosition(kSafe);
        b.zone = ctx.create("CarryZone");
        b.zone->transform().setPosition(kSafe);
        b.zone->add<engine::BoxCollider>(Vec3::zero(), Vec3{1, 1, 1})->setTrigger(true);
        // Zone and strongbox are separate objects in one spot: the sway moves the strongbox alone,
        // and the coins have to follow it.
        b.zone->add<game::SafeCarryZone>()->safeTransform = b.safe->ref();
        b.repeller = ctx.create("Repeller");
        // Given no collider and no script, so it cannot push the coins; the test reads its active
        // flag.
        b.repeller->transform().setPosition(kSafe + Vec3{0, 0, -3});
        b.loot = item(ctx, "Coins", "Coins", kSafe);
        // The zone lets go of a kinematic body, so the coins must be dynamic to be carried.
        b.loot->get<engine::RigidBody>()->setKinematic(false);

        engine::Object* lockObject = hub_test::box(ctx, "Lock", game::LockOpen::kTag, hub_test::kInteractLayer, {-1.5f, hub_test::kEye, 0});
        b.lock = lockObject->add<game::LockOpen>();
        b.lock->ropeCutReference = engine::Ref<game::RopeCut>(b.rope);
        b.rope->lockOpenScript = engine::Ref<game::LockOpen>(b.lock);
        b.rope->safeCarryZoneObject = b.zone->ref();
        b.rope->pickableRepellerObject = b.repeller->ref();
        b.macheta = item(ctx, "Macheta", "", {5, 0.2f, 5});
        b.lockpick = item(ctx, "Lockpick", "", {6, 0.2f, 5});
    });
    return b;
}

TEST(StrongboxTest, FromTheRopeToTheOpenLock) {
    testing_support::Fixture f;
    Strongbox b = buildStrongbox(f);
    auto* body = b.loot->get<engine::RigidBody>();
    EXPECT_FALSE(b.lock->enabled()) << "switched off before the first frame";
    EXPECT_TRUE(b.rope->loopAudioSource->isPlaying());
    ASSERT_EQ(b.zone->get<game::SafeCarryZone>()->CarriedObjects().size(), 1u);
    EXPECT_FALSE(body->useGravity());

    // The strongbox sways: the coins ride with it.
    b.safe->transform().setPosition(kSafe + Vec3{0, 0.5f, 0});
    f.steps(3, kFrame);
    EXPECT_NEAR(b.loot->transform().position().y, kSafe.y + 0.5f, 0.02f);
    b.safe->transform().setPosition(kSafe);
    f.steps(3, kFrame);

    b.p.use(kLock);
    EXPECT_EQ(b.p.message(), game::LockOpen::kRopeFirstMessage) << "even a switched-off lock answers";
    b.p.use(kRope);
    EXPECT_EQ(b.p.message(), "You need a Macheta to cut the rope.");

    pickUp(b.p, b.macheta);
    b.p.s.messageText->setText("");
    b.p.use(kRope);
    // IsCut() is true from the start of the cut, IsCutFinished() not until its end; the lock goes
    // by the second.
    EXPECT_TRUE(b.rope->IsCut() && b.rope->IsAnimating());
    EXPECT_EQ(b.p.message(), "") << "the callback is not used";
    EXPECT_FALSE(b.rope->loopAudioSource->isPlaying());
    EXPECT_TRUE(b.rope->cutAudioSource->isPlaying());
    EXPECT_EQ(b.p.held(), b.macheta) << "the macheta stays in the hand";

    // Past the hanging state's 1 s, the cut still runs: the lock still refuses, the coins still hang.
    pickUp(b.p, b.lockpick);
    f.runFor(1.2);
    b.p.use(kLock);
    EXPECT_EQ(b.p.message(), game::LockOpen::kRopeFirstMessage);
    EXPECT_FALSE(b.lock->isOpen);
    EXPECT_FALSE(body->useGravity());

    // Together with the 1.2 s before, this makes 2.1 s, just past the 2 s cut.
    f.runFor(0.9);
    EXPECT_TRUE(b.rope->IsCutFinished());
    EXPECT_TRUE(b.lock->enabled());
    EXPECT_FALSE(b.zone->activeSelf());
    EXPECT_FALSE(b.repeller->activeSelf());
    EXPECT_TRUE(body->useGravity()) << "the coins fall free";
    // Ordinary gravity gives about 1 m/s in a tenth of a second, while 2.5 m/s takes a quarter of
    // a second, so speed gathered while hanging would fail here.
    EXPECT_LT(body->velocity().length(), 2.5f) << "from rest, a tenth of a second ago";

    const Quat shut = b.lock->transform().rotation();
    b.p.s.messageText->setText("");
    b.p.use(kLock);
    EXPECT_TRUE(b.lock->isOpen);
    EXPECT_EQ(b.p.held(), b.lockpick) << "the lockpick stays in the hand";
    f.runFor(0.6);
    EXPECT_LT(Quat::angle(b.lock->transform().rotation(), shut * Quat::euler(0, 90, 0)), 0.01f);
    EXPECT_FALSE(b.lock->object().get<engine::Collider>()->enabled()) << "the look ray passes into the strongbox";
    EXPECT_EQ(b.p.message(), "");
}

TEST(StrongboxTest, TheLockWithoutARopeOpensWithTheLockpickAndLogsItsRefusalWithoutACallback) {
    testing_support::Fixture f;
    game::LockOpen* lock = nullptr;
    engine::Object* pick = nullptr;
    buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        // No rope is linked, so the rope-first rule does not apply and the lockpick alone decides.
        lock = ctx.create("Lock")->add<game::LockOpen>();
        pick = item(ctx, "Lockpick", "", {6, 0.2f, 5});
    });
    // With a null callback there is nowhere to show the refusal, so it is looked for in the log.
    lock->TryOpen(nullptr, nullptr);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, lock->noItemMessage));
    lock->TryOpen(pick, nullptr);
    EXPECT_TRUE(lock->isOpen);
}

TEST(StrongboxTest, TheCarryZoneCarriesEachFreeBodyOnceAndLetsGoOfOneTakenIntoTheHand) {
    testing_support::Fixture f;
    engine::Object *zone = nullptr, *safe = nullptr, *twin = nullptr, *loose = nullptr;
    buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        safe = ctx.create("Strongbox");
        safe->transform().setPosition(kSafe);
        zone = ctx.create("CarryZone");
        zone->transform().setPosition(kSafe);
        // Three metres wide, it reaches 1.5 m to either side: the twin's parts at -0.5 and 0.5 and
        // the cup at 1.2 begin inside.
        zone->add<engine::BoxCollider>(Vec3::zero(), Vec3{3, 1, 1})->setTrigger(true);
        zone->add<game::SafeCarryZone>()->safeTransform = safe->ref();
        // One body with two colliders a metre apart.
        twin = ctx.create("Twin");
        twin->transform().setPosition(kSafe + Vec3{-0.5f, 0, 0});
        // The body sits on the parent and the colliders on its children, so two overlaps lead to
        // one body, which must count once.
        twin->add<engine::RigidBody>();
        for (float x : {0.0f, 1.0f}) {
            engine::Object* part = ctx.create("Part", twin);
            part->transform().setLocalPosition({x, 0, 0});
            part->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.2f, 0.2f, 0.2f});
        }
        loose = item(ctx, "Cup", "Cup", kSafe + Vec3{1.2f, 0, 0});
        loose->get<engine::RigidBody>()->setKinematic(false);
    });
    auto* carry = zone->get<game::SafeCarryZone>();
    auto* twinBody = twin->get<engine::RigidBody>();
    ASSERT_EQ(carry->CarriedObjects().size(), 2u) << "the twin once, the cup once";
    EXPECT_FALSE(twinBody->useGravity());

    // The zone shifts east: the twin's west part leaves it, its east part is still in.
    zone->transform().setPosition(kSafe + Vec3{0.9f, 0, 0});
    f.steps(3, kFrame);
    EXPECT_FALSE(twinBody->useGravity()) << "still carried by its other collider";
    EXPECT_EQ(carry->CarriedObjects().size(), 2u);

    // The cup taken into the hand: its body turns kinematic and the zone lets go of it.
    loose->get<engine::RigidBody>()->setKinematic(true);
    f.steps(2, kFrame);
    EXPECT_EQ(carry->CarriedObjects().size(), 1u);
    EXPECT_TRUE(loose->get<engine::RigidBody>()->useGravity());
    // Above the zone, whose box is one metre high. A cup still carried would be drawn back toward
    // the strongbox, away from this point.
    const Vec3 held = kSafe + Vec3{0, 1.5f, 0};
    loose->transform().setPosition(held);
    f.steps(3, kFrame);
    EXPECT_LT(Vec3::distance(loose->transform().position(), held), 0.01f) << "not pulled back";

    // Now 3.5 to 6.5 m east of the strongbox, the zone holds neither twin part, so its last body
    // is released with gravity on.
    zone->transform().setPosition(kSafe + Vec3{5, 0, 0});
    f.steps(3, kFrame);
    EXPECT_TRUE(carry->CarriedObjects().empty());
    EXPECT_TRUE(twinBody->useGravity());
}

TEST(StrongboxTest, TheRepellerKicksPickableItemsOutwardWithTheSameUpwardImpulseWhereverTheyLand) {
    // Off to one side, off-centre and raised, and dead centre, where no outward direction exists
    // and just the upward part can be checked.
    for (Vec3 at : {Vec3{0.8f, 0, 0}, Vec3{0, 0.4f, -0.8f}, Vec3{0, 0, 0}}) {
        SCOPED_TRACE(at.x + at.z);
        testing_support::Fixture f;
        engine::Object *item1 = nullptr, *plain = nullptr;
        buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
            engine::Object* volume = ctx.create("Repeller");
            volume->transform().setPosition(kSafe);
            volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{2, 2, 2})->setTrigger(true);
            volume->add<game::PushObjectsFromSafe>();
            // Both bodies start above the volume, which reaches 1 m up, so the later move is what
            // brings them in.
            item1 = item(ctx, "Cup", "Cup", kSafe + Vec3{0, 5, 0});
            item1->get<engine::RigidBody>()->setKinematic(false);
            // Without gravity the speed read later is the kick alone; at 60 frames a second, two
            // frames of falling would cost about 0.3 m/s, far over the 0.05 allowed.
            item1->get<engine::RigidBody>()->setUseGravity(false);
            plain = hub_test::box(ctx, "Crate", "Untagged", 0, kSafe + Vec3{0, 8, 0}, {0.2f, 0.2f, 0.2f});
            plain->add<engine::RigidBody>()->setUseGravity(false);
        });
        item1->transform().setPosition(kSafe + at);
        plain->transform().setPosition(kSafe - at * 0.5f);
        f.steps(2, kFrame);
        const Vec3 v = item1->get<engine::RigidBody>()->velocity();
        const float mass = item1->get<engine::RigidBody>()->mass();
        // An impulse divided by mass is a speed: a 2 kg item would rise at 1.5 m/s. At the second
        // spot, 0.4 m up, the item would rise faster if the outward push were not flat.
        EXPECT_NEAR(v.y, 3 / mass, 0.05f) << "the upward impulse alone";
        const Vec3 flat{at.x, 0, at.z};
        if (flat.length() > 0.1f) {
            EXPECT_GT(Vec3::dot(Vec3{v.x, 0, v.z}, flat), 0) << "away from the centre";
        }
        EXPECT_LT(plain->get<engine::RigidBody>()->velocity().length(), 0.01f) << "an untagged body is left alone";
    }
}

}  // namespace
