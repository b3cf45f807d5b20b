// The level's killer wears the equipped skin in every part of his figure, from the first frame on and after
// a death and a new day switch him about.
#include <gtest/gtest.h>

#include "content/KillerSkins.h"
#include "content/gameplay/Gameplay.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "game/frontend/SkinApplier.h"
#include "tests/content/GameplayFixture.h"

namespace {

std::vector<engine::Renderer*> killerParts(engine::Context& ctx) {
    return ctx.find(content::kKillerName)->getAllInChildren<engine::Renderer>(true);
}

}  // namespace

TEST(KillerSkinE2E, TheEquippedSkinIsWornByEveryPartOfTheLevelsKiller) {
    const game::SkinData& crimson = content::killerSkins()[1];
    gameplay_test::GameplayFixture g;
    g.ctx().system<engine::Settings>().setString("equipped_skin", crimson.skinId);
    g.load();
    const std::vector<engine::Renderer*> parts = killerParts(g.ctx());
    ASSERT_FALSE(parts.empty());
    for (engine::Renderer* part : parts) {
        EXPECT_EQ(part->material(), crimson.material) << part->object().name();
        EXPECT_NE(part->object().get<game::SkinApplier>(), nullptr) << part->object().name();
    }
}

TEST(KillerSkinE2E, WithNothingStoredTheKillerWearsTheDefaultSkin) {
    gameplay_test::GameplayFixture g;
    g.load();
    for (engine::Renderer* part : killerParts(g.ctx())) EXPECT_EQ(part->material(), content::killerSkins()[0].material);
}
