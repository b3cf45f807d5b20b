// The run of a game in the level, driven only by taps, the stick and frames: the loading screen hands over to
// the level with the chosen difficulty, the intro plays on the level's load and its skip puts everything back,
// and day 1 opens with its title at frozen time and the player's spawn.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/DaySystem.h"
#include "game/flow/DifficultyManager.h"
#include "game/flow/SceneFlow.h"
#include "game/killer/ChaseAI.h"
#include "game/player/CameraLookMobile.h"
#include "tests/content/GameplayFixture.h"

namespace {

using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace controls = content::controls;

engine::Canvas* canvasNamed(GameplayFixture& g, const char* name) {
    engine::Object* o = g.control(name);
    return o ? o->get<engine::Canvas>() : nullptr;
}

bool shown(engine::Canvas* c) { return c && c->shown(); }

}  // namespace

TEST(FlowE2E, TheLoadingScreenHandsOverToTheLevelWithTheChosenDifficulty) {
    GameplayFixture g;
    auto& scenes = g.ctx().system<engine::Scenes>();
    content::registerScenes(scenes);
    // The menu: its difficulty holder with Expert chosen, and its Play writing the target.
    scenes.load(content::kMainMenuScene);
    g.f.step(kFrame);
    ASSERT_NE(game::DifficultyManager::Instance(g.ctx()), nullptr);
    game::DifficultyManager::Instance(g.ctx())->SetDifficulty(game::DifficultyLevel::Expert);
    game::LoadThroughLoadingScene(g.ctx(), game::kGameplayScene);
    g.f.step(kFrame);
    ASSERT_EQ(scenes.activeScene(), content::kLoadingScene);
    EXPECT_EQ(g.ctx().find("ProgressText")->get<engine::Text>()->text(), "Loading... 0%");

    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kGameplayScene; }, 600, kFrame));
    EXPECT_GT(g.ctx().realTime(), 1 + 2.5 + 0.66 + 0.8 + 1);
    g.f.step(kFrame);  // the level's first frame
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, "Difficulty applied: Expert")) << g.f.logText();
    ASSERT_FALSE(g.ctx().findAll<game::ChaseAI>().empty()) << "the level holds the killer";
    for (game::ChaseAI* killer : g.ctx().findAll<game::ChaseAI>())
        EXPECT_EQ(killer->currentDifficulty, game::DifficultyLevel::Expert) << killer->object().name();
}

TEST(FlowE2E, TheIntroPlaysOnLoadAndItsSkipRestoresEverythingThenDayOneOpens) {
    GameplayFixture g;
    g.loadLevel();
    // The intro holds the game back: the player's view, look and controls are off, the intro's camera shows.
    engine::Camera* playerCamera = g.camera().get<engine::Camera>();
    game::CameraLookMobile* look = g.player().get<game::CameraLookMobile>();
    engine::Canvas* mainControls = canvasNamed(g, controls::kMainControlsCanvas);
    engine::Canvas* hud = canvasNamed(g, controls::kHudCanvas);
    EXPECT_FALSE(playerCamera->enabled());
    EXPECT_FALSE(look->enabled());
    EXPECT_FALSE(shown(mainControls));
    EXPECT_FALSE(shown(hud));
    EXPECT_EQ(g.ctx().system<engine::Audio>().activeListener()->object().name(), "CutsceneAudioListener");
    engine::Object* skip = g.control(GameplayFixture::kSkipButton);
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->activeInHierarchy()) << "not before 2 s after the fade";

    // Drags and the stick do nothing meanwhile.
    const engine::Vec3 before = g.feet();
    g.stick({0, 1});
    g.f.steps(60, kFrame);
    g.stick({0, 0});
    EXPECT_LT(engine::Vec3::distance(g.feet(), before), 0.05f);

    ASSERT_TRUE(g.f.stepUntil([&] { return skip->activeInHierarchy(); }, 600, kFrame));
    EXPECT_NEAR(g.ctx().realTime(), 3.6, 0.6);
    g.f.steps(20, kFrame);
    g.tap(GameplayFixture::kSkipButton);
    engine::Object* dayBlack = g.control("DayBlack");
    ASSERT_TRUE(g.f.stepUntil([&] { return playerCamera->enabled(); }, 600, kFrame));
    // Restored in one step: cameras (only the player's on), listener, look, controls.
    for (engine::Camera* camera : g.ctx().findAll<engine::Camera>(true))
        EXPECT_EQ(camera->enabled(), camera == playerCamera) << camera->object().name();
    EXPECT_EQ(g.ctx().system<engine::Audio>().activeListener(), g.camera().get<engine::AudioListener>());
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(skip->activeInHierarchy());
    // The view is level across: its right runs along the ground, whatever its pitch and heading.
    auto roll = [&] { return g.camera().transform().right().y; };
    EXPECT_NEAR(roll(), 0, 1e-3) << "the first frame after the intro";

    // Day 1: the day system covers the screen at once, freezes time and shows its title.
    g.f.step(kFrame);
    ASSERT_NE(dayBlack, nullptr);
    EXPECT_TRUE(dayBlack->activeInHierarchy());
    EXPECT_FLOAT_EQ(g.ctx().timeScale(), 0);
    EXPECT_FALSE(shown(mainControls)) << "hidden for the title";
    engine::Object* titleObject = g.control("DayText1");
    ASSERT_TRUE(g.f.stepUntil([&] { return titleObject->activeInHierarchy(); }, 600, kFrame));
    engine::Text* title = titleObject->get<engine::Text>();
    EXPECT_EQ(title->text(), "Day 1");

    // The spawn: time runs again, the player's machine plays it with look locked; then control comes back.
    engine::Animator* machine = g.player().get<engine::Animator>();
    ASSERT_TRUE(g.f.stepUntil([&] { return g.ctx().timeScale() == 1; }, 1200, kFrame));
    g.f.step(kFrame);
    EXPECT_TRUE(machine->isInState("Player_Spawn"));
    EXPECT_TRUE(look->lockCameraInput);
    EXPECT_FALSE(shown(mainControls));
    ASSERT_TRUE(g.f.stepUntil([&] { return shown(mainControls) && !look->lockCameraInput; }, 600, kFrame));
    EXPECT_FALSE(machine->enabled());
    EXPECT_NEAR(g.camera().transform().localPosition().y, controls::kEyeHeight, 0.05) << "the spawn ends at the eye (the idle bob sways it)";
    EXPECT_TRUE(shown(hud));
    EXPECT_NEAR(roll(), 0, 1e-3) << "when play begins";
    // Standing idle, the view sways out from level: no snap sideways in the first frames.
    float was = roll();
    for (int i = 0; i < 10; ++i) {
        g.f.step(kFrame);
        EXPECT_LT(std::fabs(roll() - was), 0.01f) << "frame " << i + 1 << " of play";
        was = roll();
    }

    // The player walks by the stick.
    const engine::Vec3 start = g.feet();
    g.stick({0, 1});
    g.f.steps(60, kFrame);
    g.stick({0, 0});
    EXPECT_GT(engine::Vec3::distance(g.feet(), start), 0.8f);
}

TEST(FlowE2E, EveryLoadOfTheLevelPlaysTheIntroAfresh) {
    GameplayFixture g;
    g.load();
    const game::CutsceneManager* first = game::CutsceneManager::Instance(g.ctx());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsCutsceneCompleted());
    g.ctx().system<engine::Scenes>().load(content::kGameplayScene);
    g.f.step(kFrame);
    g.f.step(kFrame);
    const game::CutsceneManager* second = game::CutsceneManager::Instance(g.ctx());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsCutscenePlaying());
    EXPECT_FALSE(second->IsCutsceneCompleted());
    EXPECT_FALSE(g.camera().get<engine::Camera>()->enabled());
    EXPECT_EQ(g.ctx().findFirst<game::DaySystem>()->currentDay, 1);
}
