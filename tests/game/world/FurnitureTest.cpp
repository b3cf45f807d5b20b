// The movable furniture: outside doors and wardrobes swinging by code, drawers sliding and playing their own
// states, the barrier played once; and the hub binding each by its tag, never from inside a hide spot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "game/killer/HideSpot.h"
#include "game/world/BarierTrigger.h"
#include "game/world/Drawer.h"
#include "game/world/Drawer02.h"
#include "game/world/OutsideDoor.h"
#include "game/world/Wardrobe.h"
#include "tests/game/HubScene.h"
#include "tests/support/Fixture.h"

namespace {

using engine::Quat;
using engine::Vec3;

// One step at 60 frames a second. The rigs below each run one such step after building, before a
// test touches anything.
constexpr double kFrame = 1.0 / 60.0;

// Folds the upper half of the circle to negative angles: 270 reads back as -90, while 180 and
// below stay as they are. Doors here open towards -90, so tests can compare yaws as signed numbers
// and take a minimum to find the widest swing.
float yawOf(const engine::Object& o) {
    const float y = o.transform().localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// A leaf hung in a frame, with its own sound source. The pointers are filled inside the build
// callback and the rig deletes none of them; f must outlive their use.
struct DoorRig {
    testing_support::Fixture f;
    engine::Object* frame = nullptr;
    engine::Object* leaf = nullptr;
    game::OutsideDoor* door = nullptr;
    engine::AudioSource* source = nullptr;

    explicit DoorRig(float parentYaw = 0) {
        f.build([&](engine::Context& ctx) {
            frame = ctx.create("Frame");
            frame->transform().setRotation(Quat::euler(0, parentYaw, 0));
            leaf = ctx.create("Leaf", frame);
            door = leaf->add<game::OutsideDoor>();
            // The door turns the very object it sits on, so the leaf's local yaw is the swing
            // itself.
            door->doorTransform = leaf->ref();
            source = leaf->add<engine::AudioSource>();
            // The source must not start by itself, because the tests read its clip to learn which
            // sound the door chose.
            source->setPlayOnCreate(false);
            door->audioSource = engine::Ref<engine::AudioSource>(source);
            door->openSound = engine::AudioClip::make("Open", 0.4f);
            door->closeSound = engine::AudioClip::make("Close", 0.4f);
        });
        f.step(kFrame);
    }
};

// Covers a whole cycle, 0 to -90 and back. IsOpen tells the target, not the position: it flips at
// the press, so a second tap that was wrongly accepted would show at once as false.
TEST(OutsideDoor, OpensInHalfASecondAndASecondTapMeanwhileIsIgnored) {
    DoorRig r;
    r.door->PlayAnimationDoor();
    EXPECT_TRUE(r.door->IsOpen()) << "where it is going";
    EXPECT_TRUE(r.door->IsAnimating());
    EXPECT_EQ(r.source->clip()->name, "Open");
    r.f.runFor(0.2);
    r.door->PlayAnimationDoor();
    EXPECT_TRUE(r.door->IsOpen()) << "ignored during the swing";
    // 0.2 s is 40% of a half-second swing, which at an even speed would be -36 degrees. The wide
    // bounds prove the leaf is under way without tying the test to an easing curve.
    const float midway = yawOf(*r.leaf);
    EXPECT_LT(midway, -10);
    EXPECT_GT(midway, -80);
    // Brings the total to 0.55 s, just past the half second. Had the tap at 0.2 s restarted the
    // swing, the door would still be animating here.
    r.f.runFor(0.35);
    EXPECT_FALSE(r.door->IsAnimating());
    EXPECT_NEAR(yawOf(*r.leaf), -90, 1e-3f);

    r.door->PlayAnimationDoor();
    EXPECT_FALSE(r.door->IsOpen());
    EXPECT_EQ(r.source->clip()->name, "Close");
    r.f.runFor(0.6);
    EXPECT_NEAR(yawOf(*r.leaf), 0, 1e-3f);
}

// PlayCloseAnimation is no toggle. The three calls meet a shut door, a door that has just begun to
// open and a door at rest open, and the last one alone has an effect.
TEST(OutsideDoor, CloseOnlyShutsAnOpenStillDoor) {
    DoorRig r;
    r.door->PlayCloseAnimation();
    EXPECT_FALSE(r.door->IsAnimating()) << "already shut";
    r.door->PlayAnimationDoor();
    // Called in the same frame as the press: IsOpen is already true by then, so the refusal must
    // come from the swing being in progress.
    r.door->PlayCloseAnimation();
    EXPECT_TRUE(r.door->IsOpen()) << "not during the swing";
    r.f.runFor(0.6);
    r.door->PlayCloseAnimation();
    EXPECT_FALSE(r.door->IsOpen());
    r.f.runFor(0.6);
    EXPECT_NEAR(yawOf(*r.leaf), 0, 1e-3f);
}

TEST(OutsideDoor, TurnsAboutItsParentsVerticalAxis) {
    // The frame lies on its side (turned 90 degrees about z): the parent's vertical axis is the world's x.
    testing_support::Fixture f;
    engine::Object* leaf = nullptr;
    game::OutsideDoor* door = nullptr;
    f.build([&](engine::Context& ctx) {
        engine::Object* frame = ctx.create("Frame");
        frame->transform().setRotation(Quat::euler(0, 0, 90));
        leaf = ctx.create("Leaf", frame);
        door = leaf->add<game::OutsideDoor>();
        door->doorTransform = leaf->ref();
    });
    f.step(kFrame);
    door->PlayAnimationDoor();
    f.runFor(0.6);
    // Compared in the parent's space, where the open pose is a plain yaw of -90 whatever way the
    // frame lies.
    const Quat expected = Quat::euler(0, -90, 0);
    EXPECT_NEAR(Quat::angle(leaf->transform().localRotation(), expected), 0, 0.01f);
    // In the frame's space the opened leaf faces along x, which the frame's 90 degree roll carries
    // to world y, so the x part is 0. A swing about the world's own vertical would leave forward
    // along world x, with a size of 1.
    const Vec3 forward = leaf->transform().forward();
    EXPECT_NEAR(std::fabs(forward.x), 0, 1e-3f) << "the leaf turns about world x, so its forward stays across it";
}

// The test never calls the wardrobe to move it. Entering and leaving the hide spot must each set
// off a full open-and-shut swing through the wardrobe's hideSpot reference.
TEST(Wardrobe, ItsDoorSwingsOpenAndShutAsThePlayerHidesAndAgainAsHeLeaves) {
    testing_support::Fixture f;
    engine::Object* leaf = nullptr;
    engine::Object* player = nullptr;
    game::Wardrobe* wardrobe = nullptr;
    game::HideSpot* spot = nullptr;
    f.build([&](engine::Context& ctx) {
        player = ctx.create("Player");
        engine::Object* cabinet = ctx.create("Cabinet");
        spot = cabinet->add<game::HideSpot>();
        spot->hidePosition = ctx.create("In", cabinet)->ref();
        engine::Object* out = ctx.create("Out", cabinet);
        out->transform().setPosition({0, 0, -1});
        spot->exitPosition = out->ref();
        leaf = ctx.create("WardrobeDoor", cabinet);
        wardrobe = leaf->add<game::Wardrobe>();
        wardrobe->doorTransform = leaf->ref();
        wardrobe->hideSpot = engine::Ref<game::HideSpot>(spot);
    });
    f.step(kFrame);
    EXPECT_FALSE(wardrobe->IsAnimating());
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            spot->EnterHideSpot(player);
        else
            spot->ExitHideSpot(player);
        // Starts again at 0 for each pass, so the swing on leaving cannot pass on the strength of
        // the one on entering.
        float widest = 0;
        // Sampled every frame for 2 s, because the door is shut again at the end and the final yaw
        // alone would not show that it ever opened.
        for (int i = 0; i < 120; ++i) {
            f.step(kFrame);
            widest = std::min(widest, yawOf(*leaf));
        }
        EXPECT_NEAR(widest, -90, 1e-3f) << "pass " << pass << ": it opened all the way";
        EXPECT_FALSE(wardrobe->IsOpen()) << "pass " << pass << ": and shut again";
        EXPECT_NEAR(yawOf(*leaf), 0, 1e-3f);
    }
}

// A drawer in a cabinet turned 90 degrees, so the cabinet's z axis lies along the world's x. A
// slide made in world axes would show up in local x instead of z. The starting height of 0.5 shows
// whether the slide keeps the resting offset.
struct SlideRig {
    testing_support::Fixture f;
    engine::Object* drawer = nullptr;
    game::Drawer02* slide = nullptr;

    explicit SlideRig(Vec3 direction = {0, 0, 1}) {
        f.build([&](engine::Context& ctx) {
            engine::Object* cabinet = ctx.create("Cabinet");
            cabinet->transform().setRotation(Quat::euler(0, 90, 0));
            drawer = ctx.create("Drawer", cabinet);
            drawer->transform().setLocalPosition({0, 0.5f, 0});
            slide = drawer->add<game::Drawer02>();
            slide->openDirection = direction;
        });
        f.step(kFrame);
    }
    Vec3 local() const { return drawer->transform().localPosition(); }
};

// The direction has length 2, yet the drawer ends 0.3 out and not 0.6: the direction gives the way
// and its length does not scale the distance.
TEST(Drawer02, SlidesItsOpenDistanceAlongItsDirectionAndBackIgnoringUsesMeanwhile) {
    SlideRig r({0, 0, 2});
    r.slide->PlayAnimationDrawer();
    EXPECT_TRUE(r.slide->IsAnimating());
    // Unlike OutsideDoor, whose IsOpen changes at the press, this drawer reports open when the
    // slide is done.
    EXPECT_FALSE(r.slide->IsOpen()) << "open only at the end of the slide";
    r.f.step(kFrame);
    r.slide->PlayAnimationDrawer();  // ignored
    r.f.runFor(0.15);
    EXPECT_TRUE(r.slide->IsOpen());
    EXPECT_FALSE(r.slide->IsAnimating());
    EXPECT_NEAR(r.local().z, 0.3f, 1e-5f);
    EXPECT_NEAR(r.local().y, 0.5f, 1e-5f);
    r.slide->PlayAnimationDrawer();
    r.f.runFor(0.2);
    EXPECT_FALSE(r.slide->IsOpen());
    EXPECT_NEAR(r.local().z, 0, 1e-5f);
}

// Normalising a zero vector would divide by zero and could put NaN into the position, which the
// finite checks would catch. The warning is already in the log once the rig is built and stepped,
// before any use.
TEST(Drawer02, ADirectionOfNoLengthIsRefusedAndTheDrawerStaysShut) {
    SlideRig r({0, 0, 0});
    EXPECT_NE(r.f.logText().find("names no direction"), std::string::npos) << r.f.logText();
    r.slide->PlayAnimationDrawer();
    r.f.runFor(0.3);
    EXPECT_FALSE(r.slide->IsOpen());
    const Vec3 at = r.local();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_NEAR(at.z, 0, 1e-6f);
}

/// A drawer whose resting state has no length and whose open and close states last kClip.
constexpr float kClip = 0.5f;
// Builds the machine DrawerRig plays. Opening moves the child named "Front" from 0 to 0.3 in local
// z over 0.5 s and closing runs the same path back. Idle has neither clip nor length, which
// matters to the test that puts the drawer back in its place.
std::shared_ptr<const engine::AnimatorController> drawerMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Drawer");
    auto state = [](const char* name, const char* clip, float from, float to) {
        engine::AnimState s;
        s.name = name;
        s.clip = clip;
        s.length = kClip;
        // Two keys, at time 0 and at kClip, so the motion fills the whole state. The track finds
        // its object by name: DrawerRig's child must be called "Front" or nothing would move.
        s.tracks.push_back({"Front", {{0, {0, 0, from}, Quat::identity()}, {kClip, {0, 0, to}, Quat::identity()}}, true, false});
        return s;
    };
    engine::AnimState idle;
    idle.name = "Idle";
    c->addState(idle);
    c->addClip("DrawerOpen", kClip).addClip("DrawerClose", kClip);
    // The state names come from Drawer's own constants, so the machine keeps matching what the
    // component asks for if they are renamed.
    c->addState(state(game::Drawer::kOpenState, "DrawerOpen", 0, 0.3f)).addState(state(game::Drawer::kCloseState, "DrawerClose", 0.3f, 0));
    c->setDefaultState("Idle");
    return c;
}

// The drawer body stands away from the origin and its front is a child. The clips move the front,
// while the body's place is what the component restores, so the two can be checked apart.
struct DrawerRig {
    testing_support::Fixture f;
    engine::Object* drawer = nullptr;
    engine::Object* front = nullptr;
    game::Drawer* component = nullptr;
    engine::AudioSource* source = nullptr;

    DrawerRig() {
        f.build([&](engine::Context& ctx) {
            drawer = ctx.create("Drawer");
            drawer->transform().setPosition({1, 0.5f, 2});
            drawer->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.5f, 0.2f, 0.5f});
            front = ctx.create("Front", drawer);
            drawer->add<engine::Animator>(drawerMachine());
            source = drawer->add<engine::AudioSource>();
            source->setPlayOnCreate(false);
            component = drawer->add<game::Drawer>();
            component->openSound = engine::AudioClip::make("DrawerOpenSound", 0.3f);
            component->closeSound = engine::AudioClip::make("DrawerCloseSound", 0.3f);
        });
        f.step(kFrame);
    }
    float out() const { return front->transform().localPosition().z; }
};

// Each wait of 0.6 s outlasts the 0.5 s clip. The list of one-shots keeps sounds that have already
// ended, so both can be checked at the end, in order.
TEST(Drawer, OpensAndClosesThroughItsOwnStatesWithOneShots) {
    DrawerRig r;
    r.component->PlayAnimationDrawer();
    EXPECT_TRUE(r.component->IsOpen());
    r.f.runFor(0.6);
    EXPECT_NEAR(r.out(), 0.3f, 1e-4f);
    r.component->PlayAnimationDrawer();
    EXPECT_FALSE(r.component->IsOpen());
    r.f.runFor(0.6);
    EXPECT_NEAR(r.out(), 0, 1e-4f);
    ASSERT_EQ(r.source->oneShotsPlayed().size(), 2u);
    EXPECT_EQ(r.source->oneShotsPlayed()[0].clip->name, "DrawerOpenSound");
    EXPECT_EQ(r.source->oneShotsPlayed()[1].clip->name, "DrawerCloseSound");
}

// Here a tap during the motion counts, where OutsideDoor and Drawer02 ignore it. The 0.6 s after
// the second tap leaves room for the full closing clip.
TEST(Drawer, ASecondTapReversesAtOnceAndItEndsWhereItStarted) {
    DrawerRig r;
    r.component->PlayAnimationDrawer();
    r.f.runFor(0.15);
    r.component->PlayAnimationDrawer();
    EXPECT_FALSE(r.component->IsOpen());
    r.f.runFor(0.6);
    EXPECT_NEAR(r.out(), 0, 1e-4f);
}

// A wait based on the length of the resting state would be zero and would snap the drawer back
// straight after the press. The checks fall at 0.25 s, inside the 0.5 s clip, and at 0.55 s, after
// it.
TEST(Drawer, ItsPlaceIsSetBackOnlyOnceTheClipHasPlayedEvenAfterARestingStateOfNoLength) {
    DrawerRig r;
    r.component->PlayAnimationDrawer();
    r.drawer->transform().setPosition({4, 0.5f, 2});  // knocked aside during the motion
    r.f.runFor(0.25);
    EXPECT_NEAR(r.drawer->transform().position().x, 4, 1e-5f) << "not snapped back while the clip plays";
    r.f.runFor(0.3);
    EXPECT_NEAR(r.drawer->transform().position().x, 1, 1e-5f);
}

// The trigger and the bar are separate objects, so hiding the trigger leaves the bar and its
// animator active.
struct BarrierRig {
    testing_support::Fixture f;
    engine::Object* trigger = nullptr;
    engine::Object* bar = nullptr;
    game::BarierTrigger* barrier = nullptr;
    engine::Animator* machine = nullptr;

    /// The state the trigger plays is "Barieranim"; its clip is named otherwise and lasts 1 s.
    BarrierRig() {
        f.build([&](engine::Context& ctx) {
            auto c = std::make_shared<engine::AnimatorController>("Barrier");
            engine::AnimState down;
            down.name = "Down";
            c->addState(down);
            c->addClip("BarrierLift", 1.0f);
            engine::AnimState lift;
            lift.name = "Barieranim";
            lift.clip = "BarrierLift";
            lift.length = 1.0f;
            c->addState(lift);
            c->setDefaultState("Down");
            bar = ctx.create("Bar");
            machine = bar->add<engine::Animator>(c);
            trigger = ctx.create("BarrierTrigger");
            barrier = trigger->add<game::BarierTrigger>();
            barrier->targetAnimator = engine::Ref<engine::Animator>(machine);
            auto* source = trigger->add<engine::AudioSource>();
            source->setPlayOnCreate(false);
            barrier->audioSource = engine::Ref<engine::AudioSource>(source);
            // At 1.8 s the sound outlasts the 1 s clip, which leaves a span where the trigger is
            // hidden and the creak must still be heard.
            barrier->barrierSound = engine::AudioClip::make("BarrierCreak", 1.8f);
        });
        f.step(kFrame);
    }
};

// The checks fall at about 0.52 s (clip running), 1.12 s (clip over, sound still on) and 2.12 s
// (both over).
TEST(BarierTrigger, PlaysOnceAndHidesItsTriggerWhenTheStatesClipHasPlayedWhileTheSoundPlaysOn) {
    BarrierRig r;
    r.barrier->PlayBarrierAnimation();
    r.f.step(kFrame);
    EXPECT_TRUE(r.machine->isInState("Barieranim"));
    r.f.runFor(0.5);
    EXPECT_TRUE(r.trigger->activeSelf()) << "hidden only after the 1 s clip";
    r.f.runFor(0.6);
    EXPECT_FALSE(r.trigger->activeSelf());
    // The sound has to play on an object of its own, since a source on the trigger would be
    // deactivated along with it.
    engine::Object* sound = r.f.ctx().find("BarrierSound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->get<engine::AudioSource>()->isPlaying()) << "the creak outlives the hide";
    r.f.runFor(1.0);
    EXPECT_EQ(r.f.ctx().find("BarrierSound"), nullptr) << "and its carrier goes when it is over";
}

TEST(BarierTrigger, ASecondUseDoesNothingAndWithoutAMachineNothingAtAll) {
    BarrierRig r;
    r.barrier->PlayBarrierAnimation();
    r.f.runFor(0.2);
    // Puts the bar back by hand, so a second playing would show as a return to "Barieranim". At
    // 0.2 s the trigger has not been hidden yet.
    r.machine->play("Down");
    r.f.step(kFrame);
    r.barrier->PlayBarrierAnimation();
    r.f.step(kFrame);
    EXPECT_TRUE(r.machine->isInState("Down"));

    // A use without a target must not count as the one use: HasPlayed stays false and the trigger
    // stays active.
    BarrierRig bare;
    bare.barrier->targetAnimator = {};
    bare.barrier->PlayBarrierAnimation();
    EXPECT_FALSE(bare.barrier->HasPlayed());
    EXPECT_TRUE(bare.trigger->activeSelf());
}

// ---- the hub's rows ----

TEST(FurnitureRows, EachTagBindsItsPieceToTheActionButton) {
    // One row per tag: make adds the component to a tagged box and used tells whether the press
    // reached it. The result is read straight after the click with no frame between, so each used
    // must ask for something that changes at the press. That is why Drawer02 is asked IsAnimating
    // and the others are not.
    struct Case {
        const char* tag;
        std::function<void(engine::Object&)> make;
        std::function<bool(engine::Object&)> used;
    };
    const Case cases[] = {
        {"OutsideDoor", [](engine::Object& o) { o.add<game::OutsideDoor>()->doorTransform = o.ref(); },
         [](engine::Object& o) { return o.get<game::OutsideDoor>()->IsOpen(); }},
        {"Wardrobe", [](engine::Object& o) { o.add<game::Wardrobe>()->doorTransform = o.ref(); },
         [](engine::Object& o) { return o.get<game::Wardrobe>()->IsOpen(); }},
        {"Drawer", [](engine::Object& o) { o.add<game::Drawer>(); }, [](engine::Object& o) { return o.get<game::Drawer>()->IsOpen(); }},
        {"Drawer02", [](engine::Object& o) { o.add<game::Drawer02>(); },
         [](engine::Object& o) { return o.get<game::Drawer02>()->IsAnimating(); }},
        {"BarierTrigger",
         [](engine::Object& o) {
             // The smallest machine that will do: BarierTrigger needs a target animator before a
             // use counts.
             auto c = std::make_shared<engine::AnimatorController>("Barrier");
             engine::AnimState lift;
             lift.name = "Barieranim";
             lift.length = 1;
             c->addState(lift);
             o.add<game::BarierTrigger>()->targetAnimator = engine::Ref<engine::Animator>(o.add<engine::Animator>(c));
         },
         [](engine::Object& o) { return o.get<game::BarierTrigger>()->HasPlayed(); }},
    };
    // Each row gets a fresh fixture and hub, so no handler or piece is carried over from the row
    // before.
    for (const Case& c : cases) {
        testing_support::Fixture f;
        engine::Object* piece = nullptr;
        hub_test::HubScene s = hub_test::buildHub(f, [&](engine::Context& ctx, hub_test::HubScene&) {
            piece = hub_test::box(ctx, "Piece", c.tag, hub_test::kInteractLayer, hub_test::ahead(2));
            c.make(*piece);
        });
        f.step(kFrame);
        ASSERT_TRUE(s.actionShown()) << c.tag;
        // Exactly one handler: a piece bound twice would get two uses from one press, and a
        // toggling one could end where it began.
        EXPECT_EQ(s.actionHandlers(), 1u) << c.tag;
        s.actionButton->fireClick();
        EXPECT_TRUE(c.used(*piece)) << c.tag;
    }
}

TEST(FurnitureRows, NothingIsUsedFromInsideAHideSpot) {
    testing_support::Fixture f;
    engine::Object* drawer = nullptr;
    game::HideSpot* spot = nullptr;
    // The callback takes the hide button from hs because s has no value until buildHub returns.
    hub_test::HubScene s = hub_test::buildHub(f, [&](engine::Context& ctx, hub_test::HubScene& hs) {
        drawer = hub_test::box(ctx, "Drawer", "Drawer02", hub_test::kInteractLayer, hub_test::ahead(2));
        drawer->add<game::Drawer02>();
        engine::Object* cabinet = hub_test::box(ctx, "Wardrobe", "HideSpot", hub_test::kInteractLayer, hub_test::right(2));
        spot = cabinet->add<game::HideSpot>();
        spot->hidePosition = ctx.create("In", cabinet)->ref();
        spot->exitPosition = ctx.create("Out", cabinet)->ref();
        spot->hideButton = engine::Ref<engine::Button>(hs.hideButton);
    });
    f.step(kFrame);
    // Proves that the drawer ahead was on offer before hiding; without this the later checks could
    // pass for a drawer the hub never saw.
    ASSERT_TRUE(s.actionShown());
    s.hub->EnterHideSpot(spot);
    ASSERT_TRUE(s.hub->IsPlayerHidden());
    // Pressed twice: at once, in case the binding made before hiding is still there, and again
    // after a frame, in case the hub binds the drawer anew while the player is hidden.
    s.actionButton->fireClick();
    f.step(kFrame);
    s.actionButton->fireClick();
    // IsAnimating is the telling check, as IsOpen would still be false just after an accepted
    // press.
    EXPECT_FALSE(drawer->get<game::Drawer02>()->IsAnimating());
    EXPECT_FALSE(s.actionShown()) << "only Exit is offered";
    EXPECT_TRUE(s.hideShown());
}

}  // namespace
