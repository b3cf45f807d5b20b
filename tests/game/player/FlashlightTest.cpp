// The flashlight: its button offered in dark areas with a short message, its switch sounds, and the light
// forced off on leaving a dark area.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/player/FlashlightToggle.h"
#include "game/player/FlashlightZone.h"
#include "tests/game/TriggerWalker.h"
#include "tests/support/UiBuild.h"
#include "tests/support/UiDriver.h"

using engine::Vec3;
using zone_test::kStepFrame;

namespace {

// Each room is 4 m wide, so the cellar spans x from -2 to 2 and the attic from 1 to 5. Standing at
// x = 0 is inside the cellar alone, and x = 3 is inside the attic alone.
constexpr Vec3 kCellar{0, 0, 0};
constexpr Vec3 kAttic{3, 0, 0};
constexpr Vec3 kBetween{1.5f, 0, 0};  // inside both rooms' volumes

// One player, one lamp, one button and one label serve both rooms, so whatever either zone does
// lands on the same objects. The raw pointers are filled while the scene is being built and stay
// usable as long as the fixture lives. A test can clear a component's reference without losing its
// own pointer to the part.
struct Dark {
    testing_support::Fixture f;
    zone_test::Walker player;
    game::FlashlightToggle* torch = nullptr;
    engine::Light* light = nullptr;
    engine::Button* button = nullptr;
    engine::AudioSource* source = nullptr;
    engine::Text* label = nullptr;
    game::FlashlightZone* cellar = nullptr;
    game::FlashlightZone* attic = nullptr;
    engine::AudioClipRef on = engine::AudioClip::make("FlashlightOn", 0.2f);
    engine::AudioClipRef off = engine::AudioClip::make("FlashlightOff", 0.2f);

    /// Two dark rooms of 4 m whose volumes overlap between x = 1 and x = 2; one shared message label.
    Dark() {
        // The player, lamp, HUD and toggle are created before the zones, because the loop at the
        // end hands the finished toggle and label to both of them.
        f.build([&](engine::Context& ctx) {
            player = zone_test::Walker::make(f, ctx);
            engine::Object* lamp = ctx.create("Flashlight", player.body);
            light = lamp->add<engine::Light>(engine::LightType::Spot);
            source = lamp->add<engine::AudioSource>();
            engine::Canvas* hud = testing_support::makeCanvas(ctx, "HUD");
            button = testing_support::makeButton(&hud->object(), "FlashlightButton", 100, 100, 150, 150);
            label = ctx.create("DarkMessage", &hud->object())->add<engine::Text>();
            torch = lamp->add<game::FlashlightToggle>();
            torch->flashlight = engine::Ref<engine::Light>(light);
            torch->toggleButton = engine::Ref<engine::Button>(button);
            torch->audioSource = engine::Ref<engine::AudioSource>(source);
            torch->turnOnSound = on;
            torch->turnOffSound = off;
            cellar = zone_test::volume(ctx, "Cellar", kCellar, {4, 3, 4})->add<game::FlashlightZone>();
            attic = zone_test::volume(ctx, "Attic", kAttic, {4, 3, 4})->add<game::FlashlightZone>();
            // Both zones get the same toggle and the same label. The tests on overlapping rooms
            // and on who hides the message rest on this sharing.
            for (game::FlashlightZone* zone : {cellar, attic}) {
                zone->flashlightToggle = engine::Ref<game::FlashlightToggle>(torch);
                zone->messageText = engine::Ref<engine::Text>(label);
            }
        });
        // One frame runs before any test body, so the hidden button and message that the first
        // test reads are the state after start-up, not the state as built.
        f.step(kStepFrame);
    }
    bool buttonShown() const { return button->object().activeSelf(); }
    bool messageShown() const { return label->object().activeSelf(); }
    // Counts the source's record of one-shots played, so a sound still counts after its 0.2 s are
    // over.
    size_t sounds() const { return source->oneShotsPlayed().size(); }
    // Needs at least one sound played, since back() on an empty list is undefined. Callers assert
    // the count first, with ASSERT_EQ so that a wrong count ends the test before this is read.
    const engine::AudioClipRef& lastSound() const { return source->oneShotsPlayed().back().clip; }
};

}  // namespace

// After walking in, the light is switched by a click on the button and not by a direct call, so
// this also covers the button's connection to the toggle.
TEST(Flashlight, StartsOffWithItsButtonAndTheMessageHiddenAndTheButtonSwitchesIt) {
    Dark d;
    EXPECT_FALSE(d.light->enabled());
    EXPECT_FALSE(d.torch->IsOn());
    EXPECT_FALSE(d.buttonShown());
    EXPECT_FALSE(d.messageShown());

    d.player.move(kCellar);
    // The click below needs a button that is on show, so the test stops here if the zone did not
    // offer it.
    ASSERT_TRUE(d.buttonShown());
    testing_support::UiDriver(d.f).click(d.button->object());
    EXPECT_TRUE(d.torch->IsOn());
    EXPECT_TRUE(d.light->enabled());
    ASSERT_EQ(d.sounds(), 1u);
    EXPECT_EQ(d.lastSound(), d.on);
}

TEST(Flashlight, EnteringADarkAreaOffersTheButtonWithATwoSecondMessageRestartedOnReentry) {
    Dark d;
    d.player.move(kCellar);
    EXPECT_TRUE(d.buttonShown());
    EXPECT_TRUE(d.messageShown());
    EXPECT_EQ(d.label->text(), "Turn on Flashlight!");

    // By the runFor calls, the checks fall 2.5 s after the first entry, which is 1.5 s after the
    // second, and then 0.6 s later at 2.1 s after the second. A hide still counting from the first
    // entry would already have blanked the label at the first check.
    d.f.runFor(1.0, kStepFrame);
    d.player.away();
    d.player.move(kCellar);  // back in 1 s after the first entry
    d.f.runFor(1.5, kStepFrame);
    EXPECT_TRUE(d.messageShown()) << "2 s run from the second entry, not the first";
    d.f.runFor(0.6, kStepFrame);
    EXPECT_FALSE(d.messageShown());
    EXPECT_TRUE(d.buttonShown()) << "the button stays while he is inside";
}

// Two zones write to one label, so a hide started by the earlier zone must not blank a message
// that the later zone has put up. The 2 s always run from the latest entry, whichever room it was
// into.
TEST(Flashlight, TheLatestEntryIntoEitherOfTwoAreasSharingTheLabelOwnsTheMessagesHide) {
    Dark d;
    d.player.move(kCellar);
    d.f.runFor(1.5, kStepFrame);
    d.player.move(kAttic);  // into the attic 1.5 s after the cellar
    d.f.runFor(1.0, kStepFrame);
    EXPECT_TRUE(d.messageShown()) << "2.5 s after the first entry, 1 s after the second: the attic owns the hide";
    // This brings the attic's message to 1.8 s, just short of its 2 s, and the 0.4 s that follow
    // take it to 2.2 s.
    d.f.runFor(0.8, kStepFrame);
    EXPECT_TRUE(d.messageShown());
    d.f.runFor(0.4, kStepFrame);
    EXPECT_FALSE(d.messageShown()) << "2 s after the second entry";

    // Back into the cellar, then the attic again soon after: the attic's earlier hide does not cut it short.
    d.player.move(kCellar);
    d.f.runFor(0.5, kStepFrame);
    d.player.move(kBetween);  // into the attic while still in the cellar
    // Now 1.8 s after the attic entry but 2.3 s after the cellar entry, so the cellar's own hide
    // would have fallen due already. The message has to outlive it and go at the attic's 2 s,
    // which the next 0.4 s pass.
    d.f.runFor(1.8, kStepFrame);
    EXPECT_TRUE(d.messageShown());
    d.f.runFor(0.4, kStepFrame);
    EXPECT_FALSE(d.messageShown());
}

TEST(Flashlight, LeavingTurnsTheLightOffWithTheOffSoundOnlyWhenItWasOn) {
    struct Case {
        const char* story;
        bool switchedOn;
        size_t soundsAfterLeaving;
    };
    // With the light on there are two sounds, the switch-on and the forced switch-off. With it off
    // there are none, because leaving then has nothing to turn off. Each case builds its own
    // scene, so the counts start from zero.
    for (const Case c : {Case{"light on", true, 2}, Case{"light off", false, 0}}) {
        Dark d;
        d.player.move(kCellar);
        if (c.switchedOn) d.torch->ToggleFlashlight();
        d.player.away();
        EXPECT_FALSE(d.buttonShown()) << c.story;
        EXPECT_FALSE(d.torch->IsOn()) << c.story;
        EXPECT_FALSE(d.light->enabled()) << c.story;
        ASSERT_EQ(d.sounds(), c.soundsAfterLeaving) << c.story;
        if (c.switchedOn) {
            EXPECT_EQ(d.lastSound(), d.off) << c.story;
        }
    }
}

// No count is kept of the rooms the player is in. Leaving one hides the button and puts the light
// out even while he stands in the other, and only a new entry brings the button back.
TEST(Flashlight, LeavingEitherOfTwoOverlappingAreasWithdrawsItAndEnteringOneAgainOffersIt) {
    Dark d;
    d.player.move(kCellar);
    d.player.move(kBetween);
    d.torch->ToggleFlashlight();
    d.player.move(kAttic);  // out of the cellar, still in the attic
    EXPECT_FALSE(d.buttonShown()) << "the areas know nothing of each other";
    EXPECT_FALSE(d.torch->IsOn());

    // He has not left the attic since he stepped into it, so the button can return only through
    // the cellar's entry.
    d.player.move(kBetween);  // back into the cellar
    EXPECT_TRUE(d.buttonShown());
}

// The toggle is driven directly with the player in no dark room, which shows that switching and
// showing the button do not depend on a zone.
TEST(Flashlight, TogglingTwicePlaysOnThenOffAsSeparateOneShotsAndForcingOffADarkLightIsSilent) {
    Dark d;
    d.torch->ToggleFlashlight();
    d.torch->ToggleFlashlight();
    ASSERT_EQ(d.sounds(), 2u);
    EXPECT_EQ(d.source->oneShotsPlayed()[0].clip, d.on);
    EXPECT_EQ(d.source->oneShotsPlayed()[1].clip, d.off);
    // No frame passes between the two toggles, so both 0.2 s clips are still sounding here.
    EXPECT_EQ(d.source->activeOneShots(), 2u) << "the second does not cut the first";

    // The second toggle left the light off, so forcing it off changes nothing and the count must
    // stay at two.
    d.torch->ForceTurnOff();
    EXPECT_EQ(d.sounds(), 2u);
    d.torch->ShowButton(true);
    EXPECT_TRUE(d.buttonShown());
}

// The parts are removed one after another and stay removed, so the order matters: the sound source
// goes first, while the light is still there to prove that switching works without it.
TEST(Flashlight, MissingPartsSkipOnlyTheStepsThatNeedThem) {
    Dark d;
    d.torch->audioSource = nullptr;
    d.torch->ToggleFlashlight();
    EXPECT_TRUE(d.torch->IsOn()) << "no source: silent, but the light works";
    d.torch->ForceTurnOff();
    EXPECT_FALSE(d.torch->IsOn());

    d.torch->flashlight = nullptr;
    d.torch->ToggleFlashlight();
    EXPECT_FALSE(d.torch->IsOn()) << "no light: nothing at all";

    d.cellar->messageText = nullptr;
    d.player.move(kCellar);
    EXPECT_TRUE(d.buttonShown()) << "no label: only the button";
    // This reads the label through the fixture's own pointer. The cellar has lost its reference,
    // so the label stays hidden as it was at the start.
    EXPECT_FALSE(d.messageShown());

    d.attic->flashlightToggle = nullptr;
    // Leaving the cellar first hides the button through that zone, which still has its toggle. A
    // button seen after the next move could then come only from the attic.
    d.player.away();
    d.player.move(kAttic);
    EXPECT_FALSE(d.buttonShown()) << "a zone without the flashlight does nothing";
}

TEST(Flashlight, OnlyThePlayerCounts) {
    Dark d;
    // The tag is taken away before he walks in, so the same move that offers the button in the
    // other tests must now do nothing.
    d.player.body->setTag("Untagged");
    d.player.move(kCellar);
    EXPECT_FALSE(d.buttonShown());
    EXPECT_FALSE(d.messageShown());
}
