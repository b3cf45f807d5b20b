// A game from the logo into the level, played by touch twice with the same script: the state hashes agree on
// every frame; the second run's touches, recorded and written to a file, played back in a fresh run reach the
// same hash on every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/menu/MenuNames.h"
#include "engine/app/Replay.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace menu = content::menu;
namespace level = content::level;

constexpr uint64_t kSeed = 4242;

testing_support::FixtureOptions seeded() {
    testing_support::FixtureOptions o;
    o.seed = kSeed;
    return o;
}

/// From the logo through the menu into a Normal game, then into the hall and through the living-room door.
void playScript(GameplayFixture& g) {
    auto& scenes = g.ctx().system<engine::Scenes>();
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kMainMenuScene; }, 400, kFrame));
    g.f.runFor(2.6, kFrame);
    g.tap(menu::kTrailerButton);  // answers the prompt: the buttons are still hidden
    engine::CanvasGroup* play = g.control(menu::kPlayButton)->get<engine::CanvasGroup>();
    ASSERT_TRUE(g.f.stepUntil([&] { return play->alpha() >= 1; }, 300, kFrame));
    g.tap(menu::kPlayButton);
    g.f.runFor(1.8, kFrame);
    g.tap(menu::kNormalButton);
    g.tap(menu::kStartButton);
    ASSERT_TRUE(g.f.stepUntil([&] { return scenes.activeScene() == content::kGameplayScene; }, 600, kFrame));
    g.f.steps(30, kFrame);
    g.playThroughOpening();
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-1.2f, level::kGroundFloorY, -3}));
    ASSERT_TRUE(g.walkTo({-4.5f, level::kGroundFloorY, -2}));
}

/// Registers the scenes and asks for the first one, as the executable does.
void startAtTheLogo(GameplayFixture& g) {
    content::registerScenes(g.ctx().system<engine::Scenes>());
    g.ctx().system<engine::Scenes>().load(content::kFirstScene);
}

struct Recorded {
    engine::Replay replay;
    std::vector<uint64_t> hashes;
};

Recorded recordOneRun() {
    GameplayFixture g{0, seeded()};
    Recorded r;
    engine::ReplayRecorder recorder(g.ctx(), content::kFirstScene, false);
    startAtTheLogo(g);
    playScript(g);
    r.replay = recorder.replay();
    for (const engine::ReplayFrame& f : r.replay.frames) r.hashes.push_back(f.hash);
    return r;
}

TEST(ReplayE2E, TheSameTouchesTwiceGiveTheSameStateOnEveryFrameAndARecordingPlaysBackToIt) {
    const Recorded first = recordOneRun();
    ASSERT_FALSE(HasFatalFailure());
    const Recorded second = recordOneRun();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(first.hashes.size(), 1000u) << "a game's worth of frames";
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); ++i) ASSERT_EQ(first.hashes[i], second.hashes[i]) << "frame " << i + 1;
    size_t touches = 0;
    for (const engine::ReplayFrame& f : second.replay.frames) touches += f.events.size();
    EXPECT_GT(touches, 100u);

    // Written to a file, read back, played in a fresh run from the logo.
    const std::string path = (std::filesystem::temp_directory_path() / ("hollowmaw-replay-" + std::to_string(::getpid()) + ".json")).string();
    std::string error;
    ASSERT_TRUE(second.replay.save(path, error)) << error;
    const std::optional<engine::Replay> read = engine::Replay::load(path, error);
    std::filesystem::remove(path);
    ASSERT_TRUE(read) << error;

    const engine::ContextOptions options = engine::ReplayPlayer::makeOptions(*read);
    testing_support::FixtureOptions fixtureOptions;
    fixtureOptions.seed = options.seed;
    fixtureOptions.engineSettings = options.engineSettings;
    GameplayFixture g{0, fixtureOptions};
    engine::ReplayPlayer::applySettings(g.ctx(), *read);
    engine::ReplayPlayer player(g.ctx(), *read);
    startAtTheLogo(g);
    while (!player.done()) g.f.step(0);
    EXPECT_EQ(player.firstMismatch(), std::nullopt);
    EXPECT_EQ(g.ctx().stateHash(), first.hashes.back());
    EXPECT_EQ(g.ctx().system<engine::Scenes>().activeScene(), content::kGameplayScene);
}

}  // namespace
