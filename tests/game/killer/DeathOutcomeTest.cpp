// The death outcome: a death before the last day respawns player and killer and starts the next day's
// title; a death on the last day plays the death ending instead (or, without one, halts the game); without
// a day system deaths never end the game. What the player has collected outlives every death.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/DaySystem.h"
#include "game/world/InteractableItem.h"
#include "tests/game/killer/StrikeScene.h"

using namespace strike_test;
using engine::Vec3;

namespace {

struct Days {
    game::DaySystem* days = nullptr;
    game::CutsceneDeathEnding* ending = nullptr;
    engine::Object* item = nullptr;
};

/// A day system (with its title sequence), the death ending, and an item the player has picked up.
KillerScene buildDays(testing_support::Fixture& f, Days& d, bool withEnding = true) {
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        d.days = ctx.create("DaySystem")->add<game::DaySystem>();
        d.days->player = k.s.player->ref();
        if (withEnding) {
            d.ending = ctx.create("DeathEnding")->add<game::CutsceneDeathEnding>();
            d.ending->playerObject = k.s.player->ref();
            d.ending->killerObject = k.killer->ref();
        }
        d.item = hub_test::box(ctx, "Axe", "Pickable", hub_test::kInteractLayer, hub_test::ahead(1.0f), {0.2f, 0.2f, 0.2f});
        d.item->add<engine::RigidBody>();
        d.item->add<game::InteractableItem>();
    });
    EXPECT_TRUE(f.stepUntil([&] { return !d.days->IsTransitioning(); }, 3000, kFrame)) << "day 1's title";
    return k;
}

/// Dies in the pit with the item in hand; true once the death is over.
bool dieInThePit(testing_support::Fixture& f, KillerScene& k, Days& d) {
    k.s.hub->PickUpObject();
    EXPECT_EQ(k.s.hub->GetHeldObject(), d.item);
    k.s.player->transform().setPosition({3, 0, 3});
    k.strike->TriggerPitDeath();
    return f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame);
}

}  // namespace

TEST(DeathOutcome, EachDeathCostsADayAndTheLastDaysDeathPlaysTheEnding) {
    for (int day = 1; day <= 5; ++day) {
        testing_support::Fixture f;
        Days d;
        KillerScene k = buildDays(f, d);
        d.days->currentDay = day;
        ASSERT_TRUE(dieInThePit(f, k, d)) << "day " << day;
        EXPECT_TRUE(d.item->get<game::InteractableItem>()->isCollected) << "day " << day;
        if (day < 5) {
            EXPECT_EQ(d.days->currentDay, day + 1);
            EXPECT_TRUE(d.days->IsTransitioning()) << "the next day's title runs";
            EXPECT_EQ(k.s.player->transform().position(), Vec3::zero()) << "day " << day;
            EXPECT_EQ(d.ending->SelectedSet(), 0);
        } else {
            EXPECT_EQ(d.days->currentDay, 5);
            EXPECT_NE(d.ending->SelectedSet(), 0) << "the death ending plays";
            EXPECT_FALSE(k.s.player->activeSelf());
            EXPECT_EQ(k.s.player->transform().position(), Vec3(3, 0, 3)) << "no respawn";
            EXPECT_FALSE(k.strike->IsAttacking());
        }
    }
}

TEST(DeathOutcome, ALastDayDeathWithoutTheEndingHaltsTheGame) {
    testing_support::Fixture f;
    Days d;
    KillerScene k = buildDays(f, d, false);
    d.days->currentDay = 5;
    ASSERT_TRUE(dieInThePit(f, k, d));
    EXPECT_EQ(f.ctx().timeScale(), 0);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error,
                         "[KillerAttackSystem] No CutsceneDeathEnding in the scene: the game stops on the last day"));
    EXPECT_EQ(k.s.player->transform().position(), Vec3(3, 0, 3));
}

TEST(DeathOutcome, WithoutADaySystemDeathsNeverEndTheGame) {
    testing_support::Fixture f;
    KillerScene k = buildKillerScene(f);
    for (int death = 0; death < 6; ++death) {
        k.s.player->transform().setPosition({3, 0, 3});
        k.strike->TriggerGuillotineDeath();
        ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame)) << death;
        EXPECT_EQ(k.s.player->transform().position(), Vec3::zero()) << death;
        EXPECT_EQ(f.ctx().timeScale(), 1);
    }
}
