// The hanging strongbox in the barn played as a finger would: the rope refuses an empty hand and the lock the
// lockpick while the box hangs; the macheta cuts the rope, the box falls with the cog riding in it and lands on
// the barn floor, its lock still refuses while the cut runs, then gives to the lockpick and swings open, and the
// cog is taken out of the box with the action button.
#include <gtest/gtest.h>

#include <string>

#include "content/gameplay/Strongbox.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/world/LockOpen.h"
#include "game/world/RopeCut.h"
#include "tests/content/Roads.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;
namespace strongbox = content::strongbox;

/// The layout whose barn key lies in the yard off the front door.
constexpr int kSlot = 1;
/// Where the player stands to reach the rope, the lock and what is in the box.
constexpr Vec3 kStand = level::kStrongbox + level::kStrongboxFront;
/// Where this run lays the macheta and the lockpick on the barn floor, off the box and its repeller.
constexpr Vec3 kMachetaAt{16.0f, level::kStrongbox.y + 0.05f, 18.4f};
constexpr Vec3 kLockpickAt{19.0f, level::kStrongbox.y + 0.05f, 18.4f};

struct StrongboxRun {
    GameplayFixture g{kSlot};
    roads::Road road{g};
    engine::Object* rope = nullptr;
    engine::Object* box = nullptr;
    engine::Object* lockObject = nullptr;
    engine::Object* cog = nullptr;
    game::RopeCut* cut = nullptr;
    game::LockOpen* lock = nullptr;

    StrongboxRun() {
        g.load();
        if (engine::Object* killer = g.ctx().findWithTag("Killer")) killer->setActive(false);  // his round is not this run's
        rope = g.ctx().find(strongbox::kRopeName);
        box = g.ctx().find(strongbox::kBoxName);
        lockObject = g.ctx().find(strongbox::kLockName);
        cog = g.ctx().find("Cog");
        cut = rope ? rope->get<game::RopeCut>() : nullptr;
        lock = lockObject ? lockObject->get<game::LockOpen>() : nullptr;
        // The macheta waits in the kitchen's locker for the axe key, and the lockpick comes out of the grave;
        // this run does not go through them: it lays both on the barn floor, where the player takes them with
        // the action button.
        // Both are among the layout's items, the macheta switched off in its locker.
        const auto* spawn = g.ctx().findFirst<game::SpawnManager>();
        for (const engine::Ref<engine::Object>& ref : spawn ? spawn->items : std::vector<engine::Ref<engine::Object>>{}) {
            engine::Object* item = ref.get();
            if (!item || (item->name() != "Macheta" && item->name() != "Lockpick")) continue;
            const Vec3 at = item->name() == "Macheta" ? kMachetaAt : kLockpickAt;
            item->setActive(true);
            item->transform().setPosition(at);
            if (auto* body = item->get<engine::RigidBody>()) body->setVelocity(Vec3::zero());
        }
        g.f.steps(30, kFrame);
    }

    bool ok(bool step) { return step || (ADD_FAILURE() << road.why, false); }
    std::string message() { return g.control(controls::kMessageLabel)->get<engine::Text>()->text(); }
    /// The middle of the lock's face, wherever the box is.
    Vec3 lockFace() { return lockObject->get<engine::Collider>()->worldBounds().center; }
    /// The cog in the box's own space.
    Vec3 cogInBox() { return box->transform().inverseTransformPoint(cog->transform().position()); }

    /// From the stand, looks at the point and taps the action button on what is seen there.
    void useAt(Vec3 point, engine::Object* expected, float toleranceDegrees = 0.5f) {
        ASSERT_TRUE(road.walk(kStand)) << road.why;
        ASSERT_TRUE(g.lookAt(point, toleranceDegrees));
        ASSERT_EQ(g.target(), expected) << (g.target() ? g.target()->name() : std::string("nothing"));
        ASSERT_TRUE(g.control(controls::kActionButton)->activeInHierarchy()) << expected->name() << " is offered";
        g.tap(controls::kActionButton);
    }
    /// Throws the held item to the barn floor south of the box, out of the way.
    void throwAway() {
        ASSERT_TRUE(g.lookAt({g.feet().x, level::kStrongbox.y, g.feet().z - 0.8f}, 3));
        g.tap(controls::kDropButton);
        ASSERT_EQ(g.hub().GetHeldObject(), nullptr);
        g.f.steps(60, kFrame);
    }
    void waitForTheMessageToClear() { ASSERT_TRUE(g.f.stepUntil([&] { return message().empty(); }, 300, kFrame)); }
};

TEST(StrongboxE2E, TheRopeIsCutTheBoxFallsWithTheCogItsLockIsForcedAndTheCogIsTakenOut) {
    StrongboxRun run;
    GameplayFixture& g = run.g;
    ASSERT_TRUE(run.rope && run.box && run.lockObject && run.cog && run.cut && run.lock);
    // The point of the rope over the hanging lock: the look ray through it meets the lock once the eye drops by
    // a crouch, so that the lock is tried at once after the cut tap, while the cut runs.
    const Vec3 ropeAt = run.rope->transform().position();
    const Vec3 standingEye = kStand + Vec3{0, controls::kEyeHeight, 0};
    const Vec3 crouchedEye = standingEye + Vec3{0, controls::kCrouchDrop, 0};
    const Vec3 hangingLock = run.lockFace();
    const float toRope = ropeAt.z - kStand.z, toLock = hangingLock.z - kStand.z;
    const Vec3 rope{ropeAt.x, standingEye.y + (hangingLock.y - crouchedEye.y) * toRope / toLock, ropeAt.z};
    const Vec3 cogAtStart = run.cogInBox();
    EXPECT_LT(std::fabs(run.cog->transform().position().y - (level::kStrongboxHangBottom + level::kStrongboxWall + 0.03f)), 0.02f)
        << "the cog lies on the hanging box's floor";

    // The barn opened with its key, which the player throws out into the yard before he goes in.
    ASSERT_TRUE(run.ok(run.road.leaveByTheFrontDoor() && run.road.openBarn()));
    ASSERT_TRUE(g.lookAt(level::kBarnDoorway + Vec3{-6, 0, 0}, 3));
    g.tap(controls::kDropButton);
    ASSERT_EQ(g.hub().GetHeldObject(), nullptr);

    // Empty-handed, the rope refuses.
    ASSERT_NO_FATAL_FAILURE(run.useAt(rope, run.rope));
    EXPECT_EQ(run.message(), game::RopeCut::kNeedMachetaMessage);
    EXPECT_FALSE(run.cut->IsCut());

    // The lockpick at the hanging box: not before the rope is cut.
    ASSERT_TRUE(run.ok(run.road.fetch("Lockpick")));
    ASSERT_NO_FATAL_FAILURE(run.useAt(run.lockFace(), run.lockObject));
    EXPECT_EQ(run.message(), game::LockOpen::kRopeFirstMessage);
    EXPECT_FALSE(run.lock->isOpen);

    // The macheta cuts it: no message, and the macheta stays in the hand.
    ASSERT_NO_FATAL_FAILURE(run.throwAway());
    ASSERT_TRUE(run.ok(run.road.fetch("Macheta")));
    ASSERT_NO_FATAL_FAILURE(run.waitForTheMessageToClear());
    ASSERT_NO_FATAL_FAILURE(run.useAt(rope, run.rope));
    EXPECT_TRUE(run.cut->IsCut());
    EXPECT_TRUE(run.cut->IsAnimating());
    EXPECT_EQ(run.message(), "");
    EXPECT_EQ(g.hub().GetHeldObject(), g.ctx().find("Macheta"));

    // While the cut runs the lock still refuses: the player crouches, which brings the lock into his sight.
    const double cutAt = g.ctx().time();
    g.tap(controls::kCrouchButton);
    ASSERT_TRUE(g.f.stepUntil([&] { return g.target() == run.lockObject; }, 60, kFrame))
        << "crouched, he looks at " << (g.target() ? g.target()->name() : std::string("nothing"));
    g.tap(controls::kActionButton);
    EXPECT_TRUE(run.cut->IsAnimating()) << "the lock was tried while the cut ran";
    EXPECT_NEAR(run.box->transform().position().y, hangingLock.y, 0.01f) << "the box still hangs";
    EXPECT_EQ(run.message(), game::LockOpen::kRopeFirstMessage);
    EXPECT_FALSE(run.lock->isOpen);
    g.tap(controls::kStandButton);

    // The box drops to the floor with the cog riding where it lay in it: it follows a step behind the box, so
    // it lags a little above its place while the box falls, never below it nor sideways, and is back in its
    // place once the box lies still.
    float above = 0, below = 0, sideways = 0;
    while (run.cut->IsAnimating()) {
        g.f.step(kFrame);
        const Vec3 off = run.cogInBox() - cogAtStart;
        above = std::max(above, off.y);
        below = std::min(below, off.y);
        sideways = std::max(sideways, Vec3{off.x, 0, off.z}.length());
        ASSERT_LT(g.ctx().time() - cutAt, 3) << "the cut never ended";
    }
    EXPECT_NEAR(g.ctx().time() - cutAt, strongbox::kCutSeconds, 0.05) << "the wait is the cut's own length";
    EXPECT_LT(above, 0.15f);
    EXPECT_GT(below, -0.005f);
    EXPECT_LT(sideways, 0.01f);
    EXPECT_NEAR(run.box->transform().position().y, level::kStrongbox.y + level::kStrongboxSize.y / 2, 0.01f) << "the box lies on the floor";

    // Once the cut has run, the cog lies free on the box's floor: the carry zone and the repeller are off.
    ASSERT_TRUE(run.cut->IsCutFinished());
    g.f.steps(30, kFrame);
    EXPECT_LT(Vec3::distance(run.cogInBox(), cogAtStart), 0.005f) << "the cog lies where it lay in the box";
    ASSERT_TRUE(run.cut->safeCarryZoneObject && run.cut->pickableRepellerObject);
    EXPECT_FALSE(run.cut->safeCarryZoneObject->activeSelf());
    EXPECT_FALSE(run.cut->pickableRepellerObject->activeSelf());
    EXPECT_TRUE(run.cog->get<engine::RigidBody>()->useGravity());
    const Vec3 inBox = run.cogInBox();
    const Vec3 inner = level::kStrongboxSize / 2 - Vec3{level::kStrongboxWall, level::kStrongboxWall, level::kStrongboxWall};
    EXPECT_TRUE(std::fabs(inBox.x) < inner.x && std::fabs(inBox.z) < inner.z) << "the cog is still inside the box";
    EXPECT_NEAR(inBox.y, -inner.y + run.cog->get<engine::Collider>()->worldBounds().extents.y, 0.02f) << "on its floor";

    // The box carves the killer's mesh where it lies; the way round it stays open.
    auto& nav = g.ctx().system<engine::Navigation>();
    Vec3 onMesh;
    EXPECT_FALSE(nav.nearestPoint(level::kStrongbox, 0.3f, onMesh)) << "the box's footprint is off the mesh";
    EXPECT_EQ(nav.calculatePath(kStand, {level::kStrongbox.x + 2, level::kStrongbox.y, level::kStrongbox.z}).status,
              engine::NavPathStatus::Complete);

    // The lockpick forces the lock; it swings out and no longer meets the look ray.
    ASSERT_NO_FATAL_FAILURE(run.throwAway());
    ASSERT_TRUE(run.ok(run.road.fetch("Lockpick")));
    ASSERT_NO_FATAL_FAILURE(run.waitForTheMessageToClear());
    ASSERT_NO_FATAL_FAILURE(run.useAt(run.lockFace(), run.lockObject));
    EXPECT_TRUE(run.lock->isOpen);
    EXPECT_EQ(run.message(), "");
    EXPECT_EQ(g.hub().GetHeldObject(), g.ctx().find("Lockpick"));
    ASSERT_TRUE(g.f.stepUntil([&] { return !run.lock->IsSwinging(); }, 120, kFrame));
    EXPECT_FALSE(run.lockObject->get<engine::Collider>()->enabled());

    // The cog is taken out of the box.
    ASSERT_TRUE(g.lookAt(run.cog->transform().position(), 0.5f));
    ASSERT_EQ(g.target(), run.cog) << (g.target() ? g.target()->name() : std::string("nothing"));
    g.tap(controls::kActionButton);
    EXPECT_EQ(g.hub().GetHeldObject(), run.cog);
}

}  // namespace
