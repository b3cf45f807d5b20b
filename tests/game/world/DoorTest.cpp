// The shared door: toggles through its machine, the carving obstacle while open or moving, the class-wide
// reset, its sounds, and the older look-and-open component.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "game/world/Door.h"
#include "game/world/DoorRaycast.h"
#include "game/world/DoorSound.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/physics/Physics.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"
#include "tests/support/BoxWorld.h"

using engine::Vec3;
using game::Door;

namespace {

// Frame length of the tests in seconds. Timing checks allow two frames, 0.04 s, since a movement
// can only be seen to end on a frame.
constexpr double kDt = 0.02;
constexpr float kSwing = 1.0f;

/// "Close" is the resting state: it swings the hinge from 90 degrees to shut; "Open" swings it back out.
/// With sounds the open and close clips call the door's sound operations at their start.
std::shared_ptr<const engine::AnimatorController> doorController(float length = kSwing, bool sounds = false) {
    auto c = std::make_shared<engine::AnimatorController>("Door");
    // Builds a state with two keys on the hinge's yaw, one at the start and one at the end. With
    // length 0 both keys fall at time 0, which is the zero-length case tested below.
    auto swing = [&](const char* name, const char* clip, float from, float to) {
        engine::AnimState s;
        s.name = name;
        s.clip = clip;
        s.length = length;
        // The track finds its target by name, so this must match the Hinge child that makeDoor
        // creates.
        s.tracks.push_back({"Hinge",
                            {{0, Vec3::zero(), engine::Quat::euler(0, from, 0)}, {length, Vec3::zero(), engine::Quat::euler(0, to, 0)}},
                            false,
                            true});
        return s;
    };
    c->addClip("DoorClose", length).addClip("DoorOpen", length);
    c->addState(swing("Close", "DoorClose", 90, 0)).addState(swing("Open", "DoorOpen", 0, 90));
    c->setDefaultState("Close");
    // The events name operations of DoorSound by text, so the compiler does not check them against
    // the methods; a rename there has to be repeated here.
    if (sounds) c->addEvent("DoorOpen", 0, "PlayOpenSound").addEvent("DoorClose", 0, "PlayCloseSound");
    return c;
}

struct DoorRig {
    Door* door = nullptr;
    engine::Object* hinge = nullptr;
    engine::NavMeshObstacle* obstacle = nullptr;
    bool obstacleOn() const { return obstacle->enabled(); }
    // Maps the angle to the range above -180 up to 180, so that a shut hinge read as 359.9999
    // becomes -0.0001 and still passes a check for nearly 0.
    float hingeYaw() const {
        const float y = hinge->transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

/// A door at the yard's doorway: a machine, a hinge with a leaf that stays out of the mesh, and a child
/// obstacle filling the doorway. withMachine false leaves the machine out.
DoorRig makeDoor(engine::Context& ctx, const std::string& name, Vec3 at, bool withMachine = true, float length = kSwing) {
    DoorRig r;
    engine::Object* o = ctx.create(name);
    o->setTag("Door");
    o->transform().setPosition(at);
    r.hinge = ctx.create("Hinge", o);
    engine::Object* leaf = ctx.create("Leaf", r.hinge);
    // Kept out of the navigation mesh so that the obstacle alone decides whether the doorway is
    // passable; path checks then show the obstacle's state.
    leaf->add<engine::BoxCollider>(Vec3{0, 1, 0}, Vec3{0.1f, 2, 2})->setNavigationOptOut(true);
    engine::Object* carve = ctx.create("Carve", o);
    // Raised by half the obstacle's height of 2, so it spans the doorway from the floor to 2 m and
    // 1.5 m to either side along z.
    carve->transform().setLocalPosition({0, 1, 0});
    r.obstacle = carve->add<engine::NavMeshObstacle>();
    r.obstacle->setSize({1, 2, 3});
    // Goes on before the Door: no test assigns doorAnim, so the Door looks the machine up itself,
    // and having it in place first makes that independent of when it looks.
    if (withMachine) o->add<engine::Animator>(doorController(length));
    r.door = o->add<Door>();
    return r;
}

class DoorTest : public testing::Test {
protected:
    DoorRig build(bool withMachine = true, float length = kSwing) {
        DoorRig rig;
        f.build([&](engine::Context& ctx) {
            testing_support::buildBoxes(ctx, testing_support::navigationYard());
            rig = makeDoor(ctx, "Door", testing_support::yard::kDoorway, withMachine, length);
        });
        f.step(kDt);
        return rig;
    }
    /// Frames until the door is idle; the seconds it took.
    double untilIdle(const DoorRig& rig) {
        const double start = f.ctx().time();
        // The limit of 1000 ends the loop for a door that never comes to rest, and the expectation
        // then reports it instead of hanging the test run.
        EXPECT_TRUE(f.stepUntil([&] { return !rig.door->IsAnimating(); }, 1000, kDt));
        return f.ctx().time() - start;
    }
    // Complete means the doorway is free; Partial means the path stops short of the east room
    // because the carved doorway cuts it off.
    engine::NavPathStatus westToEast() {
        return f.ctx().system<engine::Navigation>().calculatePath(testing_support::yard::kWestRoom, testing_support::yard::kEastRoom).status;
    }
    testing_support::Fixture f;
};

TEST_F(DoorTest, OpensAndClosesWithTheObstacleOnWhileOpenOrMoving) {
    DoorRig rig = build();
    EXPECT_FALSE(rig.door->IsOpen());
    EXPECT_FALSE(rig.obstacleOn()) << "a created door switches its obstacle off";
    EXPECT_EQ(westToEast(), engine::NavPathStatus::Complete);

    // The open flag flips with the request, not at the end of the swing, so IsOpen and IsAnimating
    // are both true while the door moves.
    rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
    EXPECT_TRUE(rig.door->IsOpen());
    EXPECT_TRUE(rig.door->IsAnimating());
    EXPECT_TRUE(rig.obstacleOn());
    EXPECT_EQ(westToEast(), engine::NavPathStatus::Partial) << "the obstacle carves the doorway";
    f.step(kDt);
    EXPECT_TRUE(rig.door->doorAnim->isInState("Open"));
    // One frame of the opening has already run, so about 0.98 s should remain of the 1 s swing,
    // within the 0.04 s allowed.
    EXPECT_NEAR(untilIdle(rig), kSwing, 2 * kDt);
    EXPECT_NEAR(rig.hingeYaw(), 90, 1e-3);
    EXPECT_TRUE(rig.obstacleOn()) << "an open door keeps its obstacle";

    rig.door->PlayAnimationDoor(Door::DoorOpener::AI);
    EXPECT_FALSE(rig.door->IsOpen());
    EXPECT_TRUE(rig.obstacleOn());
    untilIdle(rig);
    EXPECT_NEAR(rig.hingeYaw(), 0, 1e-3);
    EXPECT_TRUE(rig.obstacleOn()) << "on until 0.1 s after the close has ended";
    // 0.12 s is one frame more than the 0.1 s tail, so the delayed switch-off has just had its
    // turn.
    f.runFor(0.12, kDt);
    EXPECT_FALSE(rig.obstacleOn());
    EXPECT_EQ(westToEast(), engine::NavPathStatus::Complete);
}

TEST_F(DoorTest, RequestsWhileMovingOrClosedAreIgnored) {
    DoorRig rig = build();
    rig.door->PlayCloseAnimation();
    EXPECT_FALSE(rig.door->IsAnimating()) << "closing a closed door does nothing";

    rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
    f.step(kDt);
    rig.door->PlayAnimationDoor(Door::DoorOpener::Player);  // a second press during the opening
    rig.door->PlayCloseAnimation();                         // the killer's close during the opening
    EXPECT_TRUE(rig.door->IsOpen());
    f.step(kDt);
    EXPECT_TRUE(rig.door->doorAnim->isInState("Open"));
    untilIdle(rig);
    EXPECT_TRUE(rig.door->IsOpen());

    rig.door->PlayCloseAnimation();
    EXPECT_FALSE(rig.door->IsOpen());
    f.step(kDt);
    rig.door->PlayCloseAnimation();
    rig.door->PlayAnimationDoor(Door::DoorOpener::AI);
    EXPECT_FALSE(rig.door->IsOpen()) << "ignored during the closing";
    untilIdle(rig);
    EXPECT_FALSE(rig.door->IsOpen());
}

TEST_F(DoorTest, AZeroLengthStateOrNoMachineEndsTheMovementAfterHalfASecond) {
    for (const bool withMachine : {true, false}) {
        // A fresh fixture for each pass keeps the log empty at the start, so the warning count at
        // the end covers this pass alone.
        f = testing_support::Fixture();
        DoorRig rig = build(withMachine, 0);
        rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
        EXPECT_NEAR(untilIdle(rig), Door::kFallbackSwing, 2 * kDt) << (withMachine ? "zero-length state" : "no machine");
        EXPECT_TRUE(rig.door->IsOpen());
        rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
        untilIdle(rig);
        f.runFor(0.12, kDt);
        EXPECT_FALSE(rig.obstacleOn());
        EXPECT_EQ(f.log().count(engine::LogLevel::Warning), 0) << f.logText();
    }
}

TEST_F(DoorTest, ReopeningDuringTheObstacleTailKeepsTheObstacleOn) {
    DoorRig rig = build();
    rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
    untilIdle(rig);
    rig.door->PlayCloseAnimation();
    untilIdle(rig);
    rig.door->PlayAnimationDoor(Door::DoorOpener::AI);  // within the 0.1 s tail
    // 0.3 s is past the end of the old tail but well inside the 1 s opening, so a leftover
    // switch-off would have struck by now while the door is still moving.
    f.runFor(0.3, kDt);
    EXPECT_TRUE(rig.door->IsAnimating());
    EXPECT_TRUE(rig.obstacleOn()) << "the ended close must not switch off the opening door's obstacle";
}

TEST_F(DoorTest, ResetAllDoorsShutsEveryLiveDoorAtOnceAndSkipsDestroyedOnes) {
    DoorRig a, b, c;
    f.build([&](engine::Context& ctx) {
        testing_support::buildBoxes(ctx, testing_support::navigationYard());
        a = makeDoor(ctx, "DoorA", testing_support::yard::kDoorway);
        b = makeDoor(ctx, "DoorB", {-10, 0, -6});
        c = makeDoor(ctx, "DoorC", {-10, 0, 6});
    });
    f.step(kDt);
    ASSERT_EQ(Door::AllDoors(f.ctx()).size(), 3u);
    a.door->PlayAnimationDoor(Door::DoorOpener::Player);
    b.door->PlayAnimationDoor(Door::DoorOpener::Player);
    untilIdle(a);
    a.door->PlayCloseAnimation();  // a is closing, b stands open, c is closed
    // Leaves a partway through its 1 s close, and so gives the reset a moving door and an open one
    // to deal with.
    f.runFor(0.3, kDt);
    f.ctx().destroy(&c.door->object());
    ASSERT_EQ(Door::AllDoors(f.ctx()).size(), 2u);

    Door::ResetAllDoors(f.ctx());
    // No frame has run since the reset, so flags and obstacles must already have changed within
    // the call itself.
    for (const DoorRig* r : {&a, &b}) {
        EXPECT_FALSE(r->door->IsOpen());
        EXPECT_FALSE(r->door->IsAnimating());
        EXPECT_FALSE(r->obstacleOn());
    }
    f.step(kDt);
    EXPECT_NEAR(b.hingeYaw(), 0, 1e-3) << "the open door stands shut in the same frame";
    EXPECT_GT(a.hingeYaw(), 1) << "the closing door finishes its close";
    // About 0.7 s of a's close was left at the reset, so 1 s covers the rest and any delayed step
    // that should have been stopped.
    f.runFor(1.0, kDt);
    EXPECT_FALSE(a.obstacleOn()) << "the stopped sequences switch nothing back on";
    EXPECT_NEAR(a.hingeYaw(), 0, 1e-3);

    b.door->PlayAnimationDoor(Door::DoorOpener::Player);
    EXPECT_TRUE(b.door->IsOpen()) << "the next toggle opens";
}

TEST_F(DoorTest, TheRegistryHoldsTheDoorsThatExistAcrossLevelLoads) {
    build();
    ASSERT_EQ(Door::AllDoors(f.ctx()).size(), 1u);
    f.build([](engine::Context&) {});
    EXPECT_TRUE(Door::AllDoors(f.ctx()).empty()) << "the unloaded level's door left with it";
    Door::ResetAllDoors(f.ctx());

    // A door on a root kept across loads stays registered, and a new level's door joins it.
    DoorRig kept;
    f.build([&](engine::Context& ctx) {
        kept = makeDoor(ctx, "KeptDoor", Vec3::zero());
        ctx.keepAcrossLoads(&kept.door->object());
    });
    f.step(kDt);
    // Opened so that the reset at the end has a state to undo on the kept door; loading the new
    // level must leave it standing and in the registry.
    kept.door->PlayAnimationDoor(Door::DoorOpener::Player);
    DoorRig fresh;
    f.build([&](engine::Context& ctx) { fresh = makeDoor(ctx, "NewLevelDoor", {5, 0, 0}); });
    const auto doors = Door::AllDoors(f.ctx());
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0], kept.door);
    EXPECT_EQ(doors[1], fresh.door);
    Door::ResetAllDoors(f.ctx());
    EXPECT_FALSE(kept.door->IsOpen());
    EXPECT_FALSE(kept.door->IsAnimating());
}

TEST_F(DoorTest, TheDoorsAnimationsPlayItsSounds) {
    DoorRig rig;
    engine::AudioSource* source = nullptr;
    game::DoorSound* sound = nullptr;
    f.build([&](engine::Context& ctx) {
        rig = makeDoor(ctx, "Door", Vec3::zero());
        rig.door->object().get<engine::Animator>()->setController(doorController(kSwing, true));
        source = rig.door->object().add<engine::AudioSource>();
        sound = rig.door->object().add<game::DoorSound>();
        sound->openSound = engine::AudioClip::make("door_open", 0.8f);
        sound->closeSound = engine::AudioClip::make("door_close", 0.8f);
    });
    f.step(kDt);
    // The default Close state has a sound event at time 0 that may have fired on the first frame,
    // so the test counts from here instead of from zero.
    const size_t atRest = source->oneShotsPlayed().size();
    rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
    f.step(kDt);
    ASSERT_EQ(source->oneShotsPlayed().size(), atRest + 1);
    EXPECT_EQ(source->oneShotsPlayed().back().clip->name, "door_open");
    untilIdle(rig);
    rig.door->PlayAnimationDoor(Door::DoorOpener::Player);
    f.step(kDt);
    EXPECT_EQ(source->oneShotsPlayed().back().clip->name, "door_close");

    // Tries one missing piece at a time: first no clip with the source present, then no source
    // with the open clip present.
    sound->closeSound = nullptr;
    const size_t before = source->oneShotsPlayed().size();
    sound->PlayCloseSound();
    sound->audioSource = nullptr;
    sound->PlayOpenSound();
    EXPECT_EQ(source->oneShotsPlayed().size(), before) << "a missing clip or source plays nothing";
}

// ---- the older look-and-open component ----

class DoorRaycastTest : public testing::Test {
protected:
    void SetUp() override {
        f.build([&](engine::Context& ctx) {
            ctx.system<engine::Physics>().setLayerName(8, "Doors");
            engine::Object* cam = ctx.create("Camera");
            cam->setTag("MainCamera");
            cam->transform().setPosition({0, 1, 0});
            camera = cam->add<engine::Camera>();
            engine::Canvas* canvas = testing_support::makeCanvas(ctx, "HUD");
            button = testing_support::makeButton(&canvas->object(), "DoorButton", 1500, 300, 200, 200);
            crosshair = testing_support::makeImage(&canvas->object(), "Crosshair", 950, 530, 20, 20);
            near = makeDoor(ctx, "NearDoor", {0, 0, 2});
            side = makeDoor(ctx, "SideDoor", {2, 0, 0});
            // Puts a collider on the door's own object, from 0 to 2 m high, so the camera at 1 m
            // looks straight at its middle.
            for (DoorRig* r : {&near, &side}) {
                r->door->object().setLayer(8);
                r->door->object().add<engine::BoxCollider>(Vec3{0, 1, 0}, Vec3{1, 2, 1});
            }
            look = cam->add<game::DoorRaycast>();
            // Despite the field's name the ray includes this layer: the last test misspells it and
            // finds no door.
            look->excludelayerName = "Doors";
            look->doorButton = engine::Ref<engine::Button>(button);
            look->Crosshair = engine::Ref<engine::Image>(crosshair);
        });
    }
    void turn(float yaw) { camera->transform().setRotation(engine::Quat::euler(0, yaw, 0)); }
    testing_support::Fixture f;
    engine::Camera* camera = nullptr;
    engine::Button* button = nullptr;
    engine::Image* crosshair = nullptr;
    DoorRig near, side;
    game::DoorRaycast* look = nullptr;
};

TEST_F(DoorRaycastTest, BindsTheDoorInViewAndKeepsItUntilAFrameWithoutAHit) {
    f.step();
    EXPECT_TRUE(button->object().activeSelf());
    EXPECT_EQ(look->RaycastedDoor(), near.door);
    EXPECT_EQ(crosshair->colour(), engine::Colour(1, 1, 1, 1));
    turn(90);  // straight to the other door
    f.step();
    EXPECT_EQ(look->RaycastedDoor(), near.door) << "no frame without a hit in between";
    button->fireClick();
    EXPECT_TRUE(near.door->IsOpen());
    EXPECT_FALSE(side.door->IsOpen());

    // Nothing stands behind the camera, so this frame misses: the button hides, its listener goes
    // and the crosshair turns grey, which frees the binding for the next door.
    turn(180);
    f.step();
    EXPECT_FALSE(button->object().activeSelf());
    EXPECT_EQ(button->listenerCount(), 0u);
    EXPECT_EQ(crosshair->colour(), engine::Colour(0.5f, 0.5f, 0.5f, 1));
    turn(90);
    f.step();
    EXPECT_EQ(look->RaycastedDoor(), side.door);
}

TEST_F(DoorRaycastTest, AnyOtherColliderChangesNothing) {
    engine::Object* wall = f.ctx().create("Wall");
    wall->setLayer(8);
    // At yaw -90 the wall is in front of the camera and on the doors' layer, so the ray does hit
    // it; a hit without a Door must not be treated as a miss.
    wall->transform().setPosition({-2, 1, 0});
    wall->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.5f, 3, 3});
    f.step();
    ASSERT_EQ(look->RaycastedDoor(), near.door);
    turn(-90);
    f.steps(3);
    EXPECT_TRUE(button->object().activeSelf());
    // A steady count of 1 shows that further frames do not add the listener again, which would
    // toggle the door more than once per click.
    EXPECT_EQ(button->listenerCount(), 1u);
    EXPECT_TRUE(look->IsBound());
    button->fireClick();
    EXPECT_TRUE(near.door->IsOpen()) << "still bound to the door seen last";
}

TEST_F(DoorRaycastTest, AnUnknownLayerNameAddsNoLayerAndWarnsOnce) {
    look->excludelayerName = "Dors";
    f.steps(3);
    EXPECT_FALSE(button->object().activeSelf()) << "the doors' layer is not in the mask";
    // Three frames with one warning show that the unknown name is not reported anew on each frame.
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning, "[DoorRaycast] Unknown layer \"Dors\"; the ray hits no further layer."), 1);
}

}  // namespace
