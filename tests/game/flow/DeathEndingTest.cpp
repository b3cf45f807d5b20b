// The last-day death ending: black at once and blocking every touch, one of two timelines drawn at random,
// the end text 0.8 s before the end, and the hand-over to the end screen's dead variant.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UserInterface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/killer/PlayerCameraAttack.h"
#include "tests/game/flow/CutsceneScene.h"
#include "tests/support/UiDriver.h"

namespace {

using cutscene_test::LevelRig;
using game::CutsceneDeathEnding;

// The tests run the death ending in a small level, normally with two timelines, and follow it
// through the black wait, the camera switch, playback and the end text to the end screen. The draw
// depends on the fixture's seed, so they ask SelectedSet() and go through drawn() and other()
// instead of assuming a timeline. PlayDeathEndingCutscene() makes the draw and must come before
// those two helpers. Waits are measured in real time, in frames of this length.
constexpr double kDt = 0.02;
constexpr double kTimeline = 6;

// The fixture gets its seed when it is constructed, so the options are made in the initialiser
// list by a static function that needs no finished object. The level and the ending are then
// filled in by the build.
struct DeathScene {
    testing_support::Fixture f;
    LevelRig level;
    CutsceneDeathEnding* ending = nullptr;

    explicit DeathScene(uint64_t seed = 12345, bool withDirectors = true) : f(options(seed)) {
        f.build([&](engine::Context& ctx) {
            std::vector<std::pair<std::string, double>> timelines;
            if (withDirectors)
                timelines = {{"Cutscene_Death_EndingTimeline1", kTimeline}, {"Cutscene_Death_EndingTimeline2", kTimeline}};
            level = cutscene_test::buildLevel(ctx, timelines);
            cutscene_test::addEndScreen(ctx, level);
            ending = ctx.create("DeathEnding")->add<CutsceneDeathEnding>();
            ending->canvasesToHide.push_back(engine::Ref<engine::Canvas>(level.hud));
            ending->endText = engine::Ref<engine::Text>(level.endText);
            ending->playerObject = level.player->ref();
            ending->killerObject = level.killer->ref();
            // Without directors the level has no timelines at all, and indexing them would run
            // past the end of an empty vector. The ending's cameras, sounds and timeline objects
            // then stay unset.
            if (withDirectors) {
                ending->deathCutsceneCamera1 = level.timelines[0].camera->refAs<engine::Camera>();
                ending->deathCutsceneCamera2 = level.timelines[1].camera->refAs<engine::Camera>();
                ending->cutsceneAudioSource1 = level.timelines[0].ownSound->refAs<engine::AudioSource>();
                ending->cutsceneAudioSource2 = level.timelines[1].ownSound->refAs<engine::AudioSource>();
                ending->timelineObjects1.push_back(level.timelines[0].timelineObject->ref());
                ending->timelineObjects2.push_back(level.timelines[1].timelineObject->ref());
            }
        });
    }
    static testing_support::FixtureOptions options(uint64_t seed) {
        testing_support::FixtureOptions o;
        o.seed = seed;
        return o;
    }
    // Sets count from 1 and the vector from 0, so set 1 is index 0 and set 2 is index 1. Valid
    // only with directors and once a set has been drawn.
    const cutscene_test::TimelineRig& drawn() const { return level.timelines[static_cast<size_t>(ending->SelectedSet() - 1)]; }
    // Gives the timeline that was not drawn: set 1 leads to index 2 - 1 = 1, set 2 to index 0.
    const cutscene_test::TimelineRig& other() const { return level.timelines[static_cast<size_t>(2 - ending->SelectedSet())]; }
    /// What a tap on the joystick would reach.
    engine::Object* joystickTouch() {
        // The joystick's centre is asked for whatever receives a touch there. An answer other than
        // the joystick means that something covers it or that its canvas no longer takes touches.
        return f.ctx().system<engine::UserInterface>().receiverAt(testing_support::UiDriver(f).centreOf(*level.joystick));
    }
};

TEST(DeathEnding, WaitsHiddenAndBlackUntilItIsNeeded) {
    DeathScene s;
    engine::Object* screen = s.ending->FadeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "DeathEndingFadeScreen");
    EXPECT_EQ(screen->parent(), nullptr);
    EXPECT_FALSE(screen->activeSelf());
    // One above the end text's canvas at 9999, so the black also covers that text.
    EXPECT_EQ(screen->get<engine::Canvas>()->sortingOrder(), 10000);
    EXPECT_FLOAT_EQ(s.ending->FadeImage()->colour().a, 1);
    EXPECT_EQ(s.joystickTouch(), s.level.joystick);
    for (const auto& t : s.level.timelines) {
        EXPECT_FALSE(t.camera->enabled());
        // The level builder gives the timeline cameras no listener; this one comes from the
        // ending's own setup and must be off, so that it does not compete with the gameplay
        // listener.
        EXPECT_FALSE(t.camera->object().get<engine::AudioListener>()->enabled());
        EXPECT_FALSE(t.timelineObject->activeSelf());
    }
    // The level holds five looping sources: the music, two voices and two props. The sounds that
    // belong to the timelines must not be counted as background.
    EXPECT_EQ(s.ending->backgroundAudioSources.size(), 1u) << "the music only";
    EXPECT_TRUE(s.level.gameplayCamera->enabled());
}

TEST(DeathEnding, PlaysOneSetBehindATouchBlockingScreenAndEndsInTheDeadScreen) {
    DeathScene s;
    s.ending->PlayDeathEndingCutscene();
    // An assertion and not an expectation, because drawn() and other() index with this number
    // further down.
    ASSERT_TRUE(s.ending->SelectedSet() == 1 || s.ending->SelectedSet() == 2);
    // These checks come before any frame, so the switch-off and the black screen must happen
    // inside the call itself.
    EXPECT_FALSE(s.level.player->activeSelf());
    EXPECT_FALSE(s.level.killer->activeSelf());
    EXPECT_TRUE(s.ending->FadeScreen()->activeSelf());
    EXPECT_FLOAT_EQ(s.ending->FadeImage()->colour().a, 1) << "black at once";
    EXPECT_FALSE(s.level.hud->enabled());
    EXPECT_NE(s.joystickTouch(), s.level.joystick) << "no control reacts to touches";

    // Without a death camera: 2 s, the camera switch, 0.1 s, play, 0.2 s, the fade from black.
    s.f.runFor(1.95, kDt);
    EXPECT_FALSE(s.drawn().camera->enabled());
    // Brings the time to 2.05 s, just past the 2 s wait; the check before it was made at 1.95 s.
    s.f.runFor(0.1, kDt);
    EXPECT_TRUE(s.drawn().camera->enabled());
    EXPECT_TRUE(s.drawn().timelineObject->activeSelf());
    EXPECT_FALSE(s.other().timelineObject->activeSelf());
    EXPECT_FALSE(s.other().camera->enabled());
    ASSERT_TRUE(s.f.stepUntil([&] { return s.drawn().director->isPlaying(); }, 100, kDt));
    const double started = s.f.ctx().realTime();
    EXPECT_FALSE(s.other().director->isPlaying());
    ASSERT_TRUE(s.f.stepUntil([&] { return s.ending->FadeImage()->colour().a == 0; }, 200, kDt));
    EXPECT_NE(s.joystickTouch(), s.level.joystick) << "clear, the screen still catches every touch";

    // The end text: fully shown 0.8 s before the timeline's end.
    s.f.runFor(kTimeline - 0.8 - (s.f.ctx().realTime() - started) + 0.05, kDt);
    // The wait above subtracts the time already played, so this is 6 - 0.8 + 0.05 = 5.25 s into
    // the timeline: the text is at full alpha while the director still has 0.75 s to go.
    EXPECT_TRUE(s.drawn().director->isPlaying());
    EXPECT_FLOAT_EQ(s.level.endText->colour().a, 1);

    ASSERT_TRUE(s.f.stepUntil([&] { return s.level.endScreen->IsShowing(); }, 500, kDt));
    EXPECT_FALSE(s.ending->FadeScreen()->activeSelf());
    EXPECT_FALSE(s.drawn().camera->enabled());
    EXPECT_TRUE(s.level.endScreen->theEndDeadText.get() == nullptr || s.level.endScreen->theEndDeadText->object().activeSelf());
    EXPECT_FALSE(s.ending->IsPlayingCutscene());
    EXPECT_TRUE(s.ending->IsCutsceneCompleted());
}

TEST(DeathEnding, PlaysOncePerLoad) {
    DeathScene s;
    s.ending->PlayDeathEndingCutscene();
    const int set = s.ending->SelectedSet();
    // The player is switched on again as a probe: a second run of the start would switch it off.
    s.level.player->setActive(true);
    s.ending->PlayDeathEndingCutscene();
    EXPECT_TRUE(s.level.player->activeSelf()) << "only the first call switches the player off";
    EXPECT_EQ(s.ending->SelectedSet(), set);
    // The rest of the ending is played out so that the last call meets a finished cutscene, not a
    // running one. It must be refused as well.
    ASSERT_TRUE(s.f.stepUntil([&] { return s.ending->IsCutsceneCompleted() && !s.ending->IsPlayingCutscene(); }, 2000, kDt));
    s.ending->PlayDeathEndingCutscene();
    EXPECT_FALSE(s.ending->IsPlayingCutscene());
}

TEST(DeathEnding, WaitsForTheDeathCameraToLieStillThenTwoSeconds) {
    DeathScene s;
    // A death camera that is still falling when the ending starts (the main camera's object carries it).
    engine::Object* fallen = s.f.ctx().create("FallingCamera");
    fallen->setTag("MainCamera");
    fallen->transform().setPosition({0, 1.6f, 0});
    fallen->add<engine::Camera>();
    auto* deathCamera = fallen->add<game::PlayerCameraAttack>();
    s.ending->playerCameraAttack = deathCamera->refAs<game::PlayerCameraAttack>();
    deathCamera->StartPitDeath();
    s.ending->PlayDeathEndingCutscene();
    // 3 s is longer than the plain 2 s wait, so a countdown that began with the call would have
    // switched the camera by now.
    s.f.runFor(3.0, kDt);
    EXPECT_FALSE(s.drawn().camera->enabled()) << "the body still falls";
    ASSERT_TRUE(s.f.stepUntil([&] { return deathCamera->IsGroundPhaseComplete(); }, 2000, kDt));
    const double lying = s.f.ctx().realTime();
    ASSERT_TRUE(s.f.stepUntil([&] { return s.drawn().camera->enabled(); }, 500, kDt));
    // The 2 s count from the moment the camera lies still, with three frames (0.06 s) allowed for
    // the steps between.
    EXPECT_NEAR(s.f.ctx().realTime() - lying, 2.0, 3 * kDt);
    EXPECT_FLOAT_EQ(s.ending->FadeImage()->colour().a, 1) << "black throughout the wait";
}

TEST(DeathEnding, BothSetsComeUpAboutEquallyOften) {
    int second = 0;
    constexpr int kGames = 200;
    for (int game = 0; game < kGames; ++game) {
        // A new scene for each game, since an ending plays once per load. The draw is made inside
        // the call, so no frame is needed, and fixed seeds give the same count on each run.
        DeathScene s(1000 + static_cast<uint64_t>(game));
        s.ending->PlayDeathEndingCutscene();
        second += s.ending->SelectedSet() == 2 ? 1 : 0;
    }
    // Of 200 games the second set must come up between 71 and 129 times. An even draw expects 100
    // with a spread of about 7, so the bounds catch a lopsided draw and not ordinary chance.
    EXPECT_GT(second, kGames * 35 / 100);
    EXPECT_LT(second, kGames * 65 / 100);
}

TEST(DeathEnding, WithoutADirectorItStillReachesTheDeadScreen) {
    DeathScene s(12345, false);
    s.ending->PlayDeathEndingCutscene();
    ASSERT_TRUE(s.f.stepUntil([&] { return s.level.endScreen->IsShowing(); }, 2000, kDt));
    // The parts add up to 8.8 s from the start of the fixture. A 3 s wait stands in for the
    // timeline, and the missing directors are reported in one warning.
    EXPECT_NEAR(s.f.ctx().realTime(), 2 + 0.1 + 0.2 + 1 + 3 + 1 + 1 + 0.5, 0.3);
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Warning), 1) << s.f.logText();
}

TEST(DeathEnding, ItsKeptScreenGoesWithTheLevel) {
    DeathScene s;
    // Building another scene replaces the level. The fade screen has no parent to take it along,
    // so this checks that it is gone too and that Instance() no longer finds an ending.
    s.f.build([](engine::Context& ctx) { ctx.create("MainMenuStandIn"); });
    EXPECT_EQ(s.f.ctx().find("DeathEndingFadeScreen"), nullptr);
    EXPECT_TRUE(s.f.ctx().findAll<engine::Canvas>(true).empty());
    EXPECT_EQ(CutsceneDeathEnding::Instance(s.f.ctx()), nullptr);
}

}  // namespace
