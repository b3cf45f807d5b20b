// The pause window: it stops game time and sound and hides the controls while it stands open, fades on real
// time, takes no press on its buttons until it stands open, puts back on closing what held when it opened,
// answers the Escape key, and returns to the main menu through the loading scene.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/SceneFlow.h"
#include "game/frontend/PauseMenuController.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"
#include "tests/support/UiDriver.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

// Raw pointers into the fixture's scene, good only while that fixture lives.
struct PauseRig {
    game::PauseMenuController* pause = nullptr;
    engine::Button* open = nullptr;
    engine::Button* resume = nullptr;
    engine::Button* toMenu = nullptr;
    engine::Image* overlay = nullptr;
    engine::Object* window = nullptr;
    engine::Object* controls = nullptr;
};

// Names the one reference that buildPause leaves unset; Nothing wires them all.
enum class Leave { Nothing, Window, Overlay, Resume, MainMenu };

/// A level's controls (with the pause button) and the pause window over them.
PauseRig buildPause(testing_support::Fixture& f, Leave unset = Leave::Nothing, bool intro = false) {
    PauseRig r;
    f.build([&](engine::Context& ctx) {
        engine::Canvas* hud = testing_support::makeCanvas(ctx, "Controls");
        r.controls = &hud->object();
        // The pause button is a child of the controls, so it disappears with them while the window
        // is open.
        r.open = testing_support::makeButton(r.controls, "Pause", 20, 900, 150, 120);
        engine::Canvas* layer = testing_support::makeCanvas(ctx, "PauseLayer", 100);
        r.overlay = testing_support::makeFullImage(&layer->object(), "Overlay");
        r.window = &testing_support::makeImage(&layer->object(), "Window", 560, 140, 800, 800)->object();
        // Both buttons hang from the layer, beside the window and not under it. A CanvasGroup on
        // the window does not reach them, so a press during the fade has to be refused by the
        // controller itself.
        r.resume = testing_support::makeButton(&layer->object(), "Resume", 760, 600, 400, 120);
        r.toMenu = testing_support::makeButton(&layer->object(), "ToMenu", 760, 400, 400, 120);
        if (intro) ctx.create("Intro")->add<game::CutsceneManager>();
        r.pause = ctx.create("PauseMenu")->add<game::PauseMenuController>();
        r.pause->pauseButton = engine::Ref<engine::Button>(r.open);
        if (unset != Leave::Window) r.pause->pauseWindow = r.window->ref();
        if (unset != Leave::Overlay) r.pause->backgroundOverlay = engine::Ref<engine::Image>(r.overlay);
        if (unset != Leave::Resume) r.pause->closeButton = engine::Ref<engine::Button>(r.resume);
        if (unset != Leave::MainMenu) r.pause->mainMenuButton = engine::Ref<engine::Button>(r.toMenu);
        r.pause->gameplayUIElements = {r.controls->ref(), {}};
        if (intro) r.controls->setActive(false);  // hidden by the intro's own list
    });
    return r;
}

// Needs a CanvasGroup on the window. The set-up above does not add one by name, so the tests read
// the alpha only after the window has opened.
float windowAlpha(const PauseRig& r) { return r.window->get<engine::CanvasGroup>()->alpha(); }

}  // namespace

TEST(PauseMenu, OpeningStopsTheGameOnRealTimeAndTheButtonsWaitUntilTheWindowStandsOpen) {
    testing_support::Fixture f;
    testing_support::UiDriver ui(f);
    PauseRig r = buildPause(f);
    auto& audio = f.ctx().system<engine::Audio>();
    // The scene is built with the window and overlay active; the controller's start in this frame
    // is what hides them.
    f.step(kDt);
    EXPECT_FALSE(r.window->activeSelf());
    EXPECT_FALSE(r.overlay->object().activeSelf());
    EXPECT_TRUE(r.controls->activeSelf());

    ui.click(r.open->object());
    EXPECT_TRUE(r.pause->IsPaused());
    EXPECT_FLOAT_EQ(f.ctx().timeScale(), 0);
    EXPECT_TRUE(audio.paused());
    EXPECT_FALSE(r.controls->activeSelf());
    EXPECT_TRUE(r.window->activeSelf());
    EXPECT_GT(windowAlpha(r), 0) << "the fade runs on real time at time scale 0";
    EXPECT_LT(windowAlpha(r), 1);
    // With the window at half alpha the overlay stands at 0.4, and with the window fully shown at
    // 0.8.
    EXPECT_NEAR(r.overlay->colour().a, 0.8f * windowAlpha(r), 1e-4f) << "the overlay ramps to its tint's alpha alongside";

    // Mid-fade the window's buttons take no press.
    ui.click(r.resume->object());
    ui.click(r.toMenu->object());
    EXPECT_TRUE(r.pause->IsPaused());
    // The target scene is written to the settings on the way to the menu, so a missing key proves
    // that the press did not even begin to leave.
    EXPECT_FALSE(f.ctx().system<engine::Settings>().has(game::kTargetSceneKey)) << "no hand-off to the menu mid-fade";
    f.runFor(0.3, kDt);
    EXPECT_FLOAT_EQ(windowAlpha(r), 1);
    EXPECT_FLOAT_EQ(r.overlay->colour().a, 0.8f);
    EXPECT_FALSE(r.pause->IsAnimating());

    ui.click(r.resume->object());
    EXPECT_TRUE(r.pause->IsAnimating());
    f.runFor(0.3, kDt);
    // One more frame after the fade lets the closing finish, so that the checks do not depend on
    // which frame ends it.
    f.step(kDt);
    EXPECT_FALSE(r.pause->IsPaused());
    EXPECT_FALSE(r.window->activeSelf());
    EXPECT_TRUE(r.controls->activeSelf());
    EXPECT_FLOAT_EQ(f.ctx().timeScale(), 1);
    EXPECT_FALSE(audio.paused());
}

TEST(PauseMenu, ClosingPutsBackTheTimeScaleAndTheAudioPauseThatHeldWhenItOpened) {
    struct Case {
        float scale;
        bool audioPaused;
    };
    // A close that simply set the scale to 1 and let the sound run would pass only the first case.
    // The third opens over a game already frozen and silent, and must leave it so.
    for (Case c : {Case{1, false}, Case{0, false}, Case{0, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", audio paused " << c.audioPaused);
        testing_support::Fixture f;
        auto& in = f.ctx().system<engine::Input>();
        in.setKeyboardPresent(true);
        PauseRig r = buildPause(f);
        f.step(kDt);
        // Both values are set after the controller has started, so what is put back must be read
        // at the opening and not at the start.
        f.ctx().setTimeScale(c.scale);
        f.ctx().system<engine::Audio>().setPaused(c.audioPaused);
        in.keyDown(engine::Key::Escape);
        f.step(kDt);
        // The key is released after one frame, so that the second press below counts as a new one.
        in.keyUp(engine::Key::Escape);
        ASSERT_TRUE(r.pause->IsPaused()) << "Escape opens the window";
        // 0.35 s outlasts the fade, so the second Escape meets a window that stands open.
        f.runFor(0.35, kDt);
        in.keyDown(engine::Key::Escape);
        f.step(kDt);
        in.keyUp(engine::Key::Escape);
        f.runFor(0.35, kDt);
        EXPECT_FALSE(r.pause->IsPaused()) << "Escape closes it";
        EXPECT_FLOAT_EQ(f.ctx().timeScale(), c.scale);
        EXPECT_EQ(f.ctx().system<engine::Audio>().paused(), c.audioPaused);
    }
}

TEST(PauseMenu, TheMainMenuButtonLeavesThroughTheLoadingSceneWithTimeAndSoundRunning) {
    testing_support::Fixture f;
    testing_support::UiDriver ui(f);
    auto& scenes = f.ctx().system<engine::Scenes>();
    // Only the loading scene is registered, because the test stops there; the menu appears just as
    // the target name in the settings.
    scenes.add(game::kLoadingScene, [](engine::Context& ctx) { ctx.create("LoadingMarker"); });
    PauseRig r = buildPause(f);
    f.step(kDt);
    ui.click(r.open->object());
    // The menu button takes no press until the fade is over, so the click has to wait.
    f.runFor(0.35, kDt);
    ui.click(r.toMenu->object());
    EXPECT_EQ(scenes.activeScene(), game::kLoadingScene);
    EXPECT_EQ(f.ctx().system<engine::Settings>().getString(game::kTargetSceneKey, ""), game::kMainMenuScene);
    // The time scale belongs to the context and the pause to the audio system, not to the window.
    // Leaving has to reset both, or the loading scene would begin frozen and silent.
    EXPECT_FLOAT_EQ(f.ctx().timeScale(), 1);
    EXPECT_FALSE(f.ctx().system<engine::Audio>().paused());
}

TEST(PauseMenu, WhileTheIntroPlaysTheSetUpLeavesTheControlsHidden) {
    testing_support::Fixture f;
    PauseRig r = buildPause(f, Leave::Nothing, true);
    f.step(kDt);
    // Makes sure the intro is really there; without it the next check would say nothing about the
    // intro.
    ASSERT_NE(game::CutsceneManager::Instance(f.ctx()), nullptr);
    EXPECT_FALSE(r.controls->activeSelf());

    testing_support::Fixture plain;
    PauseRig without = buildPause(plain);
    // Hidden by hand before the first frame, so that finding the controls active afterwards is the
    // work of the set-up.
    without.controls->setActive(false);
    plain.step(kDt);
    EXPECT_TRUE(without.controls->activeSelf()) << "without an intro the set-up shows the controls";
}

TEST(PauseMenu, ARequiredReferenceLeftUnsetIsNamedAndTheWindowIsSwitchedOff) {
    struct Case {
        Leave unset;
        const char* name;
    };
    // Each case leaves out one reference and wires the rest, so the logged name must be that of
    // the missing one.
    for (Case c : {Case{Leave::Window, "pauseWindow"}, Case{Leave::Resume, "closeButton"}, Case{Leave::MainMenu, "mainMenuButton"},
                   Case{Leave::Overlay, "backgroundOverlay"}}) {
        SCOPED_TRACE(c.name);
        testing_support::Fixture f;
        testing_support::UiDriver ui(f);
        PauseRig r = buildPause(f, c.unset);
        f.step(kDt);
        EXPECT_TRUE(f.hasLog(engine::LogLevel::Error,
                             std::string("[PauseMenuController] ") + c.name + " is not set; the window is switched off."))
            << f.logText();
        EXPECT_FALSE(r.pause->enabled());
        // Switching a component off does not stop direct calls to its methods, so the opening
        // itself has to refuse. Otherwise time would stop under a window that lacks a part it
        // needs.
        r.pause->OpenPauseMenu();
        EXPECT_FALSE(r.pause->IsPaused());
        EXPECT_FLOAT_EQ(f.ctx().timeScale(), 1);
    }
}
