// The intro: everything held back from the scene's creation, the skip button 2 s after the fade, the normal
// end and the skip both putting everything back, and day 1 after it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UserInterface.h"
#include "game/flow/CutsceneManager.h"
#include "game/player/FootstepScript.h"
#include "game/world/AudioZoneTrigger.h"
#include "tests/game/TriggerWalker.h"
#include "tests/game/flow/FlowLevel.h"
#include "tests/support/UiDriver.h"

namespace {

using flow_test::Level;
using game::CutsceneManager;

// Step length in seconds. The waits below are sums of the intro's stages, and their small margins
// allow for rounding to whole frames.
constexpr double kDt = 0.02;
// Timeline length in seconds, long enough for the skip button, due at about 1.6 + 2 = 3.6 s, to be
// shown and pressed before the end at about 7.6 s.
constexpr double kIntro = 6;

struct IntroOptions {
    double duration = kIntro;
    bool withDirector = true;
    bool withSkipButton = true;
};

// Holds its own fixture, so the pointers below stay good as long as the IntroScene does. Those for
// the director, its camera and its sound stay null when the options leave the director out.
struct IntroScene {
    testing_support::Fixture f;
    Level l;
    CutsceneManager* intro = nullptr;
    engine::PlayableDirector* director = nullptr;
    engine::Camera* introCamera = nullptr;
    engine::AudioSource* introSound = nullptr;
    engine::Canvas* skipCanvas = nullptr;
    engine::Button* skip = nullptr;
    engine::Object* introProp = nullptr;
    engine::Object* shownAfter = nullptr;
    engine::Behaviour* extra = nullptr;

    // Creates the scene in the order the intro depends on. before runs first, when the pointers in
    // this struct are still null, so it can add objects that must exist ahead of the level and the
    // intro.
    explicit IntroScene(IntroOptions o = {}, const std::function<void(engine::Context&, IntroScene&)>& before = {}) {
        f.build([&](engine::Context& ctx) {
            if (before) before(ctx, *this);
            l = flow_test::buildLevel(ctx);
            engine::Object* holder = ctx.create("Intro");
            if (o.withDirector) {
                // Gets no listener here: the intro brings one of its own, which the first test
                // checks.
                introCamera = ctx.create("CutsceneCamera")->add<engine::Camera>();
                auto asset = std::make_shared<engine::TimelineAsset>("Cutscene_Intro", o.duration);
                // The track spans the whole timeline, so the intro's camera is the timeline's
                // camera from the first frame to the last.
                asset->addCameraTrack(introCamera->ref(), 0, o.duration);
                engine::Object* directorObject = ctx.create("IntroDirector");
                director = directorObject->add<engine::PlayableDirector>(asset);
                introSound = directorObject->add<engine::AudioSource>();
                introSound->setClip(engine::AudioClip::make("intro", 60));
            }
            skipCanvas = testing_support::makeCanvas(ctx, "SkipCanvas", 600);
            skip = testing_support::makeButton(&skipCanvas->object(), "Skip", 1600, 900, 250, 120);
            introProp = ctx.create("IntroProp");
            shownAfter = ctx.create("Compass");
            extra = l.player->add<game::FootstepScript>();
            intro = holder->add<CutsceneManager>();
            if (o.withSkipButton) {
                intro->skipButtonCanvas = engine::Ref<engine::Canvas>(skipCanvas);
                intro->skipButton = engine::Ref<engine::Button>(skip);
            }
            // Both branches have to be of one type, so the case without a sound spells out an
            // empty reference.
            intro->cutsceneAudioSource = introSound ? introSound->refAs<engine::AudioSource>() : engine::Ref<engine::AudioSource>();
            intro->canvasesToHide.push_back(engine::Ref<engine::Canvas>(l.hud));
            // These two lists work in opposite ways: objects in the first are off during the intro
            // and come on after it, while those in the second belong to the intro and go off when
            // it ends.
            intro->gameObjectsToDeactivate.push_back(shownAfter->ref());
            intro->cutsceneObjectsToDisableAfter.push_back(introProp->ref());
            intro->extraScriptsToDisable.push_back(extra->refAs<engine::Behaviour>());
            flow_test::addDaySystem(ctx, l);  // after the intro, as the level orders them
        });
    }
    // The scene adds no such group itself; it comes from the intro, which uses it to fade the
    // button and to make it pressable or not.
    engine::CanvasGroup* skipGroup() const { return intro->SkipButtonGroup(); }
    bool skipShown() const { return skipCanvas->object().activeSelf(); }
};


/// A camera an earlier visit's end screen left on, kept across the load.
void leftOverEndCamera(engine::Context& ctx, IntroScene& s) {
    // Made under the name that the end screen gives its own camera. Because it is kept across
    // loads and left enabled, it would go on drawing after the intro unless the intro switches it
    // off as well.
    engine::Object* kept = ctx.create("GameOverCamera");
    kept->add<engine::Camera>();
    ctx.keepAcrossLoads(kept);
    (void)s;
}

// No frame is stepped, so this is the state the level is first drawn and heard in: black, silent
// and with the game's systems off.
TEST(Intro, HoldsTheGameBackFromCreation) {
    IntroScene s;
    EXPECT_EQ(CutsceneManager::Instance(s.f.ctx()), s.intro);
    engine::Object* screen = s.intro->FadeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "CutsceneFadeScreen");
    EXPECT_FLOAT_EQ(s.intro->FadeImage()->colour().a, 1);
    EXPECT_FALSE(s.l.ai->enabled());
    EXPECT_FALSE(s.l.days->enabled());
    EXPECT_FALSE(s.l.look->enabled());
    EXPECT_FALSE(s.extra->enabled());
    EXPECT_FALSE(s.l.camera->enabled());
    EXPECT_FALSE(s.l.listener->enabled());
    EXPECT_FALSE(s.l.hud->enabled());
    EXPECT_FALSE(s.shownAfter->activeSelf());
    EXPECT_FALSE(s.l.black->object().activeSelf()) << "the day system leaves the covering to the intro";
    // The level's own listener is off, so another has to be active. The intro puts one at the
    // origin, which keeps sound audible while no gameplay camera is on.
    engine::AudioListener* ears = s.f.ctx().system<engine::Audio>().activeListener();
    ASSERT_NE(ears, nullptr);
    EXPECT_EQ(ears->object().name(), "CutsceneAudioListener");
    EXPECT_EQ(ears->transform().position(), engine::Vec3::zero());
    // Set to 0 without a fade, so no music is heard before the intro's first frame.
    EXPECT_FLOAT_EQ(s.l.music->volume(), 0) << "background silenced at once";
    EXPECT_FLOAT_EQ(s.introSound->volume(), 1) << "the intro's own sound is not background";
    EXPECT_FALSE(s.skipShown());
    EXPECT_FALSE(s.skipGroup()->interactable());
}

TEST(Intro, PlaysThenRestoresEverythingAndDayOneFollows) {
    IntroScene s({}, leftOverEndCamera);
    s.f.ctx().setTimeScale(0.5f);  // whatever the last scene left
    s.f.step(kDt);
    EXPECT_TRUE(s.intro->IsPlayingCutscene());
    // The wait of 0.1 s and the 1.5 s fade, plus a margin. The timeline is then running and the
    // picture is clear.
    s.f.runFor(0.1 + 1.5 + 0.05, kDt);
    EXPECT_FLOAT_EQ(s.f.ctx().timeScale(), 1);
    EXPECT_TRUE(s.director->isPlaying());
    EXPECT_FLOAT_EQ(s.intro->FadeImage()->colour().a, 0);
    // The skip button appears 2 s after the fade.
    s.f.runFor(1.9, kDt);
    EXPECT_FALSE(s.skipShown());
    s.f.runFor(0.45, kDt);
    EXPECT_TRUE(s.skipShown());
    EXPECT_FLOAT_EQ(s.skipGroup()->alpha(), 1);
    EXPECT_TRUE(s.skipGroup()->interactable());

    // The timeline ends at 1.6 + 6 s; the hand-over follows 2.3 s later.
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.director->isPlaying(); }, 1000, kDt));
    const double ended = s.f.ctx().realTime();
    EXPECT_NEAR(ended, 1.6 + kIntro, 0.1);
    EXPECT_TRUE(s.intro->IsCutsceneCompleted());
    // The timeline is over but the intro is not. The day system waits on this flag, so if it
    // dropped here day 1 would start during the hand-over.
    EXPECT_TRUE(s.intro->IsPlayingCutscene());
    ASSERT_TRUE(s.f.stepUntil([&] { return s.l.camera->enabled(); }, 1000, kDt));  // black: cameras back
    // A 0.2 s wait and 1.5 s to black. Cameras change only under full black, so the cut is not
    // seen.
    EXPECT_NEAR(s.f.ctx().realTime() - ended, 0.2 + 1.5, 0.1);
    EXPECT_FALSE(s.skipShown());
    EXPECT_FALSE(s.introCamera->enabled());
    EXPECT_FALSE(s.f.ctx().find("GameOverCamera")->get<engine::Camera>()->enabled()) << "a kept camera goes off too";
    EXPECT_EQ(s.f.ctx().system<engine::Audio>().activeListener(), s.l.listener);
    EXPECT_TRUE(s.l.look->enabled());
    EXPECT_FALSE(s.l.days->enabled()) << "systems come back 0.1 s after";
    ASSERT_TRUE(s.f.stepUntil([&] { return s.l.days->enabled(); }, 1000, kDt));
    EXPECT_TRUE(s.l.ai->enabled());
    EXPECT_TRUE(s.extra->enabled());
    EXPECT_TRUE(s.l.hud->enabled());
    EXPECT_TRUE(s.shownAfter->activeSelf());
    EXPECT_FALSE(s.introProp->activeSelf());
    // The day system is enabled but holds back as long as the intro says it is playing; the two
    // lines belong together.
    EXPECT_TRUE(s.intro->IsPlayingCutscene()) << "the day system still waits";
    EXPECT_FALSE(s.l.days->IsTransitioning());

    ASSERT_TRUE(s.f.stepUntil([&] { return !s.intro->IsPlayingCutscene(); }, 1000, kDt));
    // Of the 2.3 s, 1.7 go by before the cameras return and 0.1 before the systems do, which
    // leaves about 0.5 s until the intro lets go.
    EXPECT_NEAR(s.f.ctx().realTime() - ended, 2.3, 0.15);
    EXPECT_FALSE(s.intro->FadeScreen()->activeSelf());
    // One frame lets the day system's own update notice that the intro is over.
    s.f.step(kDt);
    EXPECT_TRUE(s.l.days->IsTransitioning()) << "day 1 starts once the intro is over";
    EXPECT_TRUE(s.l.black->object().activeSelf());
    EXPECT_TRUE(s.l.ai->IsTimelinePaused());
    // The background's return runs on scaled time: it waits out the frozen day title.
    ASSERT_TRUE(s.f.stepUntil([&] { return s.f.ctx().timeScale() == 1; }, 1000, kDt));
    // Counted from the moment scaled time runs again: the music needs about half a second to rise
    // from 0 to 0.6.
    s.f.runFor(0.55, kDt);
    EXPECT_NEAR(s.l.music->volume(), 0.6f, 1e-4) << "background back at its recorded volume";
}

TEST(Intro, SkipRestoresAtOnceAfterItsFade) {
    IntroScene s({}, leftOverEndCamera);
    testing_support::UiDriver ui(s.f);
    s.f.step(kDt);
    // Clicks where the button lies while its canvas is still off; this must not count as a skip.
    ui.click(s.skip->object());
    EXPECT_FALSE(s.intro->IsCutsceneCompleted()) << "not pressable before it is shown";
    s.f.runFor(1.6 + 2.4, kDt);
    ASSERT_TRUE(s.skipShown());
    ui.press(s.skip->object());
    ui.release();
    const double pressed = s.f.ctx().realTime();
    // Taken away in the same frame as the press, because the button stays visible while it fades
    // and could otherwise be pressed again.
    EXPECT_FALSE(s.skipGroup()->interactable());
    ui.click(s.skip->object());  // a second press while it fades out
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.intro->IsPlayingCutscene(); }, 1000, kDt));
    EXPECT_NEAR(s.f.ctx().realTime() - pressed, 2.2, 0.1);
    EXPECT_TRUE(s.intro->IsCutsceneCompleted());
    EXPECT_FALSE(s.director->isPlaying());
    // The time equals the duration exactly, so the timeline's last frame has been applied and
    // objects it moves are left where a full run would leave them.
    EXPECT_DOUBLE_EQ(s.director->time(), kIntro) << "moved to its last frame, then stopped";
    EXPECT_FLOAT_EQ(s.introSound->volume(), 0) << "the intro's sound faded out";
    EXPECT_TRUE(s.l.days->enabled()) << "the day system comes on in the same step";
    EXPECT_TRUE(s.l.ai->enabled());
    EXPECT_TRUE(s.l.camera->enabled());
    EXPECT_FALSE(s.f.ctx().find("GameOverCamera")->get<engine::Camera>()->enabled());
    EXPECT_FALSE(s.intro->FadeScreen()->activeSelf());
    EXPECT_FALSE(s.introProp->activeSelf());
    s.f.step(kDt);
    EXPECT_TRUE(s.l.days->IsTransitioning());
}

TEST(Intro, AShortIntroLeavesNoSkipButtonBehind) {
    // The timeline ends at about 1.6 + 0.5 = 2.1 s, before the button is due at 3.6 s. Its pending
    // appearance then falls within the hand-over and has to be called off.
    IntroScene s({.duration = 0.5});
    s.f.step(kDt);
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.intro->IsPlayingCutscene(); }, 1000, kDt));
    s.f.runFor(3.0, kDt);
    EXPECT_FALSE(s.skipShown());
    // Asks the UI and not just the canvas: a button left there unseen would still swallow touches
    // meant for the game.
    EXPECT_EQ(s.f.ctx().system<engine::UserInterface>().receiverAt(testing_support::UiDriver(s.f).centreOf(s.skip->object())),
              nullptr);
}

TEST(Intro, WithoutADirectorItEndsThreeSecondsAfterTheFade) {
    IntroScene s({.withDirector = false});
    s.f.step(kDt);
    // 0.1 + 1.5 + 2.9 = 4.5 s, just short of the fallback end at 4.6 s; the next 0.2 s crosses it.
    s.f.runFor(0.1 + 1.5 + 2.9, kDt);
    EXPECT_FALSE(s.intro->IsCutsceneCompleted());
    s.f.runFor(0.2, kDt);
    EXPECT_TRUE(s.intro->IsCutsceneCompleted());
    EXPECT_TRUE(s.f.stepUntil([&] { return s.l.days->IsTransitioning(); }, 1000, kDt));
}

TEST(Intro, SystemsOffBeforeTheIntroAreOnAfterIt) {
    IntroScene s;
    s.f.step(kDt);
    s.extra->setEnabled(false);
    s.f.runFor(2.0, kDt);
    // Calls the handler instead of clicking, because at 2 s the button is not on screen yet.
    s.intro->OnSkipButtonPressed();
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.intro->IsPlayingCutscene(); }, 1000, kDt));
    EXPECT_TRUE(s.extra->enabled());
}

// The house's ambience is held by a zone around the player's start, made before the intro as the level does:
// the zone silences its source at creation, so the intro records it at 0. Once the intro has handed over and
// its fade-back has run, the zone must have its source back although the player never moved.
TEST(Intro, AnAmbientZoneHoldingThePlayerTakesItsSoundBackAfterTheIntro) {
    constexpr float kAmbience = 0.7f;
    struct Case {
        const char* name;
        bool skip;
    };
    // The intro ends in two ways, and each has to leave the sources so that the zone can take
    // over, so the same scene is run through both.
    for (const Case c : {Case{"played to its end", false}, Case{"skipped", true}}) {
        SCOPED_TRACE(c.name);
        engine::AudioSource* ambience = nullptr;
        game::AudioZoneTrigger* zone = nullptr;
        IntroScene s({}, [&](engine::Context& ctx, IntroScene&) {
            ambience = ctx.create("HouseAmbience")->add<engine::AudioSource>();
            ambience->setClip(engine::AudioClip::make("house", 30));
            ambience->setLoop(true);
            // Starts at full volume, so that a recorded 0 can come only from the zone silencing
            // its source before the intro looked.
            ambience->setVolume(1);
            // Centred on the player's start, so the player is inside from the beginning and no
            // entry from outside happens later.
            zone = zone_test::volume(ctx, "House", {0, 1, 0}, {6, 3, 6})->add<game::AudioZoneTrigger>();
            zone->targetSource = engine::Ref<engine::AudioSource>(ambience);
            zone->targetVolume = kAmbience;
        });
        ASSERT_NE(s.intro->RecordedVolume(ambience), nullptr) << "an ordinary background source to the intro";
        // Recorded at 0, so the intro's own fade-back would bring the source back to silence. The
        // sound can return only if the zone raises it.
        EXPECT_EQ(*s.intro->RecordedVolume(ambience), 0);
        s.f.step(kDt);
        if (c.skip) {
            s.f.runFor(2.0, kDt);
            s.intro->OnSkipButtonPressed();
        }
        ASSERT_TRUE(s.f.stepUntil([&] { return !s.intro->IsPlayingCutscene(); }, 2000, kDt));
        // The fade-back runs on scaled time, so it waits out the frozen day title.
        ASSERT_TRUE(s.f.stepUntil([&] { return s.l.music->volume() == 0.6f; }, 2000, kDt))
            << "ordinary background back at its recorded volume";
        // One frame after the intro's fade has let go, so the zone can act without two writers
        // setting the same volume.
        s.f.step(kDt);
        EXPECT_TRUE(zone->IsPlayerInside());
        s.f.runFor(1, kDt);
        const float rising = ambience->volume();
        // After 1 s the volume is strictly between 0 and 0.7, which rules out both a jump to the
        // target and a source left silent.
        EXPECT_GT(rising, 0) << "the zone glides its source in";
        EXPECT_LT(rising, kAmbience);
        // Nine seconds in all since the fade-back, enough for the glide to reach its target and
        // stay there.
        s.f.runFor(8, kDt);
        EXPECT_FLOAT_EQ(ambience->volume(), kAmbience);
    }
}

TEST(Intro, ASecondIntroDestroysItselfAndDoesNotPlay) {
    IntroScene s;
    engine::Object* copy = s.f.ctx().create("SecondIntro");
    copy->add<CutsceneManager>();
    // The copy has to go as it is added, before it could cover the screen or hold the systems back
    // a second time.
    EXPECT_FALSE(copy->alive());
    EXPECT_EQ(CutsceneManager::Instance(s.f.ctx()), s.intro);
}

}  // namespace
