// Hide spots beyond placing the player: the forced exit before a strike, the point the killer rushes, the
// reset for a new day and the ambient zones after leaving.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "game/killer/HideSpot.h"
#include "game/player/PlayerMovement.h"
#include "game/world/AudioZoneTrigger.h"
#include "tests/game/HubScene.h"
#include "tests/game/TriggerWalker.h"

using namespace hub_test;
using engine::Vec3;

namespace {

// The spot's origin is off the floor on purpose: its height of 0.5 differs from the hide
// position's 0, so a test can tell which of the two a result was built from.
constexpr Vec3 kSpot{0, 0.5f, 2};
constexpr Vec3 kInside{0, 0, 4};
// About 7.2 m from kInside, so the two ambient zones cannot overlap and the player stands in one
// at most.
constexpr Vec3 kOutside{6, 0, 0};

struct Wardrobe {
    HubScene s;
    game::HideSpot* spot = nullptr;
    game::PlayerMovement* movement = nullptr;
    engine::Object* inside = nullptr;
    engine::AudioSource* closet = nullptr;  // heard around the hide position
    engine::AudioSource* landing = nullptr;  // heard around the exit position

    // Compares five separate states with the same flag. A half-finished exit therefore fails for
    // both true and false, and hiddenEverywhere(false) is stricter than !hiddenEverywhere(true).
    bool hiddenEverywhere(bool hidden) const {
        return s.hub->IsPlayerHidden() == hidden && spot->IsPlayerHiding() == hidden &&
               movement->enabled() == !hidden && movement->isHiding() == hidden && s.mainCanvas->enabled() == !hidden;
    }
};

engine::AudioSource* ambience(engine::Context& ctx, const std::string& name, Vec3 at) {
    auto* source = ctx.create(name)->add<engine::AudioSource>();
    source->setClip(engine::AudioClip::make(name, 8));
    // The ambience test runs for just over 10 s, longer than the 8 s clip.
    source->setLoop(true);
    auto* zone = zone_test::volume(ctx, name + "Zone", at + Vec3{0, 1, 0}, {2, 3, 2})->add<game::AudioZoneTrigger>();
    zone->targetSource = engine::Ref<engine::AudioSource>(source);
    return source;
}

/// A wardrobe 2 m ahead of the player, its hide position behind it and its exit position 6 m to the side,
/// each with its own ambient zone.
Wardrobe buildWardrobe(testing_support::Fixture& f) {
    Wardrobe w;
    // The callback works on its own parameter s, because w.s is only assigned once buildHub
    // returns.
    w.s = buildHub(f, [&](engine::Context& ctx, HubScene& s) {
        box(ctx, "Floor", "Untagged", engine::kLayerDefault, {0, -0.5f, 0}, {40, 1, 40});
        auto* capsule = s.player->add<engine::CharacterController>();
        capsule->setCenter({0, 1, 0});
        capsule->setRadius(0.4f);
        w.movement = s.player->add<game::PlayerMovement>();
        w.movement->cameraTransform = s.camera->ref();
        s.hub->playerMovement = engine::Ref<game::PlayerMovement>(w.movement);
        engine::Object* wardrobe = box(ctx, "Wardrobe", "HideSpot", kInteractLayer, kSpot, {1, 3, 0.4f});
        w.spot = wardrobe->add<game::HideSpot>();
        w.inside = ctx.create("HidePoint", wardrobe);
        // Both points are children of the wardrobe but are placed in world space, so the player's
        // position can be compared directly with kInside and kOutside.
        w.inside->transform().setPositionAndRotation(kInside, engine::Quat::euler(0, 180, 0));
        engine::Object* outside = ctx.create("ExitPoint", wardrobe);
        outside->transform().setPositionAndRotation(kOutside, engine::Quat::euler(0, 90, 0));
        w.spot->hidePosition = w.inside->ref();
        w.spot->exitPosition = outside->ref();
        w.spot->hideButton = engine::Ref<engine::Button>(s.hideButton);
        w.closet = ambience(ctx, "Closet", kInside);
        w.landing = ambience(ctx, "Landing", kOutside);
    });
    // The tests click Hide right after the build without setting up the interaction themselves, so
    // the hub must be offering the wardrobe by the end of these frames.
    f.steps(2, zone_test::kStepFrame);
    return w;
}

}  // namespace

TEST(HideSpot, TheForcedExitGoesThroughTheHubsButtonSoEveryPartOfTheHidingStateLetsGo) {
    testing_support::Fixture f;
    Wardrobe w = buildWardrobe(f);
    w.s.hideButton->fireClick();
    f.step();
    ASSERT_TRUE(w.hiddenEverywhere(true));

    // No frame runs between this call and the checks: the whole hiding state has to be released
    // within the call.
    w.spot->ForceExitBeforeAttack(w.s.player);
    EXPECT_TRUE(w.hiddenEverywhere(false));
    EXPECT_EQ(w.s.player->transform().position(), kOutside);
    EXPECT_FALSE(w.s.hideShown());
}

TEST(HideSpot, AForcedExitWithTheButtonDoesNothingByItselfAndWithoutItLeavesDirectly) {
    testing_support::Fixture f;
    Wardrobe w = buildWardrobe(f);
    w.s.hideButton->removeAllListeners();
    // The movement component is put into hiding by the spot itself here, which is why its flag is
    // checked again after the direct exit.
    w.spot->EnterHideSpot(w.s.player);  // not through the hub: nothing listens on the button
    w.spot->ForceExitBeforeAttack(w.s.player);
    EXPECT_TRUE(w.spot->IsPlayerHiding()) << "only the button's listeners act";
    EXPECT_EQ(w.s.player->transform().position(), kInside);

    // With no button to click, the same call takes the other path and moves the player to the exit
    // position itself.
    w.spot->hideButton = nullptr;
    w.spot->ForceExitBeforeAttack(w.s.player);
    EXPECT_FALSE(w.spot->IsPlayerHiding());
    EXPECT_FALSE(w.movement->isHiding());
    EXPECT_EQ(w.s.player->transform().position(), kOutside);
}

TEST(HideSpot, AForcedExitWithoutAnExitPositionLeavesThePlayerInside) {
    testing_support::Fixture f;
    Wardrobe w = buildWardrobe(f);
    w.s.hideButton->fireClick();
    // The button and its listeners stay in place, so the missing exit position alone is what stops
    // the forced exit.
    w.spot->exitPosition = nullptr;
    w.spot->ForceExitBeforeAttack(w.s.player);
    w.spot->ForceExitBeforeAttack(nullptr);
    EXPECT_TRUE(w.hiddenEverywhere(true));
    EXPECT_EQ(w.s.player->transform().position(), kInside);
}

TEST(HideSpot, TheKillerRushesThePointAboveTheHidePositionAtTheSpotsHeightPlusOne) {
    testing_support::Fixture f;
    Wardrobe w = buildWardrobe(f);
    // Puts the hide position at (0.2, 0.8, 2.7). The expected point is (0.2, 1.5, 2.7): x and z
    // come from the hide position, while y is the spot's 0.5 plus 1 and the 0.8 is ignored.
    w.inside->transform().setPosition(kSpot + Vec3{0.2f, 0.3f, 0.7f});
    EXPECT_EQ(w.spot->GetHidePosition(), Vec3(0.2f, kSpot.y + 1, kSpot.z + 0.7f));
    w.spot->hidePosition = nullptr;
    // The fallback is the spot's bare position, without the extra metre.
    EXPECT_EQ(w.spot->GetHidePosition(), kSpot);
}

TEST(HideSpot, TheResetForANewDayEmptiesTheSpotWithoutMovingThePlayer) {
    testing_support::Fixture f;
    Wardrobe w = buildWardrobe(f);
    w.s.hideButton->fireClick();
    ASSERT_TRUE(w.spot->IsPlayerHiding());
    w.spot->ResetForNewDay();
    // Only the spot, the movement flag and the button are checked, not hiddenEverywhere: this test
    // claims nothing about the hub's own hidden state or the canvas.
    EXPECT_FALSE(w.spot->IsPlayerHiding());
    EXPECT_FALSE(w.movement->isHiding());
    EXPECT_FALSE(w.s.hideShown());
    EXPECT_EQ(w.s.player->transform().position(), kInside);
    EXPECT_EQ(w.spot->GetDisplayName(), "Wardrobe");
}

TEST(HideSpot, LeavingSilencesEveryAmbientZoneForAFrameThenFadesInTheZonesAtTheExit) {
    testing_support::Fixture f;
    Wardrobe w = buildWardrobe(f);
    w.s.hideButton->fireClick();
    // Long enough for the closet's fade to finish, so the drop to 0 below starts from full volume.
    f.runFor(5, zone_test::kStepFrame);
    ASSERT_EQ(w.closet->volume(), 1);
    ASSERT_EQ(w.landing->volume(), 0);

    w.s.hideButton->fireClick();
    EXPECT_EQ(w.closet->volume(), 0) << "at once";
    EXPECT_EQ(w.landing->volume(), 0) << "nothing fades in within the frame he leaves";
    // A volume of 0 does not show whether a zone still claims the source, so the holders are
    // checked too.
    EXPECT_TRUE(game::AudioZoneTrigger::ZonesHolding(f.ctx(), *w.closet).empty());
    // The two bounds after this single frame rule out both a late start and a jump to full volume.
    f.step(zone_test::kStepFrame);
    EXPECT_GT(w.landing->volume(), 0) << "a frame later, where he stands now";
    EXPECT_LT(w.landing->volume(), 0.1f) << "gliding up from silence";
    f.runFor(5, zone_test::kStepFrame);
    EXPECT_EQ(w.landing->volume(), 1);
    EXPECT_EQ(w.closet->volume(), 0);
}
