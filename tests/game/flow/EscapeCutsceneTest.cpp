// The two escape endings: each plays its timeline behind its own fade screen with the background ducked, ends
// only on the director's stopped notice and hands over to the end screen's win variant.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/UserInterface.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "tests/game/flow/CutsceneScene.h"
#include "tests/support/UiDriver.h"

namespace {

using cutscene_test::LevelRig;
using game::CutsceneBikeEscape;
using game::EscapeCutsceneManager;

// Step length in seconds. The tests turn times into frames with it, and a fade counts a first
// frame as it begins, so twelve further steps make 13 × 0.02 = 0.26 s.
constexpr double kDt = 0.02;
// Timeline length in seconds. At 5 the end text waits 5 - 2 = 3 s after the fade from black, which
// leaves room to check the wait and the text's entrance separately.
constexpr double kTimeline = 5;

// The test parameter: it decides which component build() adds and which object names the checks
// expect.
enum class Member { Door, Bike };

/// Either escape ending through one face, so the shared behaviour is checked on both.
struct Ending {
    Member member;
    // The same component as door or bike, seen through their shared base. Of those two pointers,
    // only the one that matches member is set.
    game::EndingCutscenePlayer* player = nullptr;
    EscapeCutsceneManager* door = nullptr;
    CutsceneBikeEscape* bike = nullptr;
    // Relies on build() having set member together with its pointer, since the other pointer stays
    // null.
    void play() const { member == Member::Door ? door->PlayEscapeCutscene() : bike->PlayBikeCutscene(); }
    // build() gives the scene's timeline this name, and the test without a director expects it in
    // the warning, so it has to equal the name the component itself looks for.
    const char* timelineName() const { return member == Member::Door ? "Cutscene_Door_Escape" : "Cutscene_Bike_EscapeTimeline"; }
    const char* fadeScreenName() const { return member == Member::Door ? "EscapeCutsceneFadeScreen" : "BikeCutsceneFadeScreen"; }
};

// What a test may vary. Without a director the level gets no timeline, and the ending's camera,
// sound and timeline object fields stay unset.
struct Options {
    bool withDirector = true;
    double duration = kTimeline;
};

// Plain pointers into the scene the fixture holds, so they are of use only until that fixture
// builds another one.
struct Scene {
    LevelRig level;
    Ending ending;
    engine::PlayableDirector* director() const { return level.timelines.empty() ? nullptr : level.timelines[0].director; }
};

Scene build(testing_support::Fixture& f, Member member, Options o = {}) {
    Scene s;
    // Set before the build starts, because timelineName() reads it inside the lambda.
    s.ending.member = member;
    f.build([&](engine::Context& ctx) {
        std::vector<std::pair<std::string, double>> timelines;
        if (o.withDirector) timelines.emplace_back(s.ending.timelineName(), o.duration);
        s.level = cutscene_test::buildLevel(ctx, timelines);
        // Made before the ending, so the ending meets the end screen's sound among the scene's sources.
        cutscene_test::addEndScreen(ctx, s.level);
        engine::Object* holder = ctx.create("EndingPlayer");
        // Generic because the two components keep their camera in fields of different names. The
        // field comes in by reference, so the assignment below lands in the component itself.
        auto configure = [&](auto* p, auto& camera) {
            p->canvasesToHide.push_back(engine::Ref<engine::Canvas>(s.level.hud));
            p->gameObjectsToDisable.push_back(s.level.joystick->ref());
            p->endText = engine::Ref<engine::Text>(s.level.endText);
            if (o.withDirector) {
                camera = s.level.timelines[0].camera->template refAs<engine::Camera>();
                // Naming the timeline's sound here marks it as the ending's own; the tests expect
                // it to be left out of the recorded background and never ducked.
                p->cutsceneAudioSource = s.level.timelines[0].ownSound->template refAs<engine::AudioSource>();
                p->timelineObjects.push_back(s.level.timelines[0].timelineObject->ref());
            }
            s.ending.player = p;
        };
        if (member == Member::Door) {
            s.ending.door = holder->add<EscapeCutsceneManager>();
            configure(s.ending.door, s.ending.door->escapeCutsceneCamera1);
        } else {
            s.ending.bike = holder->add<CutsceneBikeEscape>();
            configure(s.ending.bike, s.ending.bike->bikeCutsceneCamera);
            // Only the bike ending takes references to the player and the killer, which it
            // switches off when it starts. The door ending has nothing to set here.
            s.ending.bike->playerObject = s.level.player->ref();
            s.ending.bike->killerObject = s.level.killer->ref();
        }
    });
    return s;
}

// Carries no state of its own: each test builds its scene afresh from GetParam(), so one start per
// load can be checked without leftovers.
class EscapeEndings : public ::testing::TestWithParam<Member> {};

// No frame is stepped here, so everything checked must already hold when the build returns.
TEST_P(EscapeEndings, CreationBuildsAClearScreenAndLeavesTheGameplayViewOn) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam());
    engine::Object* screen = s.ending.player->FadeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), s.ending.fadeScreenName());
    EXPECT_EQ(screen->parent(), &s.ending.player->object());
    EXPECT_EQ(screen->get<engine::Canvas>()->sortingOrder(), 9998);
    engine::Image* black = s.ending.player->FadeImage();
    EXPECT_EQ(black->object().name(), "BlackImage");
    EXPECT_EQ(black->colour(), engine::Colour(0, 0, 0, 0));
    EXPECT_FALSE(black->touchTarget()) << "touches pass through to the controls";
    // Asks the UI who would receive a touch at the joystick's centre. The fade canvas sorts at
    // 9998 and is invisible at alpha 0, so an image that took touches would block the controls
    // without anyone seeing why.
    EXPECT_EQ(f.ctx().system<engine::UserInterface>().receiverAt(testing_support::UiDriver(f).centreOf(*s.level.joystick)),
              s.level.joystick);

    const auto& t = s.level.timelines[0];
    EXPECT_FALSE(t.camera->enabled());
    ASSERT_NE(t.camera->object().get<engine::AudioListener>(), nullptr) << "a listener is added to the cutscene camera";
    EXPECT_FALSE(t.camera->object().get<engine::AudioListener>()->enabled());
    EXPECT_TRUE(s.level.gameplayCamera->enabled());
    EXPECT_TRUE(s.level.gameplayListener->enabled());
    EXPECT_FALSE(t.timelineObject->activeSelf());

    // Background: the music only; not the timeline's own sounds nor the end screen's.
    EXPECT_EQ(s.ending.player->backgroundAudioSources.size(), 1u);
    // RecordedVolume() gives a pointer that can be null for a source that was not recorded, so
    // this has to stop the test before the next line reads through it.
    ASSERT_NE(s.ending.player->RecordedVolume(s.level.music), nullptr);
    EXPECT_FLOAT_EQ(*s.ending.player->RecordedVolume(s.level.music), 0.8f);
}

// Follows one ending through its whole course, adding up the time from play(): black at 1 s,
// director at about 1.1 s, picture clear at about 2.1 s, end text about 3 s later, then the finish
// once the director has stopped.
TEST_P(EscapeEndings, PlaysBehindItsFadesAndHandsOverToTheWinScreenOnTheStoppedNotice) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam());
    const auto& t = s.level.timelines[0];
    f.step(kDt);
    s.ending.play();
    EXPECT_TRUE(s.ending.player->IsPlayingCutscene());
    EXPECT_FALSE(s.level.hud->enabled()) << "the hide list's canvas component goes off";
    EXPECT_TRUE(s.level.hud->object().activeSelf());
    EXPECT_FALSE(s.level.joystick->activeSelf());

    // The fades took their first frame (0.02 s) as they began; twelve more make 0.26 s.
    f.steps(12, kDt);
    // The duck and the fade start together but run at different speeds: after 0.26 s the music is
    // at 0.8 × (1 - 0.52) = 0.384, while the black, which takes 1 s, is at 0.26.
    EXPECT_NEAR(s.level.music->volume(), 0.8f * (1 - 0.26f / 0.5f), 1e-3) << "ducked over 0.5 s";
    EXPECT_NEAR(s.ending.player->FadeImage()->colour().a, 0.26f, 1e-3);
    EXPECT_FLOAT_EQ(t.ownSound->volume(), 1) << "the timeline's sound is never ducked";
    // The end screen's source must keep its volume, because an ending never restores what it
    // ducked and this sound is needed after the hand-over.
    EXPECT_FLOAT_EQ(s.level.endScreen->AudioSourceForText()->volume(), 1);

    f.runFor(0.8, kDt);  // past 1 s: black, cameras switched
    EXPECT_FLOAT_EQ(s.level.music->volume(), 0);
    EXPECT_FALSE(s.level.gameplayCamera->enabled());
    EXPECT_FALSE(s.level.gameplayListener->enabled());
    EXPECT_TRUE(t.camera->enabled());
    EXPECT_EQ(f.ctx().system<engine::Audio>().activeListener(), t.camera->object().get<engine::AudioListener>());
    EXPECT_TRUE(t.timelineObject->activeSelf());
    // The time is 0.26 + 0.8 = 1.06 s. The timeline object is already active, but the director
    // waits another 0.1 s after the switch, so it starts within the next 0.1 s run.
    EXPECT_FALSE(t.director->isPlaying());
    f.runFor(0.1, kDt);
    EXPECT_TRUE(t.director->isPlaying());

    // The fade from black ends about 1.1 s into the timeline; the end text begins D - 2 s after that.
    f.runFor(1.0 + 2.8, kDt);
    // The time is about 1.16 + 3.8 = 4.96 s, just short of the text's start a little after 5.1 s.
    // The next 0.5 s carries it past that point.
    EXPECT_FLOAT_EQ(s.level.endText->colour().a, 0);
    f.runFor(0.5, kDt);
    EXPECT_GT(s.level.endText->colour().a, 0.1f);
    // Steps until the director stops by itself, for at most 200 × 0.02 = 4 s. About 0.7 s of the
    // timeline is left here, so running out of steps means it never stopped.
    EXPECT_TRUE(f.stepUntil([&] { return !t.director->isPlaying(); }, 200, kDt));
    EXPECT_GT(s.level.endText->colour().a, 0.85f) << "nearly shown as the timeline ends";
    // Completed turns true with the stopped notice, while IsPlayingCutscene() stays true until the
    // win screen has been called. Code that waits for the ending to be over has to ask the second.
    EXPECT_TRUE(s.ending.player->IsCutsceneCompleted());

    // Finish: text out 1 s, to black 1 s, everything of the ending off, 0.5 s, the win screen.
    f.runFor(2.1, kDt);
    // 2.1 s lies after both one-second fades and before the hand-over at 2.5 s, so the ending's
    // own objects are off while the end screen does not show yet.
    EXPECT_FALSE(t.camera->enabled());
    EXPECT_FALSE(t.timelineObject->activeSelf());
    EXPECT_FALSE(s.ending.player->FadeScreen()->activeSelf());
    EXPECT_TRUE(s.ending.player->IsPlayingCutscene());
    EXPECT_FALSE(s.level.endScreen->IsShowing());
    f.runFor(0.5, kDt);
    EXPECT_FALSE(s.ending.player->IsPlayingCutscene());
    EXPECT_TRUE(s.level.endScreen->IsShowing());
    // Passes when the end screen has no win text; if there is one, it must be the active variant.
    EXPECT_TRUE(s.level.endScreen->theEndWinText.get() == nullptr || s.level.endScreen->theEndWinText->object().activeSelf());
    EXPECT_FALSE(s.level.hud->enabled()) << "an ending restores nothing";
    EXPECT_FLOAT_EQ(s.level.music->volume(), 0);
}

TEST_P(EscapeEndings, PlaysOncePerLoad) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam());
    s.ending.play();
    f.runFor(2.0, kDt);
    // By 2.0 s the director has run for about 0.9 s. A restart would throw this time back, so a
    // later reading above it shows that the second call was ignored.
    const double timelineTime = s.director()->time();
    s.ending.play();
    f.step(kDt);
    EXPECT_GT(s.director()->time(), timelineTime) << "a second start during the cutscene changes nothing";
    ASSERT_TRUE(f.stepUntil([&] { return s.level.endScreen->IsShowing(); }, 2000, kDt));
    s.ending.play();
    f.step(kDt);
    EXPECT_FALSE(s.director()->isPlaying()) << "nor one after it";
    EXPECT_FALSE(s.ending.player->IsPlayingCutscene());
}

TEST_P(EscapeEndings, ASecondStoppedNoticeStartsNoSecondFinish) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam());
    s.ending.play();
    f.runFor(1.5, kDt);
    // Stopping by hand sends the stopped notice at 1.5 s, while the picture is still fading in
    // from black. The finish must start from there just as it does at the natural end.
    s.director()->stop();
    f.runFor(1.5, kDt);  // into the fade to black of the finish
    const float black = s.ending.player->FadeImage()->colour().a;
    // The finish spends 1 s on the text and then fades to black over 1 s, so 1.5 s after the stop
    // the black is about half up.
    EXPECT_GT(black, 0.3f);
    // Calls the handler directly, as a repeated notice would. A second finish would start its
    // fades over, and the black would fall below the value just read.
    GetParam() == Member::Door ? s.ending.door->OnEscapeCutsceneFinished(*s.director())
                               : s.ending.bike->OnBikeCutsceneFinished(*s.director());
    f.step(kDt);
    EXPECT_GE(s.ending.player->FadeImage()->colour().a, black);
}

TEST_P(EscapeEndings, WithoutADirectorItFinishesThreeSecondsAfterTheFadeWithAWarning) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam(), {.withDirector = false});
    s.ending.play();
    // Adds up to 5.0 s: fade to black, 0.1 s pause, fade from black, then 2.9 of the 3 s fallback.
    // The next 0.2 s crosses the end at 5.1 s.
    f.runFor(1.0 + 0.1 + 1.0 + 2.9, kDt);
    EXPECT_FALSE(s.ending.player->IsCutsceneCompleted());
    f.runFor(0.2, kDt);
    EXPECT_TRUE(s.ending.player->IsCutsceneCompleted());
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning,
                         engine::format("[{0}] No director for the timeline \"{1}\"; finishing in 3 s.",
                                        s.ending.player->className(), s.ending.timelineName())))
        << f.logText();
    EXPECT_TRUE(f.stepUntil([&] { return s.level.endScreen->IsShowing(); }, 200, kDt));
}

TEST_P(EscapeEndings, AShortTimelineShowsTheEndTextAsSoonAsTheFadeEnds) {
    testing_support::Fixture f;
    // With 1.5 s the wait before the text would be 1.5 - 2 = -0.5 s, which has to count as no
    // wait. The check at 2.2 s comes before this timeline ends at about 2.6 s.
    Scene s = build(f, GetParam(), {.duration = 1.5});
    s.ending.play();
    f.runFor(1.0 + 0.1 + 1.0 + 0.1, kDt);
    EXPECT_GT(s.level.endText->colour().a, 0.0f);
}

TEST_P(EscapeEndings, DucksFromTheVolumeRecordedAtCreation) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam());
    // Raised after the recording at creation. Half way through the 0.5 s duck, 0.8 gives 0.4 but 1
    // would give 0.5, so the result tells which volume the fade starts from. The tolerance covers
    // 0.25 s not being a whole number of frames.
    s.level.music->setVolume(1);
    s.ending.play();
    f.runFor(0.25, kDt);
    EXPECT_NEAR(s.level.music->volume(), 0.4f, 0.03f);
}

TEST_P(EscapeEndings, ASecondCopyDestroysItself) {
    testing_support::Fixture f;
    Scene s = build(f, GetParam());
    engine::Object* copy = f.ctx().create("SecondPlayer");
    if (GetParam() == Member::Door) {
        copy->add<EscapeCutsceneManager>();
        EXPECT_EQ(EscapeCutsceneManager::Instance(f.ctx()), s.ending.door);
    } else {
        copy->add<CutsceneBikeEscape>();
        EXPECT_EQ(CutsceneBikeEscape::Instance(f.ctx()), s.ending.bike);
    }
    // No frame runs between add and this check, so the copy has to go while it is being added,
    // leaving the first one as the instance.
    EXPECT_FALSE(copy->alive());
}

TEST_P(EscapeEndings, InstanceReadsNoneOnceTheSceneIsGone) {
    testing_support::Fixture f;
    build(f, GetParam());
    // Building again replaces the scene. Instance() must then find nothing instead of handing out
    // a pointer to the component that went with the old one.
    f.build([](engine::Context& ctx) { ctx.create("Empty"); });
    EXPECT_EQ(EscapeCutsceneManager::Instance(f.ctx()), nullptr);
    EXPECT_EQ(CutsceneBikeEscape::Instance(f.ctx()), nullptr);
}

// Runs each TEST_P above once per ending; the lambda supplies the suffix, so a failure reads Door
// or Bike instead of an index.
INSTANTIATE_TEST_SUITE_P(Members, EscapeEndings, ::testing::Values(Member::Door, Member::Bike),
                         [](const auto& info) { return info.param == Member::Door ? std::string("Door") : std::string("Bike"); });

TEST(BikeEscape, SwitchesPlayerAndKillerOffOnlyOnTheFirstStart) {
    testing_support::Fixture f;
    Scene s = build(f, Member::Bike);
    s.ending.play();
    EXPECT_FALSE(s.level.player->activeSelf());
    EXPECT_FALSE(s.level.killer->activeSelf());
    // Switched back on by hand between the two starts: if the second start did its work again, the
    // player would be off at the check.
    s.level.player->setActive(true);
    s.ending.play();
    EXPECT_TRUE(s.level.player->activeSelf());
}

TEST(DoorEscape, LeavesPlayerAndKillerToTheDoor) {
    testing_support::Fixture f;
    Scene s = build(f, Member::Door);
    s.ending.play();
    // Both stay active right after the start, which is where the bike ending has already switched
    // them off.
    EXPECT_TRUE(s.level.player->activeSelf());
    EXPECT_TRUE(s.level.killer->activeSelf());
}

}  // namespace
