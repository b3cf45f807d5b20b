// The difficulty holder outlives every scene load, and a scene that brings its own copy keeps the first.
#include <gtest/gtest.h>

#include "engine/scene/Scenes.h"
#include "game/flow/DifficultyManager.h"
#include "tests/support/Fixture.h"

namespace {

using game::DifficultyLevel;
using game::DifficultyManager;

void registerMenuWithHolder(testing_support::Fixture& f) {
    f.ctx().system<engine::Scenes>().add("MainMenu", [](engine::Context& ctx) {
        ctx.create("MenuHolder")->add<DifficultyManager>();
        ctx.create("MenuMarker");
    });
    f.ctx().system<engine::Scenes>().add("Gameplay", [](engine::Context& ctx) { ctx.create("LevelMarker"); });
}

TEST(DifficultyManager, StartsEasyAndKeepsTheChoiceAcrossLoadsWhileLaterCopiesDestroyThemselves) {
    testing_support::Fixture f;
    registerMenuWithHolder(f);
    auto& scenes = f.ctx().system<engine::Scenes>();
    EXPECT_EQ(DifficultyManager::Instance(f.ctx()), nullptr);
    scenes.load("MainMenu");
    f.step();
    DifficultyManager* first = DifficultyManager::Instance(f.ctx());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDifficulty(), DifficultyLevel::Easy);
    first->SetDifficulty(DifficultyLevel::Expert);

    scenes.load("Gameplay");
    f.step();
    ASSERT_EQ(DifficultyManager::Instance(f.ctx()), first) << "kept across the load";
    EXPECT_EQ(f.ctx().find("MenuMarker"), nullptr);

    scenes.load("MainMenu");  // back in the menu: its copy is made again
    f.step();
    EXPECT_EQ(DifficultyManager::Instance(f.ctx()), first);
    EXPECT_EQ(first->GetDifficulty(), DifficultyLevel::Expert);
    EXPECT_EQ(f.ctx().findAll<DifficultyManager>(true).size(), 1u) << "the new copy destroyed its own object";
    EXPECT_NE(f.ctx().find("MenuMarker"), nullptr);
}

TEST(DifficultyManager, EveryRunStartsAtEasy) {
    for (int run = 0; run < 2; ++run) {
        testing_support::Fixture f;
        f.build([](engine::Context& ctx) { ctx.create("Holder")->add<DifficultyManager>(); });
        ASSERT_NE(DifficultyManager::Instance(f.ctx()), nullptr);
        EXPECT_EQ(DifficultyManager::Instance(f.ctx())->GetDifficulty(), DifficultyLevel::Easy);
        DifficultyManager::Instance(f.ctx())->SetDifficulty(DifficultyLevel::Hard);
    }
}

}  // namespace
