// The revolver and the breakables in the level, driven only by the stick, drags, taps and frames: the player
// opens the gun box with the cog from the hall and takes the revolver, shoots the killer who chases him down the
// hall and sees him lie, vanish and come back at his start pose after the difficulty's time, then patrol; a shot
// vase shatters and an ammunition box reloads; the axe breaks the planks over the study cupboard, which opens.
#include <gtest/gtest.h>

#include "content/gameplay/Armoury.h"
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Strongbox.h"
#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/flow/DifficultyManager.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerHealth.h"
#include "game/player/GunBoxInteraction.h"
#include "game/player/SimpleRevolver.h"
#include "game/world/BreakablePlank.h"
#include "game/world/DoorOpenTransform.h"
#include "game/world/Vase.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace armoury = content::armoury;
namespace controls = content::controls;
namespace level = content::level;

constexpr float kFloor = level::kGroundFloorY;
/// The slot whose layout leaves the hall's place by the gun box free for the cog; slot 0 puts the axe there.
constexpr int kCogInTheHall = 1;
constexpr Vec3 kHallPlace{-1.2f, kFloor, 1};
constexpr int kAxeInTheHall = 0;

struct Armoury {
    GameplayFixture& g;

    engine::Object* find(const std::string& name) { return g.ctx().find(name); }
    game::SimpleRevolver* revolver() { return find(armoury::kRevolverName)->get<game::SimpleRevolver>(); }
    engine::Object* killer() { return g.ctx().findWithTag(content::kKillerTag); }
    game::ChaseAI* ai() { return killer()->get<game::ChaseAI>(); }
    game::KillerHealth* health() { return killer()->get<game::KillerHealth>(); }
    std::string text(const char* control) { return g.control(control)->get<engine::Text>()->text(); }
    bool shown(const char* control) { return g.control(control)->activeInHierarchy(); }
    bool killerShown() {
        for (engine::Renderer* r : killer()->getAllInChildren<engine::Renderer>())
            if (r->enabled()) return true;
        return false;
    }

    /// Walks to the item, looks at it and takes it with the action button.
    void take(const char* itemName, Vec3 standAt) {
        engine::Object* item = find(itemName);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(g.walkTo(standAt));
        ASSERT_TRUE(g.lookAt(item->transform().position()));
        ASSERT_EQ(g.target(), item) << itemName;
        g.tap(controls::kActionButton);
        ASSERT_EQ(g.hub().GetHeldObject(), item);
    }

    /// The cog lies in the barn's hanging strongbox. These checks start once the player has brought it into the
    /// hall: the set-up switches the strongbox's carry zone off, which lets the cog go, and lays the cog on the
    /// hall's floor, where he takes it.
    void layTheCogInTheHall() {
        engine::Object* zone = find(content::strongbox::kCarryZoneName);
        engine::Object* cog = find("Cog");
        ASSERT_TRUE(zone && cog);
        zone->setActive(false);
        cog->transform().setPosition(kHallPlace + Vec3{0, 0.05f, 0});
        cog->get<engine::RigidBody>()->setVelocity(Vec3::zero());
        g.f.steps(30, kFrame);
        ASSERT_LT(Vec3::distance(cog->transform().position(), kHallPlace), 0.1f) << "it lies on the hall's floor";
    }

    /// The cog from the hall's floor into the gun box, and the revolver out of it.
    void takeTheRevolver() {
        ASSERT_NO_FATAL_FAILURE(layTheCogInTheHall());
        ASSERT_NO_FATAL_FAILURE(take("Cog", {-0.5f, kFloor, 0.2f}));
        engine::Object* lid = find(armoury::kGunBoxLidName);
        ASSERT_TRUE(g.walkTo({-0.75f, kFloor, -1.2f}));
        ASSERT_TRUE(g.lookAt(armoury::kGunBox + Vec3{0, armoury::kGunBoxSize.y, 0}));
        ASSERT_EQ(g.target(), lid);
        const engine::Ref<engine::Object> cog = g.hub().GetHeldObject()->ref();
        g.tap(controls::kActionButton);
        auto* box = lid->get<game::GunBoxInteraction>();
        EXPECT_TRUE(box->HasBeenUsed());
        EXPECT_FALSE(cog) << "the cog is used up";
        g.f.runFor(1.2, kFrame);
        EXPECT_FALSE(g.hub().IsCrosshairActive()) << "the box is not offered again";

        engine::Object* gun = find(armoury::kRevolverName);
        ASSERT_TRUE(g.lookAt(gun->transform().position()));
        ASSERT_EQ(g.target(), gun);
        g.tap(controls::kActionButton);
        ASSERT_EQ(g.hub().GetHeldObject(), gun);
        EXPECT_TRUE(revolver()->IsHeld());
        EXPECT_TRUE(shown(armoury::kShootButton));
        EXPECT_EQ(text(armoury::kAmmoCounter), "3/3");
    }

    /// Follows the killer with a drag in the look zone until the camera's centre ray meets him (true), or he is
    /// upon the player (false); the finger is lifted either way.
    bool aimAtTheKiller() {
        auto& input = g.ctx().system<engine::Input>();
        constexpr int kFinger = 9;
        engine::Vec2 finger{1450, 540};
        input.beginTouch(kFinger, finger);
        g.f.step(kFrame);
        bool aimed = false;
        for (int i = 0; i < 600 && !aimed; ++i) {
            if (Vec3::distance(killer()->transform().position(), g.feet()) < 2.5f) break;
            const Vec3 to = killer()->transform().position() + Vec3{0, 1.2f, 0} - g.eye();
            const Vec3 forward = g.camera().transform().forward();
            const float yaw = wrap(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)) * 57.2957795f;
            const float down = (-std::atan2(to.y, Vec3{to.x, 0, to.z}.length()) + std::asin(std::clamp(forward.y, -1.0f, 1.0f))) *
                               57.2957795f;
            finger = finger + engine::Vec2{std::clamp(yaw * 0.5f, -20.0f, 20.0f), std::clamp(down * 0.5f, -20.0f, 20.0f)};
            finger = {std::clamp(finger.x, 1000.0f, 1900.0f), std::clamp(finger.y, 20.0f, 1060.0f)};
            input.moveTouch(kFinger, finger);
            g.f.step(kFrame);
            aimed = inTheCrosshair();
        }
        input.endTouch(kFinger);
        g.f.step(kFrame);
        return aimed && inTheCrosshair();
    }
    static float wrap(float radians) {
        while (radians > 3.14159265f) radians -= 6.2831853f;
        while (radians < -3.14159265f) radians += 6.2831853f;
        return radians;
    }

    /// The killer's collider is the first the camera's centre ray meets.
    bool inTheCrosshair() {
        engine::Object& camera = g.camera();
        const auto hit = g.ctx().system<engine::Physics>().raycast(camera.transform().position(), camera.transform().forward(),
                                                                   60, engine::kDefaultQueryMask, engine::QueryTriggers::Ignore);
        return hit && hit->object.get() == killer();
    }
};

TEST(ArmouryE2E, TheRevolverFromTheGunBoxTakesTheChasingKillerDownForTheDifficultysTimeAndHeComesBackToPatrol) {
    GameplayFixture g(kCogInTheHall);
    g.ctx().create("DifficultyManager")->add<game::DifficultyManager>()->SetDifficulty(game::DifficultyLevel::Hard);
    g.load();
    Armoury a{g};
    ASSERT_NO_FATAL_FAILURE(a.takeTheRevolver());
    const Vec3 killerStart = level::kKillerStart;

    // At the hall's north end, looking down the hall to the front door, by which the killer comes in.
    ASSERT_TRUE(g.walkTo({-1.0f, kFloor, 4.5f}));
    ASSERT_TRUE(g.lookAt({-0.5f, kFloor + 1.2f, -5.5f}, 3));
    ASSERT_TRUE(g.f.stepUntil([&] { return a.ai()->IsChasing(); }, 150 * 60)) << "he sees him down the hall";
    ASSERT_TRUE(a.aimAtTheKiller()) << "the killer came into the crosshair";
    ASSERT_TRUE(a.ai()->IsChasing());
    g.tap(armoury::kShootButton);
    const Vec3 shotAt = a.killer()->transform().position();
    EXPECT_EQ(a.text(armoury::kAmmoCounter), "2/3");
    ASSERT_TRUE(a.health()->IsIncapacitated()) << "one hit takes him down";
    EXPECT_TRUE(a.ai()->IsKillerDown());
    EXPECT_GT(Vec3::distance(a.killer()->transform().position(), g.feet()), 2) << "shot before he could strike";

    // He falls and lies there while the message tells for how long.
    ASSERT_TRUE(g.f.stepUntil([&] { return a.shown(armoury::kKillerMessage); }, 5 * 60));
    EXPECT_EQ(a.text(armoury::kKillerMessage), "Hollowmaw is incapacitated for 30 seconds");
    EXPECT_TRUE(a.health()->IsRagdollActive());
    const double fell = g.ctx().time();
    const Vec3 lies = a.killer()->transform().position();
    EXPECT_LT(Vec3::distance(lies, shotAt), 0.5f) << "he falls where he was shot: the fall moves his figure, not him";
    EXPECT_NEAR(a.killer()->transform().up().y, 1, 1e-3);
    g.f.runFor(3.5, kFrame);
    EXPECT_FALSE(a.shown(armoury::kKillerMessage));
    EXPECT_TRUE(a.killerShown()) << "he lies in sight";
    ASSERT_FALSE(a.health()->RagdollBones().empty()) << "every drawn part of his figure is a bone";
    for (engine::Object* bone : a.health()->RagdollBones())
        EXPECT_LT(bone->transform().position().y, lies.y + 1.0f) << bone->name() << " has fallen";
    EXPECT_FALSE(g.hub().GetHeldObject() == nullptr) << "no strike while he is down";

    // After 15 s he vanishes, and after the rest of Hard's 30 s he is back at his start pose.
    ASSERT_TRUE(g.f.stepUntil([&] { return a.health()->IsWaitingRespawn(); }, 20 * 20, 0.05));
    EXPECT_NEAR(g.ctx().time() - fell, 15, 0.2);
    EXPECT_FALSE(a.killerShown()) << "vanished";
    EXPECT_LT(Vec3::distance(a.killer()->transform().position(), lies), 0.1f);
    ASSERT_TRUE(g.f.stepUntil([&] { return !a.health()->IsIncapacitated(); }, 20 * 20, 0.05));
    EXPECT_NEAR(g.ctx().time() - fell, 30, 0.2);
    EXPECT_TRUE(a.killerShown());
    EXPECT_LT(Vec3::distance(a.killer()->transform().position(), killerStart), 0.3f) << "back at his start";
    EXPECT_FALSE(a.ai()->IsKillerDown());

    // His round starts at its first point, where he stands: he waits there, then walks on.
    ASSERT_TRUE(g.f.stepUntil([&] { return a.ai()->IsPatrolling(); }, 60));
    g.f.runFor(8, 0.05);
    EXPECT_TRUE(a.ai()->IsPatrolling());
    EXPECT_GT(Vec3::distance(a.killer()->transform().position(), killerStart), 1) << "on his round again";
}

TEST(ArmouryE2E, AShotVaseShattersAndAnAmmunitionBoxReloadsTheRevolver) {
    GameplayFixture g(kCogInTheHall);
    g.load();
    Armoury a{g};
    ASSERT_NO_FATAL_FAILURE(a.takeTheRevolver());

    engine::Object* vaseObject = a.find(std::string(armoury::kVaseName) + "0");
    auto* vase = vaseObject->get<game::Vase>();
    engine::Object* model = vase->vaseFull.get();
    ASSERT_TRUE(g.walkTo({0.2f, kFloor, -4.0f}));
    ASSERT_TRUE(g.lookAt(model->transform().position()));
    EXPECT_TRUE(a.shown(controls::kVaseHint));
    EXPECT_EQ(a.text(controls::kVaseHint), "Shoot to break!");
    g.tap(armoury::kShootButton);
    EXPECT_TRUE(vase->IsBroken());
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(a.text(armoury::kAmmoCounter), "2/3");
    g.f.step(kFrame);
    EXPECT_FALSE(a.shown(controls::kVaseHint));

    // The ammunition box by the front door.
    engine::Object* box = a.find(std::string(armoury::kAmmoBoxName) + "0");
    ASSERT_TRUE(g.walkTo({-1.0f, kFloor, -4.4f}));
    ASSERT_TRUE(g.lookAt(box->transform().position()));
    ASSERT_TRUE(a.shown(armoury::kReloadButton));
    g.tap(armoury::kReloadButton);
    EXPECT_EQ(a.text(controls::kMessageLabel), "Reloaded!");
    EXPECT_EQ(a.text(armoury::kAmmoCounter), "3/3");
    EXPECT_FALSE(a.shown(armoury::kShootButton)) << "not until the cylinder has turned";
    ASSERT_TRUE(g.f.stepUntil([&] { return a.shown(armoury::kShootButton); }, 90));
    g.f.steps(2, kFrame);
    ASSERT_TRUE(a.shown(armoury::kReloadButton));
    g.tap(armoury::kReloadButton);
    EXPECT_EQ(a.text(controls::kMessageLabel), "Ammo Full!");
}

TEST(ArmouryE2E, TheAxeBreaksThePlanksOverTheStudyCupboardWhichThenSwingsOpen) {
    GameplayFixture g(kAxeInTheHall);
    g.load();
    Armoury a{g};
    ASSERT_NO_FATAL_FAILURE(a.take("Axe", {-0.5f, kFloor, 0.2f}));
    ASSERT_TRUE(g.openDoor("StudyDoor", {1.1f, kFloor, -4.2f}));
    ASSERT_TRUE(g.walkTo({armoury::kBoardedHinge.x + armoury::kCupboardWidth / 2, kFloor, -3.9f}));

    auto* door = a.find(armoury::kBoardedDoorName)->get<game::DoorOpenTransform>();
    for (size_t i = 0; i < armoury::kPlankHeights.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Object* plank = a.find(std::string(armoury::kPlankName) + std::to_string(i));
        ASSERT_TRUE(g.lookAt(plank->transform().position(), 1));
        ASSERT_EQ(g.target(), plank);
        g.tap(controls::kActionButton);
        EXPECT_TRUE(plank->get<game::BreakablePlank>()->isBroken);
        EXPECT_FALSE(plank->activeSelf());
        EXPECT_TRUE(a.find("StudyCupboardPlankPieces" + std::to_string(i))->activeSelf()) << "its pieces fall";
        EXPECT_EQ(door->isOpening, i + 1 == armoury::kPlankHeights.size());
    }
    EXPECT_EQ(g.hub().GetHeldObject(), a.find("Axe")) << "the axe is kept";
    ASSERT_TRUE(g.f.stepUntil([&] { return door->hasOpened; }, 10 * 60));
    EXPECT_NEAR(door->object().transform().eulerAngles().y, 270, 0.01) << "turned out into the study";
}

}  // namespace
