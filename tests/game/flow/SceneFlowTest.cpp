// Moving between scenes: the loading screen's whole pass, the stored target it trusts only for the two scenes
// it may load, and the hand-off every writer uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/SceneFlow.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

// The pointers are plain views of components that belong to the scene built by buildLoadingScreen.
// Once the switch has ended that scene they must not be read, so the checks after a switch look
// objects up by name.
struct LoadingRig {
    game::LoadingManager* loading = nullptr;
    engine::Slider* bar = nullptr;
    engine::Text* text = nullptr;
    engine::Image* panel = nullptr;
    engine::AudioSource* ambient = nullptr;
};

/// Registers the two destinations (each leaves a marker object) and builds the loading screen.
LoadingRig buildLoadingScreen(testing_support::Fixture& f, double loadTime) {
    // Both destinations are registered before the screen is built, so whichever target the manager
    // picks, its load can succeed and its marker object shows which scene really ran.
    auto& scenes = f.ctx().system<engine::Scenes>();
    scenes.add(game::kGameplayScene, [](engine::Context& ctx) { ctx.create("GameplayMarker"); });
    scenes.add(game::kMainMenuScene, [](engine::Context& ctx) { ctx.create("MenuMarker"); });
    // Zero makes the load ready at once, so the screen's own minimum time sets the pace; 6.0 makes
    // the load itself the slowest part.
    scenes.setLoadTime(loadTime);
    LoadingRig r;
    // The lambda fills r by reference, so r is complete only after f.build has run it, just before
    // the return.
    f.build([&](engine::Context& ctx) {
        engine::Canvas* canvas = testing_support::makeCanvas(ctx, "LoadingCanvas");
        r.bar = testing_support::makeImage(&canvas->object(), "Bar", 400, 100, 1100, 40)->object().add<engine::Slider>();
        r.text = ctx.create("Percent", &canvas->object())->add<engine::Text>();
        r.panel = testing_support::makeFullImage(&canvas->object(), "FadePanel");
        // The panel starts see-through and not quite black. An opaque panel after the first frame
        // must therefore be the manager's work, and the 0.1 red shows that only its alpha was
        // changed.
        r.panel->setColour(engine::Colour(0.1f, 0.1f, 0.1f, 0));
        r.ambient = ctx.create("Ambient")->add<engine::AudioSource>();
        r.ambient->setClip(engine::AudioClip::make("wind", 30));
        // With play on create left on, the sound would run without the manager and the checks on
        // its start would prove nothing.
        r.ambient->setPlayOnCreate(false);
        r.loading = ctx.create("LoadingManager")->add<game::LoadingManager>();
        r.loading->progressBar = engine::Ref<engine::Slider>(r.bar);
        r.loading->progressText = engine::Ref<engine::Text>(r.text);
        r.loading->fadePanel = engine::Ref<engine::Image>(r.panel);
        r.loading->ambientSound = engine::Ref<engine::AudioSource>(r.ambient);
    });
    return r;
}

// The name is empty until a registered scene has been switched to; a scene made by f.build does
// not set it.
const std::string& activeScene(testing_support::Fixture& f) { return f.ctx().system<engine::Scenes>().activeScene(); }

// The steps add up from one clock: the first frame and the fade-in end at about 1.05 s, the bar is
// read at about 2.05 s and 3.1 s, and the two later reads aim at fixed times, 5.85 s and 6.1 s.
TEST(LoadingScreen, ReadyLoadStaysForTheMinimumAndSwitchesAfterFillPauseAndFade) {
    testing_support::Fixture f;
    LoadingRig r = buildLoadingScreen(f, 0);

    f.step(kDt);
    EXPECT_GT(r.panel->colour().a, 0.95f) << "opaque from the first drawn frame";
    EXPECT_FLOAT_EQ(r.panel->colour().r, 0.1f) << "the panel keeps its colour";
    EXPECT_FALSE(r.ambient->isPlaying());

    f.runFor(1.0 + 2 * kDt, kDt);
    EXPECT_FALSE(r.panel->object().activeSelf()) << "faded in, the panel is switched off";
    EXPECT_TRUE(r.ambient->isPlaying()) << "ambient sound starts once the screen has faded in";

    // The load is ready at once, but the bar climbs at half its length per second.
    f.runFor(1.0, kDt);
    EXPECT_NEAR(r.bar->value(), 0.5f, 0.03f);
    f.runFor(1.05, kDt);
    EXPECT_FLOAT_EQ(r.bar->value(), 1.0f);
    // The label already says 100% at about 3.1 s, yet the scene must not change before the rest of
    // the minimum, the fill time, the pause and the fade-out are over.
    EXPECT_EQ(r.text->text(), "Loading... 100%");

    // 1 s fade-in + 2.5 s load + 2/3 s fill + 0.8 s pause + 1 s fade-out = 5.97 s.
    f.runFor(5.85 - f.ctx().realTime(), kDt);
    EXPECT_TRUE(r.panel->object().activeSelf()) << "fading to black";
    // The fade-out starts at 1 + 2.5 + 0.67 + 0.8 = 4.97 s, so at 5.85 s it is about 0.88 of the
    // way through; 0.7 leaves room for a few frames of drift.
    EXPECT_GT(r.panel->colour().a, 0.7f);
    EXPECT_EQ(f.ctx().find("GameplayMarker"), nullptr);
    // Aiming at an absolute time keeps the rounding of the earlier runs from piling up. 6.1 s is
    // 0.13 s, about eight frames, after the expected switch.
    f.runFor(6.1 - f.ctx().realTime(), kDt);
    EXPECT_EQ(activeScene(f), game::kGameplayScene);
    EXPECT_NE(f.ctx().find("GameplayMarker"), nullptr);
    EXPECT_EQ(f.ctx().find("LoadingManager"), nullptr) << "the loading scene ends with the switch";
}

TEST(LoadingScreen, SlowLoadFillsFromWhereTheBarStoodWhenTheLoadBecameReady) {
    testing_support::Fixture f;
    LoadingRig r = buildLoadingScreen(f, 6.0);
    f.runFor(1.0 + 3.0, kDt);
    // Raw 0.45 after 3 s of a 6 s load reads as a goal of 0.5; the bar follows it, below the speed limit.
    EXPECT_NEAR(r.bar->value(), 0.5f, 0.03f);
    // This brings the clock to 7 s: 1 s of fade-in and the full 6 s of loading. The bar has kept
    // up with the load, so little of it is left to fill.
    f.runFor(3.0, kDt);
    const float atReady = r.bar->value();
    EXPECT_GT(atReady, 0.9f);
    EXPECT_EQ(activeScene(f), "");
    // Fill, pause and fade-out with 0.2 s to spare. The minimum stay adds nothing here, because
    // the load took longer than it.
    f.runFor(0.7 + 0.8 + 1.0 + 0.2, kDt);
    EXPECT_EQ(activeScene(f), game::kGameplayScene);
}

// 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12 and
// 37.5 up to the even 38. Rounding halves up would show 13 for the first.
TEST(LoadingScreen, ProgressTextRoundsHalvesToEven) {
    struct Case {
        float progress;
        const char* text;
    };
    for (const Case& c : {Case{0, "Loading... 0%"}, Case{0.125f, "Loading... 12%"}, Case{0.375f, "Loading... 38%"},
                          Case{0.5f, "Loading... 50%"}, Case{0.994f, "Loading... 99%"}, Case{1, "Loading... 100%"}})
        EXPECT_EQ(game::LoadingManager::ProgressLabel(c.progress), c.text) << c.progress;
}

TEST(LoadingScreen, MissingPartsStillLoadAndSwitch) {
    testing_support::Fixture f;
    f.ctx().system<engine::Scenes>().add(game::kGameplayScene, [](engine::Context& ctx) { ctx.create("GameplayMarker"); });
    f.ctx().system<engine::Scenes>().setLoadTime(0);
    // None of the four references is set. The same 6.1 s is enough, so the timed steps keep their
    // length without a bar, text, panel or sound.
    f.build([](engine::Context& ctx) { ctx.create("LoadingManager")->add<game::LoadingManager>(); });
    f.runFor(6.1, kDt);
    EXPECT_EQ(activeScene(f), game::kGameplayScene);
}

TEST(StoredTarget, OnlyTheMenuAndTheLevelAreLoaded) {
    struct Case {
        const char* name;
        // An empty optional means that no string is written, which differs from the stored empty
        // string: the first is silent, the second warns.
        std::optional<std::string> stored;
        bool asFloat;
        const char* loaded;
        bool warns;
    };
    const Case cases[] = {
        {"absent", std::nullopt, false, "Gameplay", false},
        {"level", "Gameplay", false, "Gameplay", false},
        {"menu left by the pause window", "MainMenu", false, "MainMenu", false},
        {"the loading scene itself", "LoadingScene", false, "Gameplay", true},
        {"an edited name", "Level99", false, "Gameplay", true},
        {"wrong case", "mainmenu", false, "Gameplay", true},
        {"empty", "", false, "Gameplay", true},
        {"stored as a number", std::nullopt, true, "Gameplay", true},
    };
    // Each case gets its own fixture, so no warning or stored value from an earlier case can reach
    // the next one.
    for (const Case& c : cases) {
        testing_support::Fixture f;
        auto& settings = f.ctx().system<engine::Settings>();
        if (c.stored) settings.setString(game::kTargetSceneKey, *c.stored);
        if (c.asFloat) settings.setFloat(game::kTargetSceneKey, 3);
        EXPECT_EQ(game::StoredTargetScene(f.ctx()), c.loaded) << c.name;
        EXPECT_EQ(f.log().count(engine::LogLevel::Warning) > 0, c.warns) << c.name;
        // The dash is the fallback for a missing string. The number case expects it too, since a
        // value stored as a float does not read back as a string.
        EXPECT_EQ(settings.getString(game::kTargetSceneKey, "-"), c.stored.value_or("-")) << "read only: " << c.name;
    }
}

TEST(StoredTarget, BadTargetStillHandsOverToTheLevel) {
    testing_support::Fixture f;
    f.ctx().system<engine::Settings>().setString(game::kTargetSceneKey, "LoadingScene");
    LoadingRig r = buildLoadingScreen(f, 0);
    // The target is still empty after the build and is chosen during the first step, so the
    // setting has to be stored before that step.
    EXPECT_EQ(r.loading->sceneToLoad(), "");
    f.step(kDt);
    EXPECT_EQ(r.loading->sceneToLoad(), game::kGameplayScene);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning,
                         "[LoadingManager] TargetScene \"LoadingScene\" is not a scene to load; loading Gameplay."))
        << f.logText();
    f.runFor(6.1, kDt);
    EXPECT_EQ(activeScene(f), game::kGameplayScene);
}

TEST(HandOff, WritesSavesAndLoadsTheLoadingSceneWithTimeAndSoundRunning) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "handoff-settings";
    // A settings file left by an earlier run could satisfy the last check by itself, so the
    // directory is cleared first.
    std::filesystem::remove_all(dir);
    testing_support::FixtureOptions options;
    options.settingsDirectory = dir.string();
    testing_support::Fixture f(options);
    f.ctx().system<engine::Scenes>().add(game::kLoadingScene, [](engine::Context& ctx) { ctx.create("LoadingMarker"); });
    f.build([](engine::Context& ctx) { ctx.create("Level"); });
    f.ctx().setTimeScale(0);  // a pause window or hint panel was open
    f.ctx().system<engine::Audio>().setPaused(true);

    game::LoadThroughLoadingScene(f.ctx(), game::kMainMenuScene);
    EXPECT_EQ(f.ctx().system<engine::Settings>().getString(game::kTargetSceneKey), "MainMenu");
    EXPECT_NE(f.ctx().find("Level"), nullptr) << "the load waits for the end of the frame";
    f.step(kDt);
    EXPECT_EQ(activeScene(f), game::kLoadingScene);
    EXPECT_EQ(f.ctx().find("Level"), nullptr);
    EXPECT_FLOAT_EQ(f.ctx().timeScale(), 1);
    EXPECT_FALSE(f.ctx().system<engine::Audio>().paused());

    // The first fixture is still alive here, so the value can only have reached the directory
    // through the hand-off and not through a save at shutdown.
    testing_support::Fixture nextRun(options);
    EXPECT_EQ(nextRun.ctx().system<engine::Settings>().getString(game::kTargetSceneKey), "MainMenu") << "saved at once";
}

}  // namespace
