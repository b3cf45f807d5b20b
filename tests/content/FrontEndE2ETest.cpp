// The front end end to end, driven only by touches, keys and frames: the application starts at the logo, the
// menu answers its prompt and reveals its buttons, the difficulty window starts a game through the loading
// scene with that difficulty in the killer, and in the level the pause window stops the game, resumes it and
// returns to the main menu, which then shows its buttons without the prompt.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/gameplay/PauseWindow.h"
#include "content/menu/MenuNames.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frontend/PlayButton.h"
#include "game/frontend/PressAnyKeyPrompt.h"
#include "game/killer/ChaseAI.h"
#include "tests/content/GameplayFixture.h"

namespace {

using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace menu = content::menu;
namespace pause = content::pause;
namespace controls = content::controls;

void pressKey(GameplayFixture& g, engine::Key key) {
    auto& in = g.ctx().system<engine::Input>();
    in.keyDown(key);
    g.f.step(kFrame);
    in.keyUp(key);
    g.f.step(kFrame);
}

bool controlsShown(GameplayFixture& g) {
    engine::Object* hud = g.control(controls::kHudCanvas);
    return hud && hud->activeInHierarchy() && hud->get<engine::Canvas>()->shown();
}

}  // namespace

TEST(FrontEndE2E, FromTheLogoThroughTheMenuIntoAHardGameThenPauseResumeAndBackToTheMenu) {
    GameplayFixture g;
    auto& scenes = g.ctx().system<engine::Scenes>();
    auto& audio = g.ctx().system<engine::Audio>();
    g.ctx().system<engine::Input>().setKeyboardPresent(true);
    content::registerScenes(scenes);
    scenes.load(content::kFirstScene);
    g.f.step(kFrame);
    ASSERT_EQ(scenes.activeScene(), content::kLogoScene);

    // The logo's clip, then the menu, its prompt, and a tap that answers it.
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kMainMenuScene; }, 400, kFrame));
    engine::Object* prompt = g.control(menu::kPrompt);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->activeSelf());
    g.f.runFor(2.6, kFrame);
    g.tap(menu::kTrailerButton);  // anywhere: the buttons are hidden and let the touch through
    EXPECT_TRUE(game::PressAnyKeyPrompt::HasSeenPrompt(g.ctx()));
    engine::CanvasGroup* play = g.control(menu::kPlayButton)->get<engine::CanvasGroup>();
    ASSERT_TRUE(g.f.stepUntil([&] { return play->alpha() >= 1; }, 300, kFrame));

    // Play opens the difficulty window; Hard, then Start.
    g.tap(menu::kPlayButton);
    g.f.runFor(1.8, kFrame);
    ASSERT_TRUE(g.control(menu::kDifficultyWindow)->activeInHierarchy());
    g.tap(menu::kHardButton);
    g.tap(menu::kStartButton);
    ASSERT_EQ(scenes.activeScene(), content::kLoadingScene);
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kGameplayScene; }, 600, kFrame));
    g.f.step(kFrame);
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "Difficulty applied: Hard")) << g.f.logText();
    ASSERT_FALSE(g.ctx().findAll<game::ChaseAI>().empty());
    for (game::ChaseAI* killer : g.ctx().findAll<game::ChaseAI>()) EXPECT_EQ(killer->currentDifficulty, game::DifficultyLevel::Hard);

    // In the level: the pause button stops the game and hides the controls; the stick moves nothing.
    g.f.steps(30, kFrame);
    g.playThroughOpening();
    ASSERT_TRUE(controlsShown(g));
    g.tap(pause::kPauseButton);
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 0);
    EXPECT_TRUE(audio.paused());
    EXPECT_FALSE(controlsShown(g));
    EXPECT_TRUE(g.control(pause::kPauseWindow)->activeInHierarchy());
    const engine::Vec3 before = g.feet();
    g.f.runFor(0.4, kFrame);
    EXPECT_LT((g.feet() - before).length(), 1e-4f) << "nothing moves while paused";

    // Resume puts the game back.
    g.tap(pause::kResumeButton);
    g.f.runFor(0.4, kFrame);
    EXPECT_FALSE(g.control(pause::kPauseWindow)->activeInHierarchy());
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 1);
    EXPECT_FALSE(audio.paused());
    EXPECT_TRUE(controlsShown(g));

    // Escape opens it again; Main menu leaves through the loading scene.
    pressKey(g, engine::Key::Escape);
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 0);
    g.f.runFor(0.4, kFrame);
    g.tap(pause::kMainMenuButton);
    EXPECT_EQ(scenes.activeScene(), content::kLoadingScene);
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 1);
    EXPECT_FALSE(audio.paused());
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kMainMenuScene; }, 600, kFrame));
    g.f.steps(3, kFrame);
    EXPECT_FALSE(g.control(menu::kPrompt)->activeSelf()) << "the prompt shows once per run";
    engine::CanvasGroup* playAgain = g.control(menu::kPlayButton)->get<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(playAgain->alpha(), 1);
    EXPECT_TRUE(playAgain->interactable());
}

TEST(FrontEndE2E, APauseDuringTheIntroLeavesItsControlsHiddenAndTheIntroRunsOn) {
    GameplayFixture g;
    g.ctx().system<engine::Input>().setKeyboardPresent(true);
    g.loadLevel();
    ASSERT_FALSE(controlsShown(g)) << "the intro hides the controls";
    pressKey(g, engine::Key::Escape);
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 0);
    g.f.runFor(0.4, kFrame);
    g.tap(pause::kResumeButton);
    g.f.runFor(0.4, kFrame);
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 1);
    EXPECT_FALSE(controlsShown(g)) << "still the intro's";
    g.playThroughOpening();
    EXPECT_TRUE(controlsShown(g));
}
