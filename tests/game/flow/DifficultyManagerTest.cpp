// The difficulty holder outlives every scene load, and a scene that brings its own copy keeps the first.
#include <gtest/gtest.h>

#include "engine/scene/Scenes.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/flow/DifficultyManager.h"
#include "game/flow/GameplayStarter.h"
#include "game/killer/ChaseAI.h"
#include "tests/support/Fixture.h"

namespace {

using game::DifficultyLevel;
using game::DifficultyManager;

// The tests register small scenes by name and load them in turn, to show that a difficulty chosen
// in the menu is still there in later scenes and that the starter passes it on to the killers. The
// holder is reached through Instance() of the context. A load happens in the step after load(), so
// each load is followed by a step, and the starter's work needs one more frame.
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
    // Expert differs from the starting value, so a holder that was replaced or reset during a load
    // would show.
    first->SetDifficulty(DifficultyLevel::Expert);

    scenes.load("Gameplay");
    f.step();
    ASSERT_EQ(DifficultyManager::Instance(f.ctx()), first) << "kept across the load";
    // The marker has no protection from the load. That it is gone proves the scene really changed
    // while the holder stayed.
    EXPECT_EQ(f.ctx().find("MenuMarker"), nullptr);

    scenes.load("MainMenu");  // back in the menu: its copy is made again
    f.step();
    EXPECT_EQ(DifficultyManager::Instance(f.ctx()), first);
    EXPECT_EQ(first->GetDifficulty(), DifficultyLevel::Expert);
    EXPECT_EQ(f.ctx().findAll<DifficultyManager>(true).size(), 1u) << "the new copy destroyed its own object";
    // The marker is back, so the menu's builder ran again and did make a second holder; the single
    // one counted above is what remained.
    EXPECT_NE(f.ctx().find("MenuMarker"), nullptr);
}

TEST(DifficultyManager, EveryRunStartsAtEasy) {
    // The first pass leaves Hard behind. The second must see Easy again, so the choice may not
    // live in anything that outlasts its context.
    for (int run = 0; run < 2; ++run) {
        testing_support::Fixture f;
        f.build([](engine::Context& ctx) { ctx.create("Holder")->add<DifficultyManager>(); });
        ASSERT_NE(DifficultyManager::Instance(f.ctx()), nullptr);
        EXPECT_EQ(DifficultyManager::Instance(f.ctx())->GetDifficulty(), DifficultyLevel::Easy);
        DifficultyManager::Instance(f.ctx())->SetDifficulty(DifficultyLevel::Hard);
    }
}

/// A level with two killers, one of them held switched off (as the intro does), and the starter.
void registerLevelWithKillers(testing_support::Fixture& f) {
    f.ctx().system<engine::Scenes>().add("Gameplay", [](engine::Context& ctx) {
        for (const char* name : {"Killer", "SecondKiller"}) {
            engine::Object* killer = ctx.create(name);
            killer->add<engine::NavMeshAgent>();
            game::ChaseAI* ai = killer->add<game::ChaseAI>();
            // Normal is neither the holder's starting value nor the Expert chosen in the test, so
            // the final value tells where it came from.
            ai->currentDifficulty = DifficultyLevel::Normal;  // the scene's own value
            if (std::string(name) == "Killer") ai->setEnabled(false);
        }
        ctx.create("GameplayStarter")->add<game::GameplayStarter>();
    });
}

// Use it with names from the loaded level: find() gives null for an unknown name, and the result
// is used unchecked.
game::ChaseAI* killer(testing_support::Fixture& f, const char* name) { return f.ctx().find(name)->get<game::ChaseAI>(); }

TEST(GameplayStarter, TheMenusChoiceReachesEveryKillerAlsoASwitchedOffOne) {
    testing_support::Fixture f;
    f.ctx().system<engine::Scenes>().add("MainMenu", [](engine::Context& ctx) { ctx.create("MenuHolder")->add<DifficultyManager>(); });
    registerLevelWithKillers(f);
    auto& scenes = f.ctx().system<engine::Scenes>();
    scenes.load("MainMenu");
    f.step();
    DifficultyManager::Instance(f.ctx())->SetDifficulty(DifficultyLevel::Expert);
    scenes.load("Gameplay");
    f.step();  // the load
    f.step();  // the level's first frame
    EXPECT_EQ(killer(f, "Killer")->currentDifficulty, DifficultyLevel::Expert);
    // The new difficulty must reach a switched-off killer without switching it on.
    EXPECT_FALSE(killer(f, "Killer")->enabled());
    EXPECT_EQ(killer(f, "SecondKiller")->currentDifficulty, DifficultyLevel::Expert);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "Difficulty applied: Expert")) << f.logText();
}

TEST(GameplayStarter, WithoutTheMenuTheKillersKeepTheirOwnDifficulty) {
    testing_support::Fixture f;
    registerLevelWithKillers(f);
    f.ctx().system<engine::Scenes>().load("Gameplay");
    // One step for the load and one for the level's first frame, in which the starter looks for
    // the holder.
    f.steps(2);
    EXPECT_EQ(killer(f, "SecondKiller")->currentDifficulty, DifficultyLevel::Normal);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "DifficultyManager not found! Using default difficulty.")) << f.logText();
}

}  // namespace
