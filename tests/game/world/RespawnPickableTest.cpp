// Loose items falling into a return volume: switched off at once, back at the first respawn point later.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/world/RespawnPickable.h"
#include "tests/support/Fixture.h"

using engine::Vec3;

namespace {

// Drops or places items in a trigger volume and checks whether, when and where they come back.
// buildPit makes the volume and one respawn point, and looseItem makes the things that enter it.
// The tests advance in fixed steps, so a delay can be checked to within about one step. The
// respawn component and the point are kept because one test edits the list of points or destroys
// the first of them.
struct Pit {
    game::RespawnPickable* pit = nullptr;
    engine::Object* point = nullptr;
};

/// A return volume 4 m wide around (0, -5, 0) and a respawn point at (3, 1, 2) turned by yaw 90.
Pit buildPit(engine::Context& ctx) {
    Pit p;
    engine::Object* volume = ctx.create("FallVolume");
    volume->transform().setPosition({0, -5, 0});
    // The box reaches from y -6 to -4 and 2 m to each side of the centre. As a trigger it reports
    // an entry without stopping the item, so anything it ignores falls on through.
    volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{4, 2, 4})->setTrigger(true);
    p.pit = volume->add<game::RespawnPickable>();
    p.point = ctx.create("RespawnPoint");
    p.point->transform().setPositionAndRotation({3, 1, 2}, engine::Quat::euler(0, 90, 0));
    p.pit->respawnPoints.push_back(p.point->ref());
    return p;
}

// The tag decides whether the volume takes the item; the default is the accepted one. The body is
// not kinematic, so the item starts falling unless a test holds it.
engine::Object* looseItem(engine::Context& ctx, const std::string& name, Vec3 at, const std::string& tag = "Pickable") {
    engine::Object* item = ctx.create(name);
    item->setTag(tag);
    item->transform().setPosition(at);
    item->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.3f, 0.3f, 0.3f});
    item->add<engine::RigidBody>();
    return item;
}

// At this step the 2 s delay is 100 steps.
constexpr double kDt = 0.02;

}  // namespace

TEST(RespawnPickable, AFallingItemIsSwitchedOffAtOnceAndReturnsTwoSecondsLater) {
    testing_support::Fixture f;
    Pit pit;
    engine::Object* item = nullptr;
    f.build([&](engine::Context& ctx) {
        pit = buildPit(ctx);
        // The item's lower face starts at -3.65, above the volume's top at -4, so it really falls
        // in and arrives with some speed. That makes the later check for zero velocity mean
        // something.
        item = looseItem(ctx, "Lamp", {0, -3.5f, 0});
    });
    // The step counts are upper limits of 4 s and 8 s that keep a failure from looping forever.
    ASSERT_TRUE(f.stepUntil([&] { return !item->activeSelf(); }, 200, kDt));
    const double gone = f.ctx().time();
    EXPECT_TRUE(f.stepUntil([&] { return item->activeSelf(); }, 400, kDt));
    EXPECT_NEAR(f.ctx().time() - gone, 2.0, kDt + 1e-6);
    EXPECT_EQ(item->transform().position(), Vec3(3, 1, 2));
    EXPECT_NEAR(item->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(item->get<engine::RigidBody>()->velocity(), Vec3::zero()) << "it does not shoot off the point";
}

TEST(RespawnPickable, TwoItemsReturnEachTwoSecondsAfterItsOwnEntry) {
    testing_support::Fixture f;
    Pit pit;
    engine::Object* first = nullptr;
    engine::Object* second = nullptr;
    f.build([&](engine::Context& ctx) {
        pit = buildPit(ctx);
        first = looseItem(ctx, "First", {10, 0, 0});
        second = looseItem(ctx, "Second", {-10, 0, 0});
        // Kinematic bodies do not fall, so both items wait 10 m off to the sides until the test
        // moves each one in at a chosen time.
        first->get<engine::RigidBody>()->setKinematic(true);
        second->get<engine::RigidBody>()->setKinematic(true);
    });
    f.step(kDt);
    first->transform().setPosition({0, -5, 0});
    f.runFor(0.5, kDt);
    second->transform().setPosition({0.5f, -5, 0});
    f.steps(2, kDt);
    ASSERT_FALSE(first->activeSelf());
    ASSERT_FALSE(second->activeSelf());
    // The first entry is now about 2.14 s old and the second about 1.64 s, so only the first item
    // is due. One timer shared by both would bring them back together or restart the first one's
    // wait.
    f.runFor(1.6, kDt);  // about 2.1 s after the first entry
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    f.runFor(0.5, kDt);
    EXPECT_TRUE(second->activeSelf());
}

TEST(RespawnPickable, WithoutAUsableFirstPointTheItemStaysOffWithAWarning) {
    // Both ways of having no usable first point: an empty list, and a list whose first entry
    // refers to a destroyed object while a living spare follows it.
    for (const bool destroyFirst : {false, true}) {
        testing_support::Fixture f;
        Pit pit;
        engine::Object* item = nullptr;
        engine::Object* spare = nullptr;
        f.build([&](engine::Context& ctx) {
            pit = buildPit(ctx);
            if (!destroyFirst) pit.pit->respawnPoints.clear();
            spare = ctx.create("SpareRespawnPoint");
            if (destroyFirst) pit.pit->respawnPoints.push_back(spare->ref());
            item = looseItem(ctx, "Lamp", {0, -5, 0});
        });
        if (destroyFirst) f.ctx().destroy(pit.point);
        // Longer than the 2 s delay, so the return has been tried and given up by the time of the
        // checks.
        f.runFor(2.5, kDt);
        EXPECT_FALSE(item->activeSelf()) << (destroyFirst ? "first point destroyed" : "no points");
        EXPECT_EQ(f.log().count(engine::LogLevel::Warning, game::RespawnPickable::kNoPointWarning), 1);
        EXPECT_LT(item->transform().position().y, -4.9f) << "only the first entry is ever used, not the spare";
    }
}

TEST(RespawnPickable, OtherCollidersFallThrough) {
    testing_support::Fixture f;
    engine::Object* rock = nullptr;
    f.build([&](engine::Context& ctx) {
        buildPit(ctx);
        // Starts inside the volume, so it overlaps from the first step. An accepted item is
        // switched off at once, which makes half a second enough to show that this one is ignored.
        rock = looseItem(ctx, "Rock", {0, -5, 0}, "Untagged");
    });
    f.runFor(0.5, kDt);
    EXPECT_TRUE(rock->activeSelf());
}
