// The ambient props and the radio: the fan's fading hum, the rocking chair, the clock's tick and tack, the
// water drip's drops in 2D physics, the rustling box, the radio's tracks and its older look-and-switch button;
// the hub binding the fan switch and the radio.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/world/BoxRustle.h"
#include "game/world/CeilingFanController.h"
#include "game/world/ChairRocking.h"
#include "game/world/ClockSecondHand.h"
#include "game/world/Radio.h"
#include "game/world/RadioRaycast.h"
#include "game/world/WaterDrip.h"
#include "tests/game/HubScene.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"
#include "tests/support/UiBuild.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

// A source that does not start by itself, so that any sound in a test comes from the component
// under test.
AudioSource* silentSource(engine::Object* o) {
    auto* s = o->add<AudioSource>();
    s->setPlayOnCreate(false);
    return s;
}

// ---- radio ----

struct RadioRig {
    // The fixture owns the world that the two pointers lead into, so it is part of the rig and
    // lives exactly as long as they do.
    testing_support::Fixture f;
    game::Radio* radio = nullptr;
    AudioSource* source = nullptr;

    // The source is silent and has no clip of its own; both its clip and its playing state are
    // left to the radio.
    explicit RadioRig(std::vector<engine::AudioClipRef> tracks) {
        f.build([&](engine::Context& ctx) {
            engine::Object* o = ctx.create("Radio");
            source = silentSource(o);
            radio = o->add<game::Radio>();
            radio->audioSource = engine::Ref<AudioSource>(source);
            radio->tracks = std::move(tracks);
        });
    }
};

// At 60 s each, no track comes to its end within a test, so a silent source there means that the
// radio stopped it or never started it.
std::vector<engine::AudioClipRef> threeTracks() {
    return {AudioClip::make("Song1", 60), AudioClip::make("Song2", 60), AudioClip::make("Song3", 60)};
}

// The four taps of the loop fall within 4/60 s, about 0.07 s, and only the first counts. The first
// must count even though hardly any time has passed since the start, so a cooldown measured from
// time zero would fail here. After that, taps 0.25 s apart go from index 0 to 1, 2 and then -1 for
// off.
TEST(Radio, TapsWithinTheCooldownCountOnceAndSpacedTapsStepThroughTheTracksToOff) {
    RadioRig r(threeTracks());
    for (int i = 0; i < 4; ++i) {
        r.radio->ToggleRadio();
        r.f.step(kFrame);
    }
    EXPECT_EQ(r.radio->CurrentTrackIndex(), 0) << "switched on once, in the level's first frames";
    EXPECT_EQ(r.source->clip()->name, "Song1");
    for (const char* expected : {"Song2", "Song3"}) {
        r.f.runFor(0.25);
        r.radio->ToggleRadio();
        EXPECT_EQ(r.source->clip()->name, expected);
    }
    // The line is logged a moment after the toggle, not within it, so some time has to pass first.
    // Its track number is the index counted from 0, which makes Song3 track 2.
    r.f.runFor(0.1);
    EXPECT_TRUE(r.f.hasLog(engine::LogLevel::Info, "[Radio] Redă track 2: Song3 (60s)")) << r.f.logText();
    r.f.runFor(0.25);
    r.radio->ToggleRadio();
    EXPECT_EQ(r.radio->CurrentTrackIndex(), -1);
    EXPECT_EQ(r.source->clip(), nullptr);
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_TRUE(r.f.hasLog(engine::LogLevel::Info, game::Radio::kOffLog));
}

// One toggle goes from index 0 straight to 2: entry 1 is reported and skipped within the same tap.
// Stopping at the empty entry would switch the radio off there and make Song3 unreachable.
TEST(Radio, AnEmptyEntryIsPassedOverSoLaterTracksStayReachable) {
    RadioRig r({AudioClip::make("Song1", 60), nullptr, AudioClip::make("Song3", 60)});
    r.radio->ToggleRadio();
    r.f.runFor(0.3);
    r.radio->ToggleRadio();
    EXPECT_EQ(r.radio->CurrentTrackIndex(), 2);
    EXPECT_EQ(r.source->clip()->name, "Song3");
    EXPECT_TRUE(r.f.hasLog(engine::LogLevel::Warning, "[Radio] tracks[1] este NULL!"));
    r.f.runFor(0.3);
    r.radio->ToggleRadio();
    EXPECT_EQ(r.radio->CurrentTrackIndex(), -1);
}

TEST(Radio, WithoutTracksEveryToggleSwitchesOff) {
    RadioRig r({});
    r.radio->ToggleRadio();
    // Long enough for the second tap to count as well, so the log must hold two off lines.
    r.f.runFor(0.3);
    r.radio->ToggleRadio();
    EXPECT_EQ(r.f.log().count(engine::LogLevel::Info, game::Radio::kOffLog), 2);
}

// Whether a track really started is checked shortly after the toggle. When the source is silent at
// that point the index goes back to -1, so the radio does not claim to be on.
TEST(Radio, ATrackThatDoesNotStartSwitchesItOffWithAWarning) {
    RadioRig r(threeTracks());
    r.source->setEnabled(false);  // a switched-off source plays nothing
    r.radio->ToggleRadio();
    r.f.runFor(0.1);
    EXPECT_TRUE(r.f.hasLog(engine::LogLevel::Warning, "[Radio] Track 0 nu s-a redat corect. Se resetează."));
    EXPECT_EQ(r.radio->CurrentTrackIndex(), -1);
}

// The counterpart of the failed start: the jingle did play, and after 0.5 s it simply ended. The
// index stays at 0, so the next tap goes on to track 1 instead of starting again from the first.
TEST(Radio, ATrackThatEndsLeavesItSilentAtItsIndexAndTheNextToggleMovesOn) {
    RadioRig r({AudioClip::make("Jingle", 0.5f), AudioClip::make("Song2", 60)});
    r.radio->ToggleRadio();
    r.f.runFor(1.0);
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_EQ(r.radio->CurrentTrackIndex(), 0);
    r.radio->ToggleRadio();
    EXPECT_EQ(r.source->clip()->name, "Song2");
}

TEST(RadioRaycast, BindsItsButtonToTheRadioInViewThroughTheScreenCentre) {
    testing_support::Fixture f;
    game::RadioRaycast* look = nullptr;
    engine::Button* button = nullptr;
    game::Radio* radio = nullptr;
    f.build([&](engine::Context& ctx) {
        engine::Object* cam = ctx.create("Camera");
        cam->setTag("MainCamera");
        // Camera and radio are both at x = 0, y = 1 and the camera is not turned, so the ray
        // through the screen centre meets the box 2 m ahead.
        cam->transform().setPosition({0, 1, 0});
        cam->add<engine::Camera>();
        engine::Canvas* canvas = testing_support::makeCanvas(ctx, "HUD");
        button = testing_support::makeButton(&canvas->object(), "RadioButton", 1500, 300, 200, 200);
        engine::Object* set = testing_support::makeBox(ctx, "Radio", {0, 1, 2}, {0.4f, 0.3f, 0.3f});
        set->setTag("Radio");
        radio = set->add<game::Radio>();
        radio->audioSource = engine::Ref<AudioSource>(silentSource(set));
        radio->tracks = threeTracks();
        look = cam->add<game::RadioRaycast>();
        // The box is on no special layer, so the default mask is enough to find it.
        look->layerMaskInteract = engine::kDefaultQueryMask;
        look->doorButton = engine::Ref<engine::Button>(button);
        look->crosshair = engine::Ref<engine::Image>(testing_support::makeImage(&canvas->object(), "Crosshair", 950, 530, 20, 20));
    });
    // The binding happens in an update, so a frame must run before the button is wired to the
    // radio.
    f.step(kFrame);
    ASSERT_TRUE(look->IsBound());
    EXPECT_TRUE(button->object().activeSelf());
    EXPECT_EQ(look->crosshair->colour().r, 1);
    button->fireClick();
    EXPECT_EQ(radio->CurrentTrackIndex(), 0);
}

// ---- fan ----

struct FanRig {
    // A fan that is already running, with the switch on a separate object. The hum is left to
    // start by itself and to loop, unlike the click, which sounds only when the switch is used.
    testing_support::Fixture f;
    game::CeilingFanController* fan = nullptr;
    AudioSource* hum = nullptr;
    AudioSource* click = nullptr;
    engine::Animator* blades = nullptr;

    FanRig() {
        f.build([&](engine::Context& ctx) {
            engine::Object* fanObject = ctx.create("Fan");
            hum = fanObject->add<AudioSource>();
            hum->setClip(AudioClip::make("Hum", 5));
            hum->setLoop(true);
            // The base volume. The fade scales it by a factor between 0 and 1, so the expected
            // values below are shares of 0.8.
            hum->setVolume(0.8f);
            auto machine = std::make_shared<engine::AnimatorController>("Blades");
            engine::AnimState spin;
            spin.name = "Spin";
            spin.length = 1;
            spin.loop = true;
            machine->addState(spin);
            blades = fanObject->add<engine::Animator>(machine);
            engine::Object* wallSwitch = ctx.create("FanSwitch");
            click = silentSource(wallSwitch);
            fan = wallSwitch->add<game::CeilingFanController>();
            fan->fanAnimator = engine::Ref<engine::Animator>(blades);
            fan->fanAudio = engine::Ref<AudioSource>(hum);
            fan->switchAudio = engine::Ref<AudioSource>(click);
            fan->turnOnClip = AudioClip::make("SwitchOn", 0.2f);
            fan->turnOffClip = AudioClip::make("SwitchOff", 0.2f);
        });
        // Runs the first frame so that the fan has started before a test toggles it.
        f.step(kFrame);
    }
};

// The state, the blades and the click change at once; only the hum takes time. Half a second into
// the fade it is at 0.8 * 0.5 = 0.4. Coming back to 0.8 afterwards shows that the silent 0 at the
// end of the fade was not taken for a new base volume.
TEST(CeilingFan, SwitchingOffFadesTheHumOutOverASecondAndStopsTheBlades) {
    FanRig r;
    EXPECT_TRUE(r.blades->enabled());
    EXPECT_NEAR(r.hum->volume(), 0.8f, 1e-5f);
    r.fan->ToggleFan();
    EXPECT_FALSE(r.fan->IsOn());
    EXPECT_FALSE(r.blades->enabled());
    EXPECT_EQ(r.click->clip()->name, "SwitchOff");
    r.f.runFor(0.5);
    EXPECT_NEAR(r.hum->volume(), 0.4f, 0.03f);
    r.f.runFor(0.6);
    EXPECT_EQ(r.hum->volume(), 0);
    r.fan->ToggleFan();
    EXPECT_EQ(r.click->clip()->name, "SwitchOn");
    r.f.runFor(1.1);
    EXPECT_NEAR(r.hum->volume(), 0.8f, 1e-4f) << "back to its base volume";
}

// After 0.3 s the fader is near 0.7. One frame of the way back adds about 1/60, or 0.017, which
// fits below the limit of 0.05; a fade that began again from 0 or jumped to 1 would not.
TEST(CeilingFan, SwitchedBackWithinASecondTheFadeReversesFromWhereItStands) {
    FanRig r;
    r.fan->ToggleFan();
    r.f.runFor(0.3);
    const float at = r.fan->Fader();
    r.fan->ToggleFan();
    r.f.step(kFrame);
    EXPECT_GT(r.fan->Fader(), at);
    EXPECT_LT(r.fan->Fader(), at + 0.05f);
}

// The volume on the source is the base times the fader. A value written from outside is therefore
// divided by the fader: 0.25 / 0.5 gives a base of 0.5, which is the volume once the fan is fully
// on again.
TEST(CeilingFan, AVolumeSetByOthersBecomesTheBase) {
    FanRig r;
    r.fan->ToggleFan();
    r.f.runFor(0.5);
    r.hum->setVolume(0.25f);  // half faded: a base of 0.5
    r.fan->ToggleFan();
    r.f.runFor(1.1);
    // The tolerance covers the fader not standing at exactly a half when the volume is set, as it
    // moves in whole frames.
    EXPECT_NEAR(r.hum->volume(), 0.5f, 0.03f);
}

// ---- chair and clock ----

TEST(ChairRocking, SwaysByItsAngleAboutTheVerticalAndLoopsItsCreak) {
    testing_support::Fixture f;
    engine::Object* model = nullptr;
    AudioSource* creak = nullptr;
    f.build([&](engine::Context& ctx) {
        engine::Object* chair = ctx.create("Chair");
        // The model is a child of the chair, and only the model is turned.
        model = ctx.create("Model", chair);
        creak = silentSource(chair);
        creak->setClip(AudioClip::make("Creak", 2));
        auto* rocking = chair->add<game::ChairRocking>();
        rocking->chairModel = model->ref();
        rocking->audioSource = engine::Ref<AudioSource>(creak);
    });
    f.step(kFrame);
    // The test never set the loop or started the source, so both are the component's doing.
    EXPECT_TRUE(creak->loop());
    EXPECT_TRUE(creak->isPlaying());
    // About 1.57 s. The phase grows by 1 a second, and the sine of pi / 2 is 1, which gives the
    // full 5 degrees.
    f.runFor(std::acos(-1.0) / 2);  // the phase reaches pi / 2: the widest sway
    const float yaw = model->transform().localEulerAngles().y;
    // Euler angles may be reported from 0 to 360, so a small negative angle such as -5 would read
    // as 355. This folds it back before comparing.
    EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, 5, 0.05f);
}

struct ClockRig {
    testing_support::Fixture f;
    engine::Object* hand = nullptr;
    game::ClockSecondHand* clock = nullptr;
    AudioSource* source = nullptr;

    // No frame is run here: the first step is taken while the scene is built, so a new rig already
    // stands at 6 degrees. With withTack false the tack clip stays empty.
    explicit ClockRig(bool withTack = true) {
        f.build([&](engine::Context& ctx) {
            hand = ctx.create("SecondHand");
            source = silentSource(hand);
            clock = hand->add<game::ClockSecondHand>();
            clock->audioSource = engine::Ref<AudioSource>(source);
            clock->tickClip = AudioClip::make("Tick", 0.1f);
            if (withTack) clock->tackClip = AudioClip::make("Tack", 0.1f);
        });
    }
    float angle() const { return hand->transform().localEulerAngles().z; }
    // The names of the one-shots in the order played, each followed by a space, which is why the
    // expected strings end in one.
    std::string sounds() const {
        std::string out;
        for (const auto& shot : source->oneShotsPlayed()) out += shot.clip->name + " ";
        return out;
    }
};

TEST(ClockSecondHand, StepsSixDegreesASecondWithTickAndTackInTurn) {
    ClockRig r;
    EXPECT_NEAR(r.angle(), 6, 1e-3f) << "the first step at once";
    // The extra 0.01 s makes sure the third step falls inside the run. With the first step at once
    // that makes four: 4 * 6 = 24 degrees and four sounds.
    r.f.runFor(3.01);
    EXPECT_NEAR(r.angle(), 24, 1e-2f);
    EXPECT_EQ(r.sounds(), "Tick Tack Tick Tack ");
}

// Tick and tack keep their turns even when one is missing. Of the four steps the first and third
// sound, and the second and fourth are silent.
TEST(ClockSecondHand, WithOneClipItPlaysThatClipEveryOtherStep) {
    ClockRig r(false);
    r.f.runFor(3.01);
    EXPECT_EQ(r.sounds(), "Tick Tick ");
}

// Switching on starts the stepping anew, so the old rhythm must have ended when the clock was
// switched off. If both ran on, the hand would turn 36 degrees in three seconds instead of 18.
TEST(ClockSecondHand, SwitchedOffAndOnWithinASecondItKeepsOneStepASecond) {
    ClockRig r;
    r.f.runFor(0.5);
    r.clock->setEnabled(false);
    r.f.runFor(0.2);
    r.clock->setEnabled(true);  // a step at once
    // Read after the step that switching on causes, so that step is not part of the difference.
    const float start = r.angle();
    r.f.runFor(3.01);
    EXPECT_NEAR(r.angle() - start, 18, 1e-2f) << "three steps in three seconds, not six";
    r.clock->setEnabled(false);
    const float stopped = r.angle();
    r.f.runFor(2);
    EXPECT_NEAR(r.angle(), stopped, 1e-4f) << "no step while it is off";
}

// ---- water drip ----

struct DripRig {
    testing_support::Fixture f;
    engine::Object* tap = nullptr;
    game::WaterDrip* drip = nullptr;

    // The tap hangs at y = 2 and is its own spawn point. The interval can be set so that a test
    // can pass a value that is not valid.
    explicit DripRig(float interval = 2) {
        f.build([&](engine::Context& ctx) {
            tap = ctx.create("Tap");
            tap->transform().setPosition({0, 2, 0});
            engine::Object* cam = ctx.create("Camera");
            // Turned to face along x, so a drop that takes over the camera's direction can be told
            // from one that keeps the default.
            cam->transform().setRotation(engine::Quat::euler(0, 90, 0));
            drip = tap->add<game::WaterDrip>();
            drip->spawnPoint = tap->ref();
            drip->waterDropSprite = "Drop";
            drip->interval = interval;
            drip->mainCamera = engine::Ref<engine::Camera>(cam->add<engine::Camera>());
            drip->audioSource = engine::Ref<AudioSource>(silentSource(tap));
            drip->waterDropSound = AudioClip::make("Plip", 0.2f);
        });
        f.step(kFrame);
    }
    std::vector<engine::Object*> drops() {
        std::vector<engine::Object*> out;
        // Searches the whole world, since the test makes no assumption about a parent for the
        // drops. Objects already destroyed may still be listed, so they are skipped.
        for (engine::Object* o : f.ctx().objects())
            if (o->alive() && o->name() == game::WaterDrip::kDropName) out.push_back(o);
        return out;
    }
};

// The drop appears 2 s after the start and is about 0.07 s old when first seen. The later checks
// catch it at about 1.07 s falling, 4.72 s stopped, 4.87 s half faded and 5.07 s gone. Changing
// one wait shifts all the ages after it.
TEST(WaterDrip, ADropEveryTwoSecondsFallsInTwoDimensionsStopsFadesAndGoes) {
    DripRig r;
    r.f.runFor(1.9);
    EXPECT_TRUE(r.drops().empty());
    r.f.runFor(0.15);
    ASSERT_EQ(r.drops().size(), 1u);
    // Further drops appear during the rest of the test. Keeping the first one's pointer makes sure
    // that all the checks follow the same drop.
    engine::Object* drop = r.drops().front();
    EXPECT_EQ(drop->get<engine::SpriteRenderer>()->sortingOrder(), game::WaterDrip::kSortingOrder);
    EXPECT_EQ(drop->transform().localScale(), Vec3(0.2f, 0.2f, 1));
    EXPECT_FLOAT_EQ(drop->get<engine::RigidBody2D>()->gravityScale(), 2);
    EXPECT_NEAR(Vec3::angle(drop->transform().forward(), Vec3::right()), 0, 0.5f) << "faces the camera's way";
    r.f.runFor(1.0);
    // Half of 9.81 * 2 times one second squared gives the 9.8 m. The limit of 5 m is generous, but
    // without the doubled gravity the drop would come close to it.
    EXPECT_LT(drop->transform().position().y, 2 - 5) << "about 9.8 m in a second at twice the 2D gravity";
    r.f.runFor(3.65);  // 4.7 s old: stopped
    // The raw pointer is useless once the drop is destroyed; this reference can still be asked
    // whether it exists.
    const engine::Ref<engine::Object> ref = drop->ref();
    EXPECT_TRUE(drop->get<engine::RigidBody2D>()->isKinematic());
    EXPECT_EQ(drop->get<engine::RigidBody2D>()->velocity().length(), 0);
    r.f.runFor(0.15);
    ASSERT_TRUE(ref);
    EXPECT_GT(drop->get<engine::SpriteRenderer>()->colour().a, 0.1f);
    EXPECT_LT(drop->get<engine::SpriteRenderer>()->colour().a, 0.9f) << "fading";
    r.f.runFor(0.2);
    EXPECT_FALSE(ref) << "gone after its 5 s";
}

// A drop must finish its life without the tap. If its removal were timed by the tap's component,
// switching the tap off would leave the drop in the world. The 5 s run takes it past its full age,
// and no new one may appear meanwhile.
TEST(WaterDrip, ADripSwitchedOffLeavesNoDropForEver) {
    DripRig r;
    r.f.runFor(2.1);
    ASSERT_EQ(r.drops().size(), 1u);
    const engine::Ref<engine::Object> drop = r.drops().front()->ref();
    r.tap->setActive(false);
    r.f.runFor(5);
    EXPECT_FALSE(drop);
    EXPECT_TRUE(r.drops().empty());
}

// An interval of 0 must neither stop the drip nor flood the world. Drops live 5 s, so after one
// second all of them still exist and counting them gives the rate. The upper bound is one per
// minimum interval, plus one for the drop at the edge.
TEST(WaterDrip, AnIntervalNotAboveZeroDripsAtTheMinimumRate) {
    DripRig r(0);
    r.f.runFor(1.0);
    const size_t made = r.drops().size();
    EXPECT_GT(made, 5u);
    EXPECT_LE(made, static_cast<size_t>(1.0 / game::WaterDrip::kMinInterval) + 1);
}

// ---- rustling box ----

TEST(BoxRustle, RustlesWhileThePlayerTouchesItAndItMovesFasterThanTheThreshold) {
    testing_support::Fixture f;
    engine::Object* box = nullptr;
    engine::Object* pusher = nullptr;
    f.build([&](engine::Context& ctx) {
        testing_support::makeFloor(ctx);
        // The box reaches from z = 0.7 to 1.3 and the pusher from -0.2 to 0.4, so they start 0.3 m
        // apart and the first check finds no touch.
        box = testing_support::makeBox(ctx, "Box", {0, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f});
        // Adding the component also brings the AudioSource that the next lines fetch, and the body
        // checked after the build.
        box->add<game::BoxRustle>();
        box->get<AudioSource>()->setPlayOnCreate(false);
        box->get<AudioSource>()->setClip(AudioClip::make("Rustle", 1));
        box->get<AudioSource>()->setLoop(true);
        pusher = testing_support::makeBox(ctx, "Pusher", {0, 0.3f, 0.1f}, {0.6f, 0.6f, 0.6f});
        pusher->setTag("Player");
        // Kinematic, so the pusher moves only where the test puts it and is not pushed back by the
        // box.
        pusher->add<engine::RigidBody>()->setKinematic(true);
    });
    ASSERT_NE(box->get<engine::RigidBody>(), nullptr) << "the body it needs is added";
    auto* rustle = box->get<AudioSource>();
    auto* rustler = box->get<game::BoxRustle>();
    f.steps(5, kFrame);
    EXPECT_FALSE(rustler->TouchedByPlayer());
    // 40 frames of 0.03 m make 1.2 m at 1.8 m/s. The gap is closed after about ten frames, and the
    // box is pushed along for the rest.
    for (int i = 0; i < 40; ++i) {
        pusher->transform().setPosition(pusher->transform().position() + Vec3{0, 0, 0.03f});
        f.step(kFrame);
    }
    ASSERT_TRUE(rustler->TouchedByPlayer());
    EXPECT_TRUE(rustle->isPlaying()) << "pushed along: it rustles";
    f.steps(40, kFrame);  // the pusher stands still against it
    // The box may have slid a little away from the pusher by now. Silence while touched can be
    // checked only if they are still in contact.
    if (rustler->TouchedByPlayer()) {
        EXPECT_FALSE(rustle->isPlaying()) << "touched but still: silent";
    }
    // Takes the pusher well away and leaves a few frames for the contact to end.
    pusher->transform().setPosition({0, 0.3f, -3});
    f.steps(10, kFrame);
    EXPECT_FALSE(rustler->TouchedByPlayer());
    EXPECT_FALSE(rustle->isPlaying()) << "left alone, it falls silent";
}

// ---- the hub's rows ----

TEST(AmbientRows, TheFanSwitchAndTheRadioAnswerTheActionButton) {
    // Goes through the hub's action button instead of calling the components, so it covers the
    // tags and the layer by which the hub recognises the two objects.
    testing_support::Fixture f;
    game::CeilingFanController* fan = nullptr;
    game::Radio* radio = nullptr;
    hub_test::HubScene s = hub_test::buildHub(f, [&](engine::Context& ctx, hub_test::HubScene&) {
        // The fan has no animator and no sounds here, and the switch must still change its state.
        // It starts switched on, so a single click turns it off.
        fan = hub_test::box(ctx, "FanSwitch", "FanSwitch", hub_test::kInteractLayer, hub_test::ahead(2))->add<game::CeilingFanController>();
        engine::Object* set = hub_test::box(ctx, "Radio", "Radio", hub_test::kInteractLayer, hub_test::right(2));
        radio = set->add<game::Radio>();
        radio->audioSource = engine::Ref<AudioSource>(silentSource(set));
        radio->tracks = threeTracks();
    });
    f.step(kFrame);
    ASSERT_TRUE(s.actionShown());
    s.actionButton->fireClick();
    EXPECT_FALSE(fan->IsOn());
    // The radio stands to the right, so the view turns by 90 degrees, and a frame lets the hub
    // change its target from the switch to the radio.
    s.look(90);
    f.step(kFrame);
    ASSERT_TRUE(s.actionShown());
    s.actionButton->fireClick();
    EXPECT_EQ(radio->CurrentTrackIndex(), 0);
}

}  // namespace
