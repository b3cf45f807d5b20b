// What the killer makes of a hide spot: an entry it saw or did not see (judged with the player already at the
// hide position), the forced exit through the hub's button and the grace after it, as the strike reads them.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/player/InteractionRaycast.h"
#include "tests/game/killer/KillerArena.h"
#include "tests/support/UiBuild.h"

using namespace killer_test;

namespace {

struct Hiding {
    Arena a;
    game::InteractionRaycast* hub = nullptr;
    engine::Button* hideButton = nullptr;
    engine::Object* hidePoint = nullptr;

    /// The arena with the wardrobe telling the killer, and a hub on the player whose Hide/Exit button is the
    /// wardrobe's.
    explicit Hiding(const ArenaOptions& o) {
        a.build(o, [&](engine::Context& ctx, Arena& arena) {
            engine::Canvas* hud = testing_support::makeCanvas(ctx, "HUD");
            hideButton = testing_support::makeButton(&hud->object(), "HideButton", 1700, 300, 200, 200);
            hub = arena.player->add<game::InteractionRaycast>();
            hub->hideButton = engine::Ref<engine::Button>(hideButton);
            arena.wardrobe->hideButton = engine::Ref<engine::Button>(hideButton);
            arena.wardrobe->killerAI = engine::Ref<ChaseAI>(arena.ai);
            hidePoint = arena.wardrobe->hidePosition.get();
        });
        a.step(3);
    }
    /// The Hide press on the wardrobe, as the hub offers it.
    void hide() {
        hub->SetupHideInteraction(a.wardrobe, false);
        hideButton->fireClick();
    }
    bool hiddenFromTheStrike() const { return a.ai->IsPlayerEffectivelyHiddenToOtherSystems(); }
};

}  // namespace

TEST(HidingFromTheKiller, AnEntryCountsAsSeenOnlyWhenTheKillerSeesThePlayerAtTheHidePosition) {
    struct Case {
        const char* story;
        Vec3 killerAt;
        float killerYaw;
        Vec3 playerAt;
        Vec3 hideAt;
        bool seen;
    };
    const Case cases[] = {
        {"in full view", {4, 0, -10}, -90, {-12, 0, -9}, kWardrobe, true},
        {"behind the killer's back", {4, 0, -10}, 90, {-12, 0, -9}, kWardrobe, false},
        // Seen on the way in, but the hide position lies behind the free-standing wall.
        {"seen outside, hidden inside", {2, 0, 0}, -90, {-2, 0, -8}, kBehindFreeWall, false},
        // Out of sight on the way in, but the hide position is in the open in front of him.
        {"unseen outside, in view inside", {2, 0, 0}, -90, kBehindFreeWall, {-2, 0, -8}, true},
    };
    for (const Case& c : cases) {
        ArenaOptions o;
        o.killerAt = c.killerAt;
        o.killerYaw = c.killerYaw;
        o.playerAt = c.playerAt;
        Hiding h(o);
        h.hidePoint->transform().setPosition(c.hideAt);
        h.hide();
        ASSERT_TRUE(h.a.wardrobe->IsPlayerHiding()) << c.story;
        EXPECT_TRUE(h.a.ai->IsPlayerPhysicallyInHideSpot()) << c.story;
        EXPECT_EQ(h.a.ai->KillerKnowsHideSpotLocation(), c.seen) << c.story;
        EXPECT_EQ(h.hiddenFromTheStrike(), !c.seen) << c.story;
        EXPECT_EQ(h.a.ai->chasingHidingSpot, c.seen) << c.story << ": a seen entry is rushed";
    }
}

TEST(HidingFromTheKiller, TheForcedExitLetsThePlayerOutThroughTheHubAndHeStaysHiddenForTheGraceOnly) {
    ArenaOptions o;
    o.killerAt = {4, 0, -10};
    o.killerYaw = 90;  // he does not see the entry
    o.playerAt = {-12, 0, -9};
    Hiding h(o);
    h.hide();
    ASSERT_TRUE(h.hub->IsPlayerHidden());
    h.a.runFor(1);
    ASSERT_TRUE(h.hiddenFromTheStrike());

    h.a.wardrobe->ForceExitBeforeAttack(h.a.player);
    EXPECT_FALSE(h.hub->IsPlayerHidden()) << "the hub's own exit ran";
    EXPECT_FALSE(h.a.wardrobe->IsPlayerHiding());
    EXPECT_FALSE(h.a.ai->IsPlayerPhysicallyInHideSpot()) << "the killer was told";
    EXPECT_EQ(h.a.player->transform().position(), h.a.wardrobe->exitPosition->transform().position());
    EXPECT_TRUE(h.hiddenFromTheStrike()) << "the exit grace";
    h.a.runFor(h.a.ai->hideExitGrace - 0.1);
    EXPECT_TRUE(h.hiddenFromTheStrike());
    h.a.runFor(0.2);
    EXPECT_FALSE(h.hiddenFromTheStrike()) << "the grace is over";
}
