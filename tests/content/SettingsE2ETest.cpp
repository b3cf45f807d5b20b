// The front end's settings and skins end to end, driven by taps, keys and frames only: the options chosen in
// the menu hold in the game and are reset at the next menu, the sensitivity chosen reaches the look and
// survives a restart, the pause window's slider changes the look at once, and a skin equipped in the skin
// room is worn by the level's killer.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/KillerSkins.h"
#include "content/Scenes.h"
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/PauseWindow.h"
#include "content/menu/MenuNames.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Rendering.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/CameraTransitionManager.h"
#include "game/frontend/MenuMusic.h"
#include "game/frontend/PressAnyKeyPrompt.h"
#include "game/player/CameraLookMobile.h"
#include "tests/content/GameplayFixture.h"

namespace {

using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace menu = content::menu;
namespace pause = content::pause;

constexpr int kFinger = 7;

/// From the first scene to the menu with its buttons shown.
void enterMenu(GameplayFixture& g) {
    auto& scenes = g.ctx().system<engine::Scenes>();
    content::registerScenes(scenes);
    scenes.load(content::kFirstScene);
    g.f.step(kFrame);
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kMainMenuScene; }, 400, kFrame));
    g.f.runFor(2.6, kFrame);
    g.tap(menu::kTrailerButton);  // answers the prompt: the hidden buttons let the touch through
    engine::CanvasGroup* play = g.control(menu::kPlayButton)->get<engine::CanvasGroup>();
    ASSERT_TRUE(g.f.stepUntil([&] { return play->alpha() >= 1 && play->interactable(); }, 400, kFrame));
    g.f.runFor(1.5, kFrame);
}

/// A finger put down on the slider where the value lies, then lifted.
void setSlider(GameplayFixture& g, const char* name, float value) {
    auto* slider = g.control(name)->get<engine::Slider>();
    auto& in = g.ctx().system<engine::Input>();
    in.beginTouch(kFinger, slider->pixelForValue(value));
    g.f.step(kFrame);
    in.endTouch(kFinger);
    g.f.step(kFrame);
}

void startGame(GameplayFixture& g) {
    auto& scenes = g.ctx().system<engine::Scenes>();
    g.tap(menu::kPlayButton);
    g.f.runFor(1.8, kFrame);
    g.tap(menu::kStartButton);
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kGameplayScene; }, 600, kFrame));
    g.f.steps(30, kFrame);
    g.playThroughOpening();
}

game::CameraLookMobile& look(GameplayFixture& g) { return *g.ctx().findFirst<game::CameraLookMobile>(true); }

}  // namespace

TEST(SettingsE2E, OptionsHoldInTheGameAreResetAtTheNextMenuAndTheSensitivitySurvivesARestart) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hollowmaw_settings_e2e";
    std::filesystem::remove_all(dir);
    testing_support::FixtureOptions options;
    options.settingsDirectory = dir.string();
    {
        GameplayFixture g(0, options);
        auto& rendering = g.ctx().system<engine::Rendering>();
        auto& audio = g.ctx().system<engine::Audio>();
        enterMenu(g);
        EXPECT_EQ(rendering.vSyncCount(), 0) << "the run's frame pacing";
        EXPECT_EQ(rendering.targetFrameRate(), 60);
        auto* music = g.ctx().findFirst<game::MenuMusic>();
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->Source()->clipPlaying());

        g.tap(menu::kOptionsButton);
        g.f.runFor(1.8, kFrame);
        // It opens on the controls tab, its button yellow and the others white.
        EXPECT_TRUE(g.control(menu::kOptionsSensitivity)->activeInHierarchy());
        EXPECT_FALSE(g.control(menu::kHighQualityToggle)->activeInHierarchy());
        const engine::Colour yellow{1, 235.0f / 255, 4.0f / 255, 1};
        EXPECT_EQ(g.control(menu::kControlsTab)->get<engine::Image>()->colour(), yellow);
        EXPECT_EQ(g.control(menu::kAudioTab)->get<engine::Image>()->colour(), engine::Colour(1, 1, 1, 1));
        setSlider(g, menu::kOptionsSensitivity, 1.2345f);
        EXPECT_FLOAT_EQ(g.ctx().system<engine::Settings>().getFloat("CameraSensitivity"), 1.23f);

        // Graphics: low quality; a tap on the toggle that is on leaves it on.
        g.tap(menu::kGraphicsTab);
        ASSERT_TRUE(g.control(menu::kLowQualityToggle)->activeInHierarchy());
        EXPECT_TRUE(g.control(menu::kHighQualityToggle)->get<engine::Toggle>()->isOn());
        g.tap(menu::kLowQualityToggle);
        EXPECT_EQ(rendering.qualityLevel(), 2);
        g.tap(menu::kLowQualityToggle);
        EXPECT_EQ(rendering.qualityLevel(), 2);
        EXPECT_TRUE(g.control(menu::kLowQualityToggle)->get<engine::Toggle>()->isOn());
        EXPECT_FALSE(g.control(menu::kHighQualityToggle)->get<engine::Toggle>()->isOn());
        EXPECT_FALSE(g.control(menu::kMediumQualityToggle)->get<engine::Toggle>()->isOn());

        // Audio: the music off, the volume down.
        g.tap(menu::kAudioTab);
        EXPECT_TRUE(g.control(menu::kMusicToggle)->get<engine::Toggle>()->isOn());
        g.tap(menu::kMusicToggle);
        EXPECT_FALSE(music->musicEnabled);
        g.f.runFor(1.2, kFrame);
        EXPECT_FALSE(music->Source()->clipPlaying());
        setSlider(g, menu::kVolumeSlider, 0.3f);
        EXPECT_NEAR(audio.masterVolume(), 0.3f, 0.01f);
        g.tap(menu::kCloseOptionsButton);
        g.f.runFor(2, kFrame);

        startGame(g);
        EXPECT_EQ(rendering.qualityLevel(), 2) << "held in the game";
        EXPECT_NEAR(audio.masterVolume(), 0.3f, 0.01f);
        EXPECT_FLOAT_EQ(look(g).currentLookSensitivity(), 1.23f) << "the look reads what the slider stored";

        // The pause window's slider changes the look at once.
        g.tap(pause::kPauseButton);
        g.f.runFor(0.4, kFrame);
        ASSERT_TRUE(g.control(pause::kSensitivitySlider)->activeInHierarchy());
        EXPECT_EQ(g.control(pause::kSensitivitySlider)->findChild(std::string(pause::kSensitivitySlider) + "Value")->get<engine::Text>()->text(),
                  "1.23");
        setSlider(g, pause::kSensitivitySlider, 0.5f);
        EXPECT_NEAR(look(g).currentLookSensitivity(), 0.5f, 0.011f);
        const float chosen = look(g).currentLookSensitivity();

        // Back at the menu quality and volume are reset.
        g.tap(pause::kMainMenuButton);
        auto& scenes = g.ctx().system<engine::Scenes>();
        ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kMainMenuScene; }, 600, kFrame));
        g.f.steps(3, kFrame);
        EXPECT_EQ(rendering.qualityLevel(), 0);
        EXPECT_FLOAT_EQ(audio.masterVolume(), 1);
        EXPECT_TRUE(g.ctx().findFirst<game::MenuMusic>()->musicEnabled) << "the music choice lasts as long as the menu";
        EXPECT_FLOAT_EQ(g.ctx().system<engine::Settings>().getFloat("CameraSensitivity"), chosen);
    }
    // A restart: the next game's look starts from the stored sensitivity.
    GameplayFixture g(0, options);
    const float stored = g.ctx().system<engine::Settings>().getFloat("CameraSensitivity");
    EXPECT_NEAR(stored, 0.5f, 0.011f);
    g.load();
    EXPECT_FLOAT_EQ(look(g).currentLookSensitivity(), stored);
    std::filesystem::remove_all(dir);
}

TEST(SettingsE2E, ASkinEquippedInTheSkinRoomIsWornByTheLevelsKiller) {
    GameplayFixture g;
    enterMenu(g);
    auto* move = game::CameraTransitionManager::Instance(g.ctx());
    ASSERT_NE(move, nullptr);
    engine::Object* camera = g.ctx().findWithTag("MainCamera");
    g.tap(menu::kSkinsButton);
    g.f.runFor(1.8, kFrame);
    ASSERT_TRUE(move->IsInSkinRoom());
    EXPECT_GT(camera->transform().position().x, 25) << "the camera stands in the skin room";
    EXPECT_FALSE(g.control(menu::kPlayButton)->activeInHierarchy());
    engine::Text* name = g.control(menu::kSkinName)->get<engine::Text>();
    EXPECT_EQ(name->text(), content::killerSkins()[0].displayName);
    EXPECT_TRUE(g.control(menu::kSkinEquipped)->activeInHierarchy());
    EXPECT_FALSE(g.control(menu::kEquipSkinButton)->activeInHierarchy());

    g.tap(menu::kNextSkinButton);
    g.tap(menu::kNextSkinButton);
    const game::SkinData& third = content::killerSkins()[2];
    EXPECT_EQ(name->text(), third.displayName);
    EXPECT_EQ(g.control(menu::kSkinPreview)->get<engine::Renderer>()->material(), third.material);
    ASSERT_TRUE(g.control(menu::kEquipSkinButton)->activeInHierarchy());
    g.tap(menu::kEquipSkinButton);
    EXPECT_EQ(g.ctx().system<engine::Settings>().getString("equipped_skin"), third.skinId);
    EXPECT_TRUE(g.control(menu::kSkinEquipped)->activeInHierarchy());
    g.tap(menu::kSkinRoomBackButton);
    g.f.runFor(1.8, kFrame);
    ASSERT_FALSE(move->IsInSkinRoom());
    EXPECT_TRUE(g.control(menu::kPlayButton)->activeInHierarchy());

    startGame(g);
    const std::vector<engine::Renderer*> parts = g.ctx().find(content::kKillerName)->getAllInChildren<engine::Renderer>(true);
    ASSERT_FALSE(parts.empty());
    for (engine::Renderer* part : parts) EXPECT_EQ(part->material(), third.material) << part->object().name();
}
