// The end screen: its two variants on real time, the camera and listener take-over, and the hand-off to the
// main menu through the loading screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameOverScreen.h"
#include "game/flow/SceneFlow.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace {

using game::GameOverScreen;

// A coarser step than in the cutscene tests. The frame counts below depend on it: 1.2 s of text
// entrance is 24 frames.
constexpr double kDt = 0.05;

struct EndRig {
    GameOverScreen* screen = nullptr;
    engine::Camera* gameplayCamera = nullptr;
    engine::Camera* cutsceneCamera = nullptr;
    engine::Object* player = nullptr;
    engine::Object* killer = nullptr;
    engine::Canvas* hud = nullptr;
    engine::Canvas* endCanvas = nullptr;
    engine::Image* black = nullptr;
    engine::Image* picture = nullptr;
    engine::Text* win = nullptr;
    engine::Text* dead = nullptr;
    // The end screen makes this camera itself, so it is read through the component each time
    // instead of being stored by buildEndScreen().
    engine::Camera* endCamera() const { return screen->gameOverCamera.get(); }
};

EndRig buildEndScreen(testing_support::Fixture& f) {
    f.ctx().system<engine::Scenes>().add(game::kLoadingScene, [](engine::Context& ctx) { ctx.create("LoadingMarker"); });
    EndRig r;
    f.build([&](engine::Context& ctx) {
        r.player = ctx.create("Player");
        // Hangs under the player, so whatever removes the player takes the gameplay camera and its
        // listener along. The cutscene camera below is a separate object and must be switched off
        // in its own right.
        engine::Object* cam = ctx.create("PlayerCamera", r.player);
        cam->setTag("MainCamera");
        r.gameplayCamera = cam->add<engine::Camera>();
        cam->add<engine::AudioListener>();
        engine::Object* cut = ctx.create("CutsceneCamera");
        r.cutsceneCamera = cut->add<engine::Camera>();
        cut->add<engine::AudioListener>();
        r.killer = ctx.create("Killer");
        r.hud = testing_support::makeCanvas(ctx, "HUD");
        r.endCanvas = testing_support::makeCanvas(ctx, "EndCanvas", 50);
        r.black = testing_support::makeFullImage(&r.endCanvas->object(), "Black");
        // Starts opaque, so a screen that failed to hide its canvas at creation would cover the
        // game.
        r.black->setColour(engine::Colour::black());
        r.picture = testing_support::makeFullImage(&r.endCanvas->object(), "Picture");
        r.win = ctx.create("WinText", &r.endCanvas->object())->add<engine::Text>();
        r.dead = ctx.create("DeadText", &r.endCanvas->object())->add<engine::Text>();
        r.screen = ctx.create("GameOver")->add<GameOverScreen>();
        r.screen->endScreenCanvas = engine::Ref<engine::Canvas>(r.endCanvas);
        r.screen->blackImage = engine::Ref<engine::Image>(r.black);
        r.screen->mainImage = engine::Ref<engine::Image>(r.picture);
        r.screen->theEndWinText = engine::Ref<engine::Text>(r.win);
        r.screen->theEndDeadText = engine::Ref<engine::Text>(r.dead);
        r.screen->textAppearSound = engine::AudioClip::make("sting", 2);
        r.screen->playerObject = r.player->ref();
        r.screen->killerObject = r.killer->ref();
        r.screen->canvasesToHide.push_back(engine::Ref<engine::Canvas>(r.hud));
    });
    return r;
}

const std::string& activeScene(testing_support::Fixture& f) { return f.ctx().system<engine::Scenes>().activeScene(); }

// Checked straight after the build with no frame stepped: the screen has to be out of the way
// before the level is first drawn.
TEST(GameOverScreen, SetsItselfUpHiddenWithItsOwnCameraOff) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    EXPECT_EQ(GameOverScreen::Instance(f.ctx()), r.screen);
    EXPECT_FALSE(r.endCanvas->object().activeSelf());
    EXPECT_FALSE(r.win->object().activeSelf());
    EXPECT_FALSE(r.dead->object().activeSelf());
    ASSERT_NE(r.endCamera(), nullptr);
    EXPECT_EQ(r.endCamera()->object().name(), "GameOverCamera");
    EXPECT_FALSE(r.endCamera()->enabled());
    EXPECT_TRUE(r.endCamera()->orthographic());
    // 1u << 5 is the value 32, a mask with a single bit set, so this camera draws nothing from the
    // other layers.
    EXPECT_EQ(r.endCamera()->cullingMask(), 1u << 5) << "the UI layer only";
    EXPECT_FALSE(r.endCamera()->object().get<engine::AudioListener>()->enabled());
    EXPECT_TRUE(r.gameplayCamera->enabled());
    // The entrance grows the text from this recorded scale, so it has to be taken before the first
    // animation changes it.
    EXPECT_EQ(r.screen->OriginalTextScale(), engine::Vec3::one());
}

TEST(GameOverScreen, EachVariantShowsOnlyItsText) {
    for (bool win : {true, false}) {
        // Each variant gets a fixture of its own, because a second show on a running screen is
        // ignored.
        testing_support::Fixture f;
        EndRig r = buildEndScreen(f);
        win ? r.screen->ShowWinScreen() : r.screen->ShowDeadScreen();
        // Long enough for the text to have been switched on and still well before the hand-off at
        // 3.7 s takes the level away.
        f.runFor(2.0, kDt);
        EXPECT_EQ(r.win->object().activeSelf(), win);
        EXPECT_EQ(r.dead->object().activeSelf(), !win);
    }
}

TEST(GameOverScreen, TakesPictureAndSoundOverAndRemovesPlayerAndKiller) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    // No frame is stepped after this call, so the take-over has to happen inside it. Otherwise a
    // frame could show the gameplay camera again or pass with no listener on.
    r.screen->ShowWinScreen();
    EXPECT_TRUE(r.screen->IsShowing());
    EXPECT_FALSE(r.gameplayCamera->enabled());
    EXPECT_FALSE(r.cutsceneCamera->enabled());
    EXPECT_TRUE(r.endCamera()->enabled());
    EXPECT_EQ(f.ctx().system<engine::Audio>().activeListener(), r.endCamera()->object().get<engine::AudioListener>());
    EXPECT_EQ(f.ctx().find("Player"), nullptr);
    EXPECT_EQ(f.ctx().find("Killer"), nullptr);
    EXPECT_FALSE(r.hud->object().activeSelf());
    EXPECT_TRUE(r.endCanvas->object().activeSelf());
}

TEST(GameOverScreen, TextEntranceFadesAndGrowsThenFadesOut) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    engine::AudioSource* source = r.screen->AudioSourceForText();
    ASSERT_NE(source, nullptr);
    r.screen->ShowWinScreen();
    // The sound plays as the text's entrance begins, so the first one-shot marks that moment and
    // the frame counts below can start from it.
    ASSERT_TRUE(f.stepUntil([&] { return !source->oneShotsPlayed().empty(); }, 200, kDt));
    EXPECT_FLOAT_EQ(r.black->colour().a, 1);
    EXPECT_FLOAT_EQ(r.picture->colour().a, 1);
    // The entrance took its first frame (0.05 s) as it began; five more reach a quarter of 1.2 s.
    f.steps(5, kDt);
    // The entrance does not move evenly: at 0.30 of 1.2 s, a quarter of the time, it is already
    // half way. An even one would give 0.25 and a scale of 1.125; here the scale is 1 + 0.5 × 0.5
    // = 1.25.
    EXPECT_NEAR(r.win->colour().a, 0.5f, 1e-4);
    EXPECT_NEAR(r.win->transform().localScale().x, 1.25f, 1e-4);
    // 0.30 + 18 × 0.05 = 1.20 s, exactly the end of the entrance. More steps here could run into
    // the fade-out.
    f.steps(18, kDt);
    EXPECT_NEAR(r.win->colour().a, 1, 1e-4);
    EXPECT_NEAR(r.win->transform().localScale().x, 1.5f, 1e-4);
    f.runFor(0.5, kDt);
    EXPECT_FLOAT_EQ(r.win->colour().a, 0);
    EXPECT_NEAR(r.win->transform().localScale().x, 1.5f, 1e-4) << "the scale stays";
    EXPECT_EQ(source->oneShotsPlayed().size(), 1u);
}

TEST(GameOverScreen, RunsToTheMenuAtTimeScaleZeroAndLeavesTimeAndSoundRunning) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    // Stops scaled time and pauses the sound, the state a paused game would be in. A sequence that
    // waited on scaled time would never reach the menu.
    f.ctx().setTimeScale(0);
    f.ctx().system<engine::Audio>().setPaused(true);
    f.step(kDt);
    r.screen->ShowDeadScreen();
    f.runFor(3.6, kDt);
    EXPECT_EQ(activeScene(f), "") << "3.7 s from the call to the hand-off";
    // 3.6 + 0.4 = 4.0 s, so the two checks stand on either side of the hand-off at 3.7 s.
    f.runFor(0.4, kDt);
    EXPECT_EQ(activeScene(f), game::kLoadingScene);
    // The target travels through the settings: the end screen writes the scene's name under this
    // key and then loads the loading scene, not the menu itself.
    EXPECT_EQ(f.ctx().system<engine::Settings>().getString(game::kTargetSceneKey), "MainMenu");
    EXPECT_FLOAT_EQ(f.ctx().timeScale(), 1) << "the loading screen counts scaled time";
    EXPECT_FALSE(f.ctx().system<engine::Audio>().paused());
    EXPECT_TRUE(f.ctx().findAll<engine::Camera>(true).empty()) << "the end camera went with the level";
    EXPECT_TRUE(f.ctx().findAll<engine::AudioListener>(true).empty());
}

TEST(GameOverScreen, ASecondShowDuringTheSequenceChangesNothing) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    r.screen->ShowWinScreen();
    f.runFor(1.0, kDt);
    // Tries both variants, since the refusal must not depend on which one is running.
    r.screen->ShowDeadScreen();
    r.screen->ShowWinScreen();
    f.runFor(1.5, kDt);
    EXPECT_FALSE(r.dead->object().activeSelf());
    // A restarted sequence would play the sound a second time.
    EXPECT_EQ(r.screen->AudioSourceForText()->oneShotsPlayed().size(), 1u);
    f.runFor(1.5, kDt);
    // 4.0 s after the first call. Had the second call started the sequence over at 1.0 s, the
    // hand-off would come no sooner than 4.7 s.
    EXPECT_EQ(activeScene(f), game::kLoadingScene);
}

TEST(GameOverScreen, ASecondEndScreenDestroysItself) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    engine::Object* copy = f.ctx().create("SecondGameOver");
    copy->add<GameOverScreen>();
    EXPECT_FALSE(copy->alive());
    EXPECT_EQ(GameOverScreen::Instance(f.ctx()), r.screen);
}

TEST(GameOverScreen, WithNothingSetItStillHandsOver) {
    testing_support::Fixture f;
    f.ctx().system<engine::Scenes>().add(game::kLoadingScene, [](engine::Context& ctx) { ctx.create("LoadingMarker"); });
    GameOverScreen* screen = nullptr;
    f.build([&](engine::Context& ctx) { screen = ctx.create("GameOver")->add<GameOverScreen>(); });
    screen->ShowWinScreen();
    // Shorter than the 3.7 s of a full sequence, so steps that have nothing to show must not wait
    // out their time, nor may an unset reference stop the sequence.
    f.runFor(3.0, kDt);
    EXPECT_EQ(activeScene(f), game::kLoadingScene);
}

TEST(GameOverScreen, ResetScreenStopsTheSequenceAndHidesEverything) {
    testing_support::Fixture f;
    EndRig r = buildEndScreen(f);
    r.screen->ShowWinScreen();
    f.runFor(1.0, kDt);
    r.screen->ResetScreen();
    EXPECT_FALSE(r.screen->IsShowing());
    EXPECT_FALSE(r.endCanvas->object().activeSelf());
    EXPECT_FALSE(r.endCamera()->enabled());
    // 1.0 + 4.0 s is well past the moment of the hand-off, so a sequence that was merely hidden
    // and not stopped would have loaded the next scene by now.
    f.runFor(4.0, kDt);
    EXPECT_EQ(activeScene(f), "") << "no hand-off after a reset";
}

}  // namespace
