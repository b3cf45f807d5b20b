// The revolver, the reload point and the gun box, on the hub's player with a killer far behind him whose AI
// hears the shots. The revolver is picked up through the action button like any item; the shot ray is tested
// against a killer figure (KillerHealth on the figure, the collider tagged "Killer" on its torso), vases and
// walls ahead of the camera.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/killer/KillerHealth.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/GunBoxInteraction.h"
#include "game/player/ReloadPoint.h"
#include "game/player/SimpleRevolver.h"
#include "game/world/Vase.h"
#include "tests/game/world/PuzzleScene.h"

namespace {

using engine::Vec3;
using game::SimpleRevolver;
using puzzle_test::kFrame;
using puzzle_test::PuzzleScene;

// Both reload states last this long. The reload test adds 0.5 s to it, so a reload with a working
// cylinder is expected to lock the gun for 0.6 + 0.5 = 1.1 s.
constexpr float kCylinderSeconds = 0.6f;

// Plain pointers into the world that the fixture builds, filled in by buildRevolver. They stay
// usable only while that fixture lives and the object behind them has not been destroyed, so
// declare the fixture before the scene.
struct RevolverScene {
    PuzzleScene p;
    engine::Object* gun = nullptr;
    SimpleRevolver* revolver = nullptr;
    engine::Object* hold = nullptr;
    engine::Object* shootButton = nullptr;
    engine::Text* ammo = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::Animator* cylinder = nullptr;
    engine::Light* flash = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    game::CameraLookMobile* look = nullptr;
    testing_support::Fixture* f = nullptr;

    // Fires and then runs one frame, so that effects which need an update show before the checks.
    // Tests that look at what the call itself changes, such as the flash or a refused second tap,
    // call revolver->Shoot() directly.
    void shoot() const {
        revolver->Shoot();
        f->step(kFrame);
    }
    void take() { puzzle_test::pickUp(p, gun); }
    std::string message() const { return p.message(); }
};

// Variations of the standard scene. Without cylinder there is no Animator at all; without
// reloadedState the Animator exists but lacks that one state. These are two different ways for a
// reload to find nothing to wait for. The extra callback adds more objects to the same scene.
struct RevolverOptions {
    bool cylinder = true;
    bool reloadedState = true;
    std::function<void(engine::Context&, RevolverScene&)> extra = {};
};

RevolverScene buildRevolver(testing_support::Fixture& f, RevolverOptions o = {}) {
    RevolverScene r;
    r.f = &f;
    r.p = puzzle_test::buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene& p) {
        // The scene is copied here as well as from the return value below, because extra runs
        // before buildPuzzle returns and may already need it: the reload point test reads the main
        // canvas through it.
        r.p = p;
        r.hold = ctx.create("RevolverHold", p.s.camera);
        r.hold->transform().setLocalPosition({0.25f, -0.25f, 0.45f});
        r.gun = puzzle_test::item(ctx, "Revolver", "Revolver", {4, 0.2f, 4});
        // The object is made in either case and only its Animator is optional. With o.cylinder
        // off, r.cylinder stays null and the revolver gets an empty reference.
        engine::Object* cylinderObject = ctx.create("Cylinder", r.gun);
        if (o.cylinder) {
            std::vector<std::string> states{SimpleRevolver::kNeedReloadState};
            if (o.reloadedState) states.push_back(SimpleRevolver::kReloadedState);
            auto c = std::make_shared<engine::AnimatorController>("Cylinder");
            c->addClip("Idle", 1);
            c->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
            // These states do not loop, unlike Idle, so each has a definite end that a reload can
            // wait for.
            for (const std::string& state : states) {
                c->addClip(state, kCylinderSeconds);
                c->addState({.name = state, .clip = state, .length = kCylinderSeconds});
            }
            c->setDefaultState("Idle");
            r.cylinder = cylinderObject->add<engine::Animator>(c);
        }
        r.audio = r.gun->add<engine::AudioSource>();
        r.flash = ctx.create("Muzzle", r.gun)->add<engine::Light>();
        // Differs from the 2 the light has during a shot, so a test can tell whether the original
        // value comes back after the flash.
        r.flash->setIntensity(0.5f);
        r.smoke = r.flash->object().add<engine::ParticleSystem>();
        r.shootButton = &testing_support::makeButton(&p.s.mainCanvas->object(), "ShootButton", 1700, 600, 150, 150)->object();
        r.ammo = ctx.create("AmmoCounter", &p.s.mainCanvas->object())->add<engine::Text>();
        r.look = p.s.player->add<game::CameraLookMobile>();
        r.look->playerBody = p.s.player->ref();
        r.look->cameraTransform = p.s.camera->ref();

        // killerAI is the one reference not filled in here: the first test expects the revolver to
        // have found the scene's killer by itself.
        r.revolver = r.gun->add<SimpleRevolver>();
        r.revolver->handHolder = r.hold->ref();
        r.revolver->shootButtonUI = r.shootButton->ref();
        r.revolver->cameraLookMobile = engine::Ref<game::CameraLookMobile>(r.look);
        r.revolver->cylinderAnimator = engine::Ref<engine::Animator>(r.cylinder);
        r.revolver->audioSource = engine::Ref<engine::AudioSource>(r.audio);
        r.revolver->shootClip = engine::AudioClip::make("Shot", 0.5f);
        r.revolver->emptyClip = engine::AudioClip::make("DryClick", 0.2f);
        r.revolver->reloadClip = engine::AudioClip::make("Reload", 0.8f);
        r.revolver->muzzleFlashLight = engine::Ref<engine::Light>(r.flash);
        r.revolver->shootParticle = engine::Ref<engine::ParticleSystem>(r.smoke);
        r.revolver->ammoText = engine::Ref<engine::Text>(r.ammo);
        r.revolver->playerRaycast = engine::Ref<game::InteractionRaycast>(p.s.hub);
        // Runs last, when the revolver and its references are complete, so a callback may use any
        // member of the scene.
        if (o.extra) o.extra(ctx, r);
    });
    return r;
}

// ---- holding it ----

TEST(RevolverTest, HiddenUntilPickedUpThenHeldAtItsOwnHoldPointWithTheCounterAndButton) {
    testing_support::Fixture f;
    RevolverScene r = buildRevolver(f);
    EXPECT_FALSE(r.shootButton->activeSelf());
    EXPECT_FALSE(r.ammo->object().activeSelf());
    EXPECT_FALSE(r.flash->enabled());
    EXPECT_TRUE(r.p.ai->object().get<game::ChaseAI>() == r.revolver->killerAI.get()) << "the scene's killer, found";

    // The gun still lies in the world here. The count staying at 3 shows that the held check comes
    // before any ammo is spent.
    r.revolver->Shoot();
    EXPECT_EQ(r.revolver->GetCurrentAmmo(), 3) << "not held: no shot";
    r.take();
    EXPECT_TRUE(r.revolver->IsHeld());
    // The offset from the camera belongs to the hold point, at (0.25, -0.25, 0.45). The gun adds
    // nothing to it, so its own local position is zero; the recoil tests rely on that as the rest
    // position.
    EXPECT_EQ(r.gun->parent(), r.hold);
    EXPECT_EQ(r.gun->transform().localPosition(), Vec3::zero());
    EXPECT_TRUE(r.shootButton->activeSelf());
    EXPECT_TRUE(r.ammo->object().activeSelf());
    EXPECT_EQ(r.ammo->text(), "3/3");

    // Dropping undoes the whole pickup: the gun goes back to having no parent, and the button and
    // the counter hide again.
    r.p.s.hub->DropObject();
    EXPECT_FALSE(r.revolver->IsHeld());
    EXPECT_EQ(r.gun->parent(), nullptr);
    EXPECT_FALSE(r.shootButton->activeSelf());
    EXPECT_FALSE(r.ammo->object().activeSelf());
}

// Follows one cylinder from full to empty and past it. The checks after the loop concern what the
// third shot leaves behind, before any further tap; the later ones concern a tap on the empty gun.
TEST(RevolverTest, ThreeShotsEmptyItAndAFurtherTapClicksDryWithoutAnAlert) {
    testing_support::Fixture f;
    RevolverScene r = buildRevolver(f);
    r.take();
    const char* counts[] = {"2/3", "1/3", "0/3"};
    for (int i = 0; i < 3; ++i) {
        r.shoot();
        EXPECT_EQ(r.ammo->text(), counts[i]);
        // The count of one-shots is cumulative, hence i + 1: each round must add exactly one
        // "Shot" sound.
        EXPECT_EQ(puzzle_test::oneShots(r.audio, "Shot"), i + 1);
        EXPECT_TRUE(r.p.ai->IsInvestigatingSound()) << "every shot is heard";
        EXPECT_TRUE(r.smoke->isPlaying());
        EXPECT_FLOAT_EQ(r.look->recoilVertical() > 0 ? 1 : 0, 1) << "the view kicks";
        // Longer than the 0.5 s cooldown, so the next round's tap is accepted. It also runs after
        // the third shot, which gives the cylinder time to reach its empty state.
        f.runFor(0.55, kFrame);
    }
    EXPECT_TRUE(r.cylinder->isInState(SimpleRevolver::kNeedReloadState));
    EXPECT_EQ(r.message(), "No Ammo!");

    // The three shots left the killer investigating. Without this reset the check below could not
    // tell an old alert from one raised by the dry click.
    r.p.ai->ResetForNewDay();
    f.runFor(3.1, kFrame);  // the message has gone
    r.shoot();
    EXPECT_EQ(puzzle_test::oneShots(r.audio, "DryClick"), 1);
    EXPECT_EQ(r.message(), "No Ammo!");
    EXPECT_FALSE(r.p.ai->IsInvestigatingSound()) << "a dry click is no killer alert";
    // The cylinder is empty and CanShoot is still true, so it does not stand for having ammo. Use
    // GetCurrentAmmo for that.
    EXPECT_TRUE(r.revolver->CanShoot()) << "and starts no cooldown";
    EXPECT_EQ(r.ammo->text(), "0/3");

    r.p.s.hub->DropObject();
    r.take();
    EXPECT_EQ(r.message(), "No Ammo!") << "an empty revolver says so when it is picked up";
}

// The taps fall at 0 s, 0.2 s and 0.55 s. The second is refused and must not restart the cooldown:
// counted from 0.2 s it would last until 0.7 s and swallow the third tap as well. So the ammo goes
// 3, 2, 2, 1.
TEST(RevolverTest, TwoTapsWithinHalfASecondFireOnceAndTheFlashEndsOnItsOwnIntensity) {
    testing_support::Fixture f;
    RevolverScene r = buildRevolver(f);
    r.take();
    r.revolver->Shoot();
    // Read without stepping a frame: the light goes on inside the Shoot call itself.
    EXPECT_TRUE(r.flash->enabled());
    EXPECT_FLOAT_EQ(r.flash->intensity(), 2);
    f.runFor(0.2, kFrame);
    EXPECT_FALSE(r.flash->enabled()) << "the flash lasts 0.05 s";
    EXPECT_FLOAT_EQ(r.flash->intensity(), 0.5f);
    r.revolver->Shoot();
    EXPECT_EQ(r.revolver->GetCurrentAmmo(), 2);
    f.runFor(0.35, kFrame);
    r.revolver->Shoot();
    EXPECT_EQ(r.revolver->GetCurrentAmmo(), 1) << "the cooldown is over";
}

// ---- the shot ray ----

struct Target {
    // The figure carries the health, while the collider the ray meets sits on its child. vase and
    // vaseModel stay null in the cases that have no vase.
    engine::Object* figure = nullptr;
    game::KillerHealth* health = nullptr;
    game::Vase* vase = nullptr;
    engine::Object* vaseModel = nullptr;
};

// Builds a killer that can be shot but has no AI. The scene's own killer, r.p.ai, is a separate
// object that serves to check the hearing.
Target addTarget(engine::Context& ctx, Vec3 killerAt) {
    Target t;
    t.figure = ctx.create("Figure");
    t.figure->transform().setPosition(killerAt);
    engine::Object* torso = ctx.create("Torso", t.figure);
    // Only the torso is tagged, not the figure. A hit on the collider therefore has to be traced
    // up to the parent to find KillerHealth.
    torso->setTag("Killer");
    torso->add<engine::BoxCollider>(Vec3{0, 1, 0}, Vec3{0.6f, 2, 0.6f});
    t.health = t.figure->add<game::KillerHealth>();
    // The figure is built without an Animator, so no death animation is named for it.
    t.health->deathAnimationName.clear();
    return t;
}

// Each row puts something into the line of fire and states which single outcome the shot must
// have. The figure stands at z = 6 and the obstacles at 2 or 3 m, so whatever a row adds is met
// before the killer.
TEST(RevolverShotTest, TheFirstDecisiveHitOnTheRayTakesEffectAndNothingBehindIt) {
    struct Case {
        const char* name;
        std::function<void(engine::Context&, Target&)> put;  ///< what stands in the line of fire
        bool killerDown;
        bool vaseBroken;
        bool blocked;
        // Kept last with a default, so that a row names a position only when the killer must stand
        // off the line of fire.
        Vec3 killerAt = {0, 0, 6};
    };
    const Case cases[] = {
        {"the killer alone", [](engine::Context&, Target&) {}, true, false, false},
        {"a vase before the killer",
         [](engine::Context& ctx, Target& t) {
             // Here the Vase component is on the root and the collider on the child model, so the
             // hit must be resolved through the parent. In the last row both are on one object.
             engine::Object* root = ctx.create("Vase");
             t.vaseModel = hub_test::box(ctx, "VaseModel", "Untagged", engine::kLayerDefault, hub_test::ahead(3));
             t.vaseModel->setParent(root, true);
             t.vase = root->add<game::Vase>();
             t.vase->vaseFull = t.vaseModel->ref();
         },
         false, true, false},
        {"a wall on the layer Obstacles",
         [](engine::Context& ctx, Target&) {
             // The shot ends here and is logged as blocked. The next row has a wall of the same
             // size at the same distance and differs in its layer, which is what decides whether
             // the shot passes.
             hub_test::box(ctx, "Wall", "Untagged", hub_test::kObstacleLayer, hub_test::ahead(3), {4, 4, 0.2f});
         },
         false, false, true},
        {"a wall on another layer",
         [](engine::Context& ctx, Target&) {
             hub_test::box(ctx, "Glass", "Untagged", engine::kLayerDefault, hub_test::ahead(3), {4, 4, 0.2f});
         },
         true, false, false},
        {"a trigger volume tagged Killer: the hearing range of a killer off the line of fire",
         [](engine::Context& ctx, Target& t) {
             // The volume is 8 m wide around x = 3, so it reaches to x = 3 - 4 = -1 and the ray
             // along x = 0 passes through it. The torso at x = 3 is well clear. The volume has the
             // killer's tag and hangs under the figure with the health, so the figure stays up
             // only if the ray ignores triggers.
             engine::Object* range = hub_test::box(ctx, "HearingRange", "Killer", engine::kLayerDefault, {3, 0, 6}, {8, 4, 8});
             range->get<engine::Collider>()->setTrigger(true);
             range->setParent(t.figure, true);
         },
         false, false, false, {3, 0, 6}},
        {"a vase behind a wall on Obstacles",
         [](engine::Context& ctx, Target& t) {
             // The wall at 2 m comes before the vase at 3 m. A search that looked for vases along
             // the whole ray before considering walls would break the vase here.
             hub_test::box(ctx, "Wall", "Untagged", hub_test::kObstacleLayer, hub_test::ahead(2), {4, 4, 0.2f});
             t.vaseModel = hub_test::box(ctx, "VaseModel", "Untagged", engine::kLayerDefault, hub_test::ahead(3));
             t.vase = t.vaseModel->add<game::Vase>();
             t.vase->vaseFull = t.vaseModel->ref();
         },
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row. The log is searched below, so a "Shot blocked" line from an
        // earlier row must not carry over.
        testing_support::Fixture f;
        Target t;
        RevolverScene r = buildRevolver(f, {.extra = [&](engine::Context& ctx, RevolverScene&) {
                                                // The figure has to exist before put runs, because
                                                // the trigger row attaches its volume to t.figure.
                                                t = addTarget(ctx, c.killerAt);
                                                c.put(ctx, t);
                                            }});
        r.take();
        // The targets stand ahead at yaw 0, so the view is set there after the pickup, and a frame
        // is run before the shot.
        r.p.s.look(0);
        f.step(kFrame);
        r.shoot();
        EXPECT_EQ(t.health->IsIncapacitated(), c.killerDown);
        if (t.vase) {
            EXPECT_EQ(t.vase->IsBroken(), c.vaseBroken);
        }
        // Checked both ways: a row with blocked false fails if the line does appear.
        EXPECT_EQ(f.logText().find("[SimpleRevolver] Shot blocked by: Wall") != std::string::npos, c.blocked);
        EXPECT_TRUE(r.p.ai->IsInvestigatingSound()) << "hit or miss, the shot is heard";
    }
}

// ---- recoil ----

TEST(RevolverRecoilTest, TheSlideRunsAlongTheRevolversOwnAxisWhicheverWayThePlayerFaces) {
    testing_support::Fixture f;
    RevolverScene r = buildRevolver(f);
    r.take();
    // The player's turn and the gun's own turn differ, so a slide computed in the wrong space
    // shows up. Local positions are measured in the hold point's space, where the player's 90
    // degrees play no part.
    r.p.s.player->transform().setRotation(engine::Quat::euler(0, 90, 0));
    r.gun->transform().setLocalRotation(engine::Quat::euler(0, 30, 0));
    // The gun's forward in its parent's space: (sin 30, 0, cos 30), about (0.5, 0, 0.87).
    const Vec3 axis = engine::Quat::euler(0, 30, 0) * Vec3::forward();
    r.revolver->Shoot();
    float deepest = 0;
    for (int i = 0; i < 20; ++i) {
        const Vec3 offset = r.gun->transform().localPosition();
        // Splits the offset into a part along the barrel, negative when the gun moves back, and a
        // remainder that must vanish. A slide of 0.1 along the hand's forward instead would give
        // an offset of (0, 0, -0.1): 0.087 along the axis and a remainder of 0.05, far above the
        // limit.
        const float along = Vec3::dot(offset, axis);
        EXPECT_LT((offset - axis * along).length(), 1e-4f) << "frame " << i;
        deepest = std::min(deepest, along);
        f.step(kFrame);
    }
    // The tolerance allows for sampling once a frame, which can miss the deepest point of the
    // slide.
    EXPECT_NEAR(deepest, -0.1f, 0.02f) << "back by the recoil distance";
    EXPECT_EQ(r.gun->transform().localPosition(), Vec3::zero()) << "home again";
}

// The recoil writes local positions, which mean something else once the gun has lost its parent.
// Dropping it must therefore end the slide at once.
TEST(RevolverRecoilTest, ADropDuringTheRecoilStopsItWhereTheHandHeldIt) {
    testing_support::Fixture f;
    RevolverScene r = buildRevolver(f);
    r.take();
    r.p.s.player->transform().setPosition({5, 0, 5});
    f.step(kFrame);
    // One frame passes between the shot and the drop, so the slide is still under way when the
    // parent is taken off.
    r.revolver->Shoot();
    f.step(kFrame);
    r.p.s.hub->DropObject();
    // Thrown from the hand 7 m from the world's origin, where a slide writing hand-relative positions to the
    // parentless revolver would put it.
    for (int i = 0; i < 10; ++i) {
        f.step(kFrame);
        // Height is left out, so the gun may fall freely. The hand is about 7.07 m from the
        // origin, and a position near zero written by the slide would fall far below 5.
        EXPECT_GT(r.gun->transform().position().horizontal().length(), 5) << "frame " << i;
    }
}

// ---- the reload ----

TEST(RevolverReloadTest, ANewReloadWaitsForTheCylinderAndEndsWithoutItAfterHalfASecond) {
    // lockedFor is the time in seconds from the Reload call until IsReloading turns false. warned
    // says whether the log must contain the message about the state that never showed.
    struct Case {
        const char* name;
        bool cylinder;
        bool reloadedState;
        double lockedFor;
        bool warned;
    };
    // With the state present, the lock is its 0.6 s plus 0.5 s. In the other two rows there is no
    // such state to wait for, so the lock ends after 0.5 s with a warning instead of holding the
    // gun for ever.
    const Case cases[] = {
        {"with the cylinder's state", true, true, kCylinderSeconds + 0.5, false},
        {"without a cylinder", false, false, 0.5, true},
        {"without the \"Reloaded\" state", true, false, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Fixture f;
        RevolverScene r = buildRevolver(f, {.cylinder = c.cylinder, .reloadedState = c.reloadedState});
        r.take();
        r.shoot();
        // Past the 0.5 s cooldown, so the reload alone accounts for the lock measured below.
        f.runFor(0.6, kFrame);
        r.revolver->Reload();
        EXPECT_EQ(r.ammo->text(), "3/3") << "full at once";
        EXPECT_TRUE(r.revolver->IsReloading());
        EXPECT_FALSE(r.shootButton->activeSelf());
        EXPECT_EQ(puzzle_test::oneShots(r.audio, "Reload"), 1);
        const double start = f.ctx().time();
        // The limit of 200 frames turns a reload that never ends into a failure here instead of a
        // hang.
        ASSERT_TRUE(f.stepUntil([&] { return !r.revolver->IsReloading(); }, 200, kFrame));
        // Plus the frame or two the cylinder takes to show the state.
        EXPECT_NEAR(f.ctx().time() - start, c.lockedFor, 4 * kFrame);
        EXPECT_TRUE(r.shootButton->activeSelf());
        EXPECT_EQ(f.logText().find("never showed") != std::string::npos, c.warned);
        r.shoot();
        EXPECT_EQ(r.revolver->GetCurrentAmmo(), 2) << "it fires again";
    }
}

// Switching the gun off interrupts whatever was timing the cooldown, the reload or the recoil. If
// their flags were left as they stood, the gun would stay locked after it came back.
TEST(RevolverReloadTest, SwitchedOffMidCooldownOrMidReloadItFiresAgainOnceSwitchedOn) {
    for (const bool midReload : {false, true}) {
        SCOPED_TRACE(midReload ? "mid-reload" : "mid-cooldown");
        testing_support::Fixture f;
        RevolverScene r = buildRevolver(f);
        r.take();
        r.revolver->Shoot();
        if (midReload) {
            f.runFor(0.6, kFrame);
            r.revolver->Reload();
        }
        f.step(kFrame);
        r.gun->setActive(false);
        f.runFor(2, kFrame);
        r.gun->setActive(true);
        // No frame is run after switching on, so this and the next three checks need the state to
        // have been put right by the switching itself.
        EXPECT_TRUE(r.revolver->CanShoot());
        EXPECT_FALSE(r.revolver->IsReloading());
        // The gun is still held, so the button that the reload had hidden must be back.
        EXPECT_TRUE(r.shootButton->activeSelf());
        EXPECT_EQ(r.gun->transform().localPosition(), Vec3::zero());
        // The two rounds start from different counts: 2 after a single shot, 3 when the reload has
        // already refilled the cylinder. Hence the comparison with the count before the shot.
        const int before = r.revolver->GetCurrentAmmo();
        r.shoot();
        EXPECT_EQ(r.revolver->GetCurrentAmmo(), before - 1);
    }
}

// ---- the reload point ----

TEST(ReloadPointTest, TheButtonShowsOnlyForTheNearestColliderWithinReachTaggedReloadPointAndAnswersEachCase) {
    testing_support::Fixture f;
    engine::Button* reload = nullptr;
    RevolverScene r = buildRevolver(f, {.extra = [&](engine::Context& ctx, RevolverScene& s) {
                                            // Each direction holds one situation: ahead a box
                                            // within reach, to the right one too far away, to the
                                            // left a crate at x = -2 hiding a box at x = -2.6, and
                                            // behind nothing.
                                            hub_test::box(ctx, "AmmoBox", "ReloadPoint", hub_test::kInteractLayer, hub_test::ahead(2));
                                            hub_test::box(ctx, "FarBox", "ReloadPoint", hub_test::kInteractLayer, hub_test::right(4));
                                            hub_test::box(ctx, "Crate", "Untagged", engine::kLayerDefault, {-2, hub_test::kEye, 0});
                                            hub_test::box(ctx, "BoxBehindCrate", "ReloadPoint", engine::kLayerDefault, {-2.6f, hub_test::kEye, 0});
                                            reload = testing_support::makeButton(&s.p.s.mainCanvas->object(), "ReloadButton", 1700, 800, 150, 150);
                                            // Two reload points share one button. The listener
                                            // count below must still be 1, since a second listener
                                            // would answer each click twice.
                                            for (const char* name : {"PointA", "PointB"}) {
                                                auto* point = ctx.create(name)->add<game::ReloadPoint>();
                                                point->reloadButtonUI = engine::Ref<engine::Button>(reload);
                                            }
                                        }});
    // Turns the view, runs one frame so that the reload points can react, and reports whether the
    // button is visible.
    auto lookAt = [&](float yaw) {
        r.p.s.look(yaw);
        f.step(kFrame);
        return reload->object().activeSelf();
    };
    EXPECT_TRUE(lookAt(0)) << "2 m ahead";
    EXPECT_FALSE(lookAt(90)) << "4 m: beyond reach";
    EXPECT_FALSE(lookAt(270)) << "a crate in front of it";
    EXPECT_FALSE(lookAt(180));

    ASSERT_TRUE(lookAt(0));
    EXPECT_EQ(reload->listenerCount(), 1u);
    reload->fireClick();
    EXPECT_EQ(r.message(), "You have no weapon!");
    // A click hides the button, so every later step looks at the box again before it clicks.
    EXPECT_FALSE(reload->object().activeSelf());

    r.take();
    ASSERT_TRUE(lookAt(0));
    reload->fireClick();
    EXPECT_EQ(r.message(), "Ammo Full!");
    EXPECT_FALSE(r.revolver->IsReloading()) << "no reload animation";

    r.shoot();
    // Lets the shot's cooldown pass before the reload is asked for.
    f.runFor(0.6, kFrame);
    ASSERT_TRUE(lookAt(0));
    reload->fireClick();
    EXPECT_EQ(r.message(), "Reloaded!");
    EXPECT_EQ(r.ammo->text(), "3/3");
    EXPECT_TRUE(r.revolver->IsReloading());
}

// ---- the gun box ----

struct GunBoxScene {
    // The pointers lead into the fixture's world. After a successful use cog points to a destroyed
    // object, so the test keeps an engine::Ref for that check.
    PuzzleScene p;
    game::GunBoxInteraction* box = nullptr;
    engine::Animator* machine = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::Object* cog = nullptr;
    engine::Object* wrench = nullptr;
};

// With withMachine false the box has no Animator and machine stays null, which the box reports as
// an error but survives.
GunBoxScene buildGunBox(testing_support::Fixture& f, bool withMachine) {
    GunBoxScene g;
    g.p = puzzle_test::buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        engine::Object* o = hub_test::box(ctx, "GunBox", game::GunBoxInteraction::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        if (withMachine) g.machine = o->add<engine::Animator>(puzzle_test::machine("GunBox", {"gun_box"}, 2));
        g.audio = puzzle_test::sound(*o, "Creak");
        // Keeps the creak silent until the box is used, so that isPlaying later proves the use
        // started it.
        g.audio->setPlayOnCreate(false);
        g.box = o->add<game::GunBoxInteraction>();
        g.box->gunBoxAnimator = engine::Ref<engine::Animator>(g.machine);
        g.box->gunBoxAudio = engine::Ref<engine::AudioSource>(g.audio);
        // The object name and the shown name are crossed on purpose of the check: this one is
        // named "Gear" and shown as "Cog", the next is named "Cog" and shown as "Wrench". Matching
        // by object name would accept the wrong one.
        g.cog = puzzle_test::item(ctx, "Gear", "Cog", {5, 0, 5});
        g.wrench = puzzle_test::item(ctx, "Cog", "Wrench", {6, 0, 5});
    });
    return g;
}

// Tries the box with an empty hand, with the wrong item and with the right one. The first two must
// leave it unused, so that the third can still succeed.
TEST(GunBoxTest, OpensOnceWithTheItemShownAsCogWhichIsUsedUpAndIsNotOfferedAgain) {
    testing_support::Fixture f;
    GunBoxScene g = buildGunBox(f, true);
    EXPECT_FALSE(f.logText().find("error") != std::string::npos) << f.logText();
    g.p.use(0);
    EXPECT_EQ(g.p.message(), "You need Cog!");
    puzzle_test::pickUp(g.p, g.wrench);  // named "Cog", shown as "Wrench"
    g.p.use(0);
    EXPECT_EQ(g.p.message(), "You need Cog!");
    EXPECT_FALSE(g.box->HasBeenUsed());

    // Taken before the use: the reference turns false when the object is destroyed, whereas g.cog
    // itself would be left dangling.
    const engine::Ref<engine::Object> cog = g.cog->ref();
    puzzle_test::pickUp(g.p, g.cog);
    g.p.use(0);
    EXPECT_TRUE(g.box->HasBeenUsed());
    EXPECT_FALSE(cog) << "the cog is used up";
    EXPECT_EQ(g.p.held(), nullptr);
    EXPECT_TRUE(g.machine->isInState("gun_box"));
    EXPECT_TRUE(g.audio->isPlaying());
    // The closing wait takes the length of the state current at the use (the idle state's 1 s).
    f.runFor(0.9, kFrame);
    EXPECT_TRUE(g.p.s.actionShown());
    // 0.9 + 0.15 = 1.05 s in all, just past the 1 s wait, so the two checks enclose its end.
    f.runFor(0.15, kFrame);
    EXPECT_FALSE(g.p.s.actionShown()) << "cleared once the wait is over";
    // Faces the box once more. The prompt must stay away because the box is used, not because the
    // player looks elsewhere.
    g.p.s.look(0);
    f.runFor(0.5, kFrame);
    EXPECT_FALSE(g.p.s.actionShown()) << "never offered again";
}

// A missing Animator costs the box its animation, not its function. The wait then has no state
// length to go by, and the checks at 0.9 s and 1.1 s place its end at about a second.
TEST(GunBoxTest, WithoutItsMachineItStillTakesTheCogAndClearsThePromptAfterTheFallbackWait) {
    testing_support::Fixture f;
    GunBoxScene g = buildGunBox(f, false);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "[GunBoxInteraction] gunBoxAnimator is not set on GunBox"));
    puzzle_test::pickUp(g.p, g.cog);
    g.p.s.look(0);
    // The hub needs a frame with the box in view before the action button has something to act on.
    f.step(kFrame);
    g.p.s.actionButton->fireClick();
    EXPECT_TRUE(g.box->HasBeenUsed());
    ASSERT_TRUE(g.p.s.actionShown());
    f.runFor(0.9, kFrame);
    EXPECT_TRUE(g.p.s.actionShown());
    f.runFor(0.2, kFrame);
    EXPECT_FALSE(g.p.s.actionShown());
}

// Built from an empty world instead of buildPuzzle, so there is no hub to find. TryUseGunBox is
// called directly because no action button exists to reach it.
TEST(GunBoxTest, WithoutAHubItSaysSoAndDoesNothing) {
    testing_support::Fixture f;
    game::GunBoxInteraction* box = nullptr;
    f.build([&](engine::Context& ctx) { box = ctx.create("GunBox")->add<game::GunBoxInteraction>(); });
    f.step(kFrame);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "No InteractionRaycast found in scene!"));
    box->TryUseGunBox();
    EXPECT_FALSE(box->HasBeenUsed());
}

}  // namespace
