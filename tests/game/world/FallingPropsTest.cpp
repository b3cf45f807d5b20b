// Falling scares and knocked-about props: a painting that falls when the player walks under it and hangs
// again 7 s later, once per fall; a prop put back after it was moved or turned past its thresholds; and the
// level's gravity, set before any other component is created.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/world/CustomGravity.h"
#include "game/world/InteractablePainting.h"
#include "game/world/ResetIfMoved.h"
#include "tests/support/Fixture.h"

using engine::Quat;
using engine::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr Vec3 kPaintingAt{0, 2.5f, 0};
constexpr Vec3 kUnderPainting{0, 0, 1};
constexpr Vec3 kAway{6, 0, 6};

// One room with a floor whose top is at y = 0, a player and a painting hung at 2.5 m. Call build()
// first: until then the pointers are null and the helpers below would follow them.
struct Room {
    testing_support::Fixture f;
    engine::Object* player = nullptr;
    engine::Object* painting = nullptr;
    game::InteractablePainting* scare = nullptr;

    void build() {
        f.build([&](engine::Context& ctx) {
            engine::Object* floor = ctx.create("Floor");
            floor->transform().setPosition({0, -0.5f, 0});
            floor->add<engine::BoxCollider>(Vec3::zero(), Vec3{20, 1, 20});
            player = ctx.create("Player");
            player->setTag("Player");
            player->transform().setPosition(kAway);
            auto* capsule = player->add<engine::CharacterController>();
            capsule->setHeight(1.8f);
            capsule->setCenter({0, 0.9f, 0});
            painting = ctx.create("Painting");
            painting->transform().setPosition(kPaintingAt);
            painting->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.8f, 0.6f, 0.05f});
            painting->add<engine::RigidBody>();
            // The volume the player walks into, in front of and under the painting; it rides on the painting's body.
            engine::Object* volume = ctx.create("FallVolume", painting);
            // In the world the volume's centre comes to (0, 1, 1), so it spans y from 0 to 2 and z
            // from 0.25 to 1.75. kUnderPainting stands inside it and kAway well outside.
            volume->transform().setLocalPosition({0, -1.5f, 1});
            volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{1.5f, 2, 1.5f})->setTrigger(true);
            scare = painting->add<game::InteractablePainting>();
            scare->fallSound = engine::AudioClip::make("PaintingFall", 1);
            scare->resetSound = engine::AudioClip::make("PaintingBack", 0.5f);
        });
    }
    // Puts the player at a place without running a frame. The sync brings physics up to date with
    // the transform, and the tests then step so that the entry is handled.
    void walkTo(Vec3 at) {
        player->transform().setPosition(at);
        f.ctx().system<engine::Physics>().sync();
    }
    engine::RigidBody* body() const { return painting->get<engine::RigidBody>(); }
    // Counts by clip name over the life of the source, so the total after a second fall is 2, not
    // 1.
    int played(const char* clip) const {
        int n = 0;
        for (const engine::OneShotRecord& r : painting->get<engine::AudioSource>()->oneShotsPlayed()) n += r.clip->name == clip;
        return n;
    }
};

TEST(InteractablePaintingTest, FallsWhenThePlayerWalksUnderItAndHangsAgainSevenSecondsLater) {
    Room room;
    room.build();
    room.f.steps(3, kFrame);
    ASSERT_TRUE(room.body()->isKinematic()) << "it starts frozen";
    EXPECT_FLOAT_EQ(room.painting->get<engine::AudioSource>()->volume(), 1.0f) << "1.2, as loud as a source plays";

    room.walkTo(kUnderPainting);
    room.f.step(kFrame);
    ASSERT_TRUE(room.scare->IsFalling());
    const double fellAt = room.f.ctx().time();
    EXPECT_FALSE(room.body()->isKinematic());
    EXPECT_EQ(room.played("PaintingFall"), 1);
    EXPECT_FLOAT_EQ(room.painting->get<engine::AudioSource>()->oneShotsPlayed().front().volumeScale, 1.0f) << "1.2, clamped";

    // Walking out and in again during the fall, and a direct call, start nothing more.
    room.f.runFor(0.5, kFrame);
    room.walkTo(kAway);
    room.f.runFor(0.5, kFrame);
    room.walkTo(kUnderPainting);
    // Called while a fall is already running: neither the new entry nor this call may play a
    // second sound or restart the 7 s, which are still measured from fellAt.
    room.scare->ActivateFalling();
    room.walkTo(kAway);
    EXPECT_EQ(room.played("PaintingFall"), 1);

    // 800 frames are about 13.3 s, well past the expected 7, so a reset that comes somewhat late
    // still ends the wait and shows up in the time check, which allows one frame.
    ASSERT_TRUE(room.f.stepUntil([&] { return !room.scare->IsFalling(); }, 800, kFrame));
    EXPECT_NEAR(room.f.ctx().time() - fellAt, 7, kFrame + 1e-6);
    EXPECT_TRUE(room.body()->isKinematic());
    EXPECT_EQ(room.painting->transform().position(), kPaintingAt);
    // The speed of the fall has to be cleared, or it could carry over into the next one.
    EXPECT_EQ(room.body()->velocity(), Vec3::zero());
    EXPECT_TRUE(room.painting->get<engine::BoxCollider>()->enabled()) << "back on at the end of the reset's frame";
    // Eight seconds outlast another whole delay, so a second reset left over from the entry or the
    // call during the fall would be counted here.
    room.f.runFor(8, kFrame);
    EXPECT_EQ(room.played("PaintingBack"), 1) << "one reset for one fall";
    EXPECT_TRUE(room.body()->isKinematic());

    room.walkTo(kUnderPainting);
    room.f.step(kFrame);
    EXPECT_TRUE(room.scare->IsFalling()) << "ready to fall again";
    EXPECT_EQ(room.played("PaintingFall"), 2);
}

TEST(InteractablePaintingTest, FallsWithItsExtraWeight) {
    Room room;
    room.build();
    room.f.step(kFrame);
    room.scare->ActivateFalling();
    room.f.runFor(0.3, 0.02);
    const float dropped = kPaintingAt.y - room.painting->transform().position().y;
    // Half g t squared with 9.81 + 30 gives 1.79 m in 0.3 s; plain gravity would give 0.44. The
    // painting is then still about 0.7 m up, so the floor has not stopped it. The 10 % margin
    // covers the gap between steps of 0.02 s and the formula.
    const float expected = 0.5f * (9.81f + 30) * 0.3f * 0.3f;
    EXPECT_NEAR(dropped, expected, 0.1f * expected);
}

struct MoveCase {
    const char* name;
    Vec3 moveBy;
    float turnBy;
    bool putBack;
};

TEST(ResetIfMovedTest, PutsThePropBackAfterItsDelayOnlyWhenMovedOrTurnedPastItsThresholds) {
    // The first case moves and turns at once, to show that two changes below their thresholds do
    // not add up to a reset. The other two pass one threshold each, so either is enough alone.
    const MoveCase cases[] = {
        {"nudged 5 cm and turned 4 degrees", {0.05f, 0, 0}, 4, false},
        {"moved 20 cm", {0.2f, 0, 0}, 0, true},
        {"turned 10 degrees", {0, 0, 0}, 10, true},
    };
    const Vec3 start{0, 0.25f, 0};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Fixture f;
        engine::Object* prop = nullptr;
        game::ResetIfMoved* reset = nullptr;
        f.build([&](engine::Context& ctx) {
            prop = ctx.create("Chair");
            prop->transform().setPosition(start);
            prop->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.5f, 0.5f, 0.5f});
            auto* body = prop->add<engine::RigidBody>();
            body->setUseGravity(false);
            reset = prop->add<game::ResetIfMoved>();
            // With no gravity and no freeze at the start, the free body stays where the test puts
            // it, so the distance and angle that the component sees are those of the case.
            reset->fallGravity = 0;
            reset->startKinematic = false;
        });
        f.step(kFrame);
        prop->transform().setPositionAndRotation(start + c.moveBy, Quat::euler(0, c.turnBy, 0));
        f.step(kFrame);
        EXPECT_EQ(reset->IsResetting(), c.putBack);
        // 6.9 s here and 0.2 s more below end at about 7.1, so the two position checks fall on
        // either side of the 7 s delay.
        f.runFor(6.9, kFrame);
        EXPECT_EQ(prop->transform().position(), start + c.moveBy) << "not before its delay";
        f.runFor(0.2, kFrame);
        if (c.putBack) {
            EXPECT_EQ(prop->transform().position(), start);
            EXPECT_TRUE(prop->get<engine::RigidBody>()->isKinematic()) << "and frozen there";
            // The texts are Romanian: a painting was moved and will be reset in 7 seconds, then it
            // is completely reset. The test looks for this wording, so rewording the log breaks
            // it.
            EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "Tablou mișcat - resetare în 7 secunde"));
            EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "Tablou resetat complet"));
        } else {
            EXPECT_EQ(prop->transform().position(), start + c.moveBy);
        }
    }
}

TEST(ResetIfMovedTest, APropSwitchedOffWhileItsResetIsPendingIsWatchedAgainWhenSwitchedOn) {
    testing_support::Fixture f;
    engine::Object* prop = nullptr;
    game::ResetIfMoved* reset = nullptr;
    f.build([&](engine::Context& ctx) {
        prop = ctx.create("Bucket");
        prop->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.3f, 0.3f, 0.3f});
        prop->add<engine::RigidBody>()->setUseGravity(false);
        reset = prop->add<game::ResetIfMoved>();
        reset->fallGravity = 0;
        reset->startKinematic = false;
    });
    f.step(kFrame);
    prop->transform().setPosition({1, 0, 0});
    f.step(kFrame);
    ASSERT_TRUE(reset->IsResetting());
    prop->setActive(false);  // cancels the pending reset
    f.runFor(1, kFrame);
    prop->setActive(true);
    // Checked before a frame runs: the flag must already be clear, or the component would go on
    // waiting for a reset that was cancelled.
    EXPECT_FALSE(reset->IsResetting());
    f.step(kFrame);
    EXPECT_TRUE(reset->IsResetting()) << "the move is noticed again";
    f.runFor(7.1, kFrame);
    // Back at the origin and not at (1, 0, 0): being switched off and on must not make the moved
    // place the new start.
    EXPECT_EQ(prop->transform().position(), Vec3::zero());
}

/// Reads the gravity in force when it is created.
class GravityReader : public engine::Behaviour {
public:
    const char* className() const override { return "GravityReader"; }
    Vec3 seen;

protected:
    // Samples the value once at creation, so a gravity set later would leave the old one in seen.
    void onCreate() override { seen = context().system<engine::Physics>().gravity(); }
};

TEST(CustomGravityTest, SetsTheGravityBeforeAnyOtherComponentIsCreated) {
    struct Case {
        float multiplier;
        float expectedY;
    };
    for (const Case c : {Case{10, -98.1f}, Case{1, -9.81f}}) {
        SCOPED_TRACE(c.multiplier);
        testing_support::Fixture f;
        GravityReader* reader = nullptr;
        engine::Object* ball = nullptr;
        f.build([&](engine::Context& ctx) {
            // Made first, created after the gravity all the same.
            reader = ctx.create("Reader")->add<GravityReader>();
            ball = ctx.create("Ball");
            // 100 m up with nothing beneath, the ball falls freely for the half second: about 12.3
            // m at ten times gravity and 1.2 m at normal.
            ball->transform().setPosition({0, 100, 0});
            ball->add<engine::SphereCollider>(Vec3::zero(), 0.2f);
            ball->add<engine::RigidBody>();
            ctx.create("Gravity")->add<game::CustomGravity>()->gravityMultiplier = c.multiplier;
        });
        EXPECT_FLOAT_EQ(reader->seen.y, c.expectedY);
        f.runFor(0.5, 0.02);
        EXPECT_NEAR(100 - ball->transform().position().y, 0.5f * -c.expectedY * 0.25f, 0.03f * -c.expectedY);
    }
    // The multiplier is left alone in this scene, so the -98.10 in the log shows that its default
    // is 10.
    testing_support::Fixture f;
    f.build([](engine::Context& ctx) { ctx.create("Gravity")->add<game::CustomGravity>(); });
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "Global gravity set to: (0.00, -98.10, 0.00)"));
}

}  // namespace
