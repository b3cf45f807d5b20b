// Safe zones, where the killer never strikes, and hiding zones, where the player counts as hidden and the
// crouch and stand buttons are put away until he leaves the last one.
#include <gtest/gtest.h>

#include "game/killer/SafeZone.h"
#include "game/killer/TriggerVisibility.h"
#include "tests/game/TriggerWalker.h"

using engine::Vec3;
using game::SafeZone;
using game::TriggerVisibility;
using zone_test::kStepFrame;

namespace {

// Two zones of 4 m along x overlapping between x = 1 and x = 2.
constexpr Vec3 kA{0, 0, 0};
// Zone A covers x = -2 to 2 and zone B x = 1 to 5. So x = 1.5 lies in both, 0 in A and 3 in B, and
// -20 is far from either.
constexpr Vec3 kAB{1.5f, 0, 0};
constexpr Vec3 kB{3, 0, 0};
constexpr Vec3 kOut{-20, 0, 0};

/// A second "Player" collider on the body (a reach volume), reaching 1 m further along +x.
engine::Object* reach(engine::Object* body) {
    engine::Object* r = body->context().create("Reach", body);
    // Zones recognise the player by this tag, so the extra collider counts as him just like his
    // body does.
    r->setTag("Player");
    r->transform().setLocalPosition({1, 0, 0});
    r->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.2f, 0.2f, 0.2f})->setTrigger(true);
    return r;
}

// Scene shared by the tests of both zone kinds: a player who starts outside, two overlapping zones
// and the two stance buttons. Entries and exits come about by moving the player, so a test starts
// with nobody inside.
template <class Zone>
struct Zones {
    testing_support::Fixture f;
    zone_test::Walker player;
    Zone* a = nullptr;
    Zone* b = nullptr;
    engine::Object* crouch = nullptr;
    engine::Object* stand = nullptr;

    Zones() {
        f.build([&](engine::Context& ctx) {
            player = zone_test::Walker::make(f, ctx, kOut);
            crouch = ctx.create("CrouchButton");
            stand = ctx.create("StandButton");
            stand->setActive(false);  // standing: only crouch is offered
            a = zone_test::volume(ctx, "A", kA, {4, 3, 4})->add<Zone>();
            b = zone_test::volume(ctx, "B", kB, {4, 3, 4})->add<Zone>();
            // Safe zones have no button fields. The compile-time branch keeps these assignments
            // out of that instantiation, where they would not compile.
            if constexpr (std::is_same_v<Zone, TriggerVisibility>) {
                for (TriggerVisibility* z : {a, b}) {
                    z->crouchButton = crouch->ref();
                    z->standButton = stand->ref();
                }
            }
        });
        f.step(kStepFrame);
    }
    engine::Context& ctx() { return f.ctx(); }
    // True only if both buttons match, so one call checks the pair.
    bool buttons(bool crouchShown, bool standShown) const {
        return crouch->activeSelf() == crouchShown && stand->activeSelf() == standShown;
    }
};

}  // namespace

// ---- safe zones ----

TEST(SafeZones, TheRegistryAnswersWhetherAnySwitchedOnZoneHoldsThePlayer) {
    // The registry lists zones that are switched on, whether or not the player is inside, which is
    // why it holds two entries while he is still away.
    Zones<SafeZone> z;
    EXPECT_FALSE(SafeZone::IsPlayerInAnySafeZone(z.ctx()));
    EXPECT_EQ(SafeZone::ActiveSafeZones(z.ctx()).size(), 2u);
    z.player.move(kB);
    EXPECT_TRUE(z.b->IsPlayerInside());
    EXPECT_FALSE(z.a->IsPlayerInside());
    EXPECT_TRUE(SafeZone::IsPlayerInAnySafeZone(z.ctx()));
    z.player.move(kOut);
    EXPECT_FALSE(SafeZone::IsPlayerInAnySafeZone(z.ctx()));
}

TEST(SafeZones, AZoneSwitchedOffOrDestroyedStopsProtectingAtOnce) {
    struct Case {
        const char* story;
        void (*takeAway)(SafeZone&);
    };
    const Case cases[] = {
        {"switched off", [](SafeZone& s) { s.setEnabled(false); }},
        {"deactivated", [](SafeZone& s) { s.object().setActive(false); }},
        {"destroyed", [](SafeZone& s) { s.context().destroy(&s.object()); }},
    };
    for (const Case& c : cases) {
        Zones<SafeZone> z;
        z.player.move(kA);
        ASSERT_TRUE(SafeZone::IsPlayerInAnySafeZone(z.ctx()));
        c.takeAway(*z.a);
        EXPECT_FALSE(SafeZone::IsPlayerInAnySafeZone(z.ctx())) << c.story;
        // Zone B is untouched, so one of the two entries is left.
        EXPECT_EQ(SafeZone::ActiveSafeZones(z.ctx()).size(), 1u) << c.story;
    }
    // Second part: a zone that was switched off has to forget the player, and must work again once
    // it is back on and he walks in anew.
    Zones<SafeZone> z;
    z.player.move(kA);
    z.a->setEnabled(false);
    EXPECT_FALSE(z.a->IsPlayerInside()) << "it forgets him";
    z.a->setEnabled(true);
    z.player.move(kOut);
    z.player.move(kA);
    EXPECT_TRUE(SafeZone::IsPlayerInAnySafeZone(z.ctx())) << "switched on again, it protects again";
}

// The player stands in the overlap, so both zones hold him. He does not move and no frame runs
// after the reset, so the zones cannot have let him go on their own.
TEST(SafeZones, TheResetForgetsThePlayerEverywhere) {
    Zones<SafeZone> z;
    z.player.move(kAB);
    SafeZone::ResetAllZones(z.ctx());
    EXPECT_FALSE(z.a->IsPlayerInside());
    EXPECT_FALSE(z.b->IsPlayerInside());
    EXPECT_FALSE(SafeZone::IsPlayerInAnySafeZone(z.ctx()));
}

// A plain inside flag would be cleared when the first of the two colliders leaves. The path makes
// them cross the border at different times to show that the zone waits for the last.
TEST(SafeZones, APlayerWithTwoCollidersIsProtectedUntilTheLastOneLeaves) {
    Zones<SafeZone> z;
    reach(z.player.body);
    // The reach volume sits 1 m further on, at x = -1.5, and so is past A's border at -2 while the
    // body is not.
    z.player.move({-2.5f, 0, 0});  // only the reach volume is inside A
    EXPECT_TRUE(z.a->IsPlayerInside());
    z.player.move(kA);  // both
    // The body at 1.7 is still before A's end at 2, while the reach volume at 2.7 has left it.
    z.player.move({1.7f, 0, 0});  // the body is still in A, the reach volume only in B
    EXPECT_TRUE(z.a->IsPlayerInside()) << "the body is still inside";
    // Body at 3.5 and reach volume at 4.5: both are past A and within B's range of 1 to 5.
    z.player.move({3.5f, 0, 0});
    EXPECT_FALSE(z.a->IsPlayerInside());
    EXPECT_TRUE(z.b->IsPlayerInside());
}

// ---- hiding zones ----

TEST(HidingZones, InsideThePlayerIsHiddenAndTheStanceButtonsAreAwayUntilHeLeaves) {
    Zones<TriggerVisibility> z;
    z.player.move(kA);
    EXPECT_TRUE(z.a->playerHidden);
    EXPECT_FALSE(z.b->playerHidden);
    EXPECT_TRUE(TriggerVisibility::IsPlayerInAnyZone(z.ctx()));
    EXPECT_TRUE(z.buttons(false, false));
    // The zone remembers at the entry what was shown; here that is crouch and not stand, as the
    // player is standing.
    EXPECT_TRUE(z.a->WasCrouchButtonActive());
    EXPECT_FALSE(z.a->WasStandButtonActive());

    // The change lies between entry and exit. The exit brings back the remembered state, so the
    // stand button goes away again.
    z.stand->setActive(true);  // something else changes them meanwhile
    z.player.move(kOut);
    EXPECT_FALSE(z.a->playerHidden);
    EXPECT_FALSE(TriggerVisibility::IsPlayerInAnyZone(z.ctx()));
    EXPECT_TRUE(z.buttons(true, false)) << "back as they were at the entry";
}

// The second zone is entered when the buttons are already away. If it took that for their normal
// state and restored it, or if the first exit restored them too early, the player would have the
// wrong buttons. Both orders of leaving are needed to catch either mistake.
TEST(HidingZones, OverlappingZonesKeepTheButtonsAwayUntilTheLastIsLeftInEitherOrder) {
    struct Case {
        const char* story;
        // The first point enters B as well, the second leaves one of the zones, and the third
        // leaves the other.
        Vec3 path[3];  // after entering A and then B
        bool aHidden, bHidden;  // after the first leave
    };
    const Case cases[] = {
        {"leave A first", {kAB, kB, kOut}, false, true},
        {"leave B first", {kAB, kA, kOut}, true, false},
    };
    for (const Case& c : cases) {
        Zones<TriggerVisibility> z;
        z.player.move(kA);
        z.player.move(c.path[0]);
        EXPECT_TRUE(z.a->playerHidden && z.b->playerHidden) << c.story;
        z.player.move(c.path[1]);
        EXPECT_EQ(z.a->playerHidden, c.aHidden) << c.story;
        EXPECT_EQ(z.b->playerHidden, c.bHidden) << c.story;
        EXPECT_TRUE(z.buttons(false, false)) << c.story << ": still inside one zone";
        z.player.move(c.path[2]);
        EXPECT_FALSE(z.a->playerHidden || z.b->playerHidden) << c.story;
        EXPECT_TRUE(z.buttons(true, false)) << c.story << ": the buttons come back";
    }
}

// The body leaves first while the reach volume, at x = -1.5, is still within A's range from -2.
// The buttons must not return at that first exit.
TEST(HidingZones, APlayerWithTwoCollidersKeepsTheButtonsAwayUntilTheLastOneLeaves) {
    Zones<TriggerVisibility> z;
    reach(z.player.body);
    z.player.move(kA);
    z.player.move({-2.5f, 0, 0});  // the body is out, the reach volume still in A
    EXPECT_TRUE(z.a->playerHidden);
    EXPECT_TRUE(z.buttons(false, false));
    z.player.move(kOut);
    EXPECT_FALSE(z.a->playerHidden);
    EXPECT_TRUE(z.buttons(true, false));
}

TEST(HidingZones, AMissingButtonCountsAsNotShown) {
    Zones<TriggerVisibility> z;
    // Zone A loses its reference while the crouch button itself stays shown, so the test can see
    // that nothing touches it.
    z.a->crouchButton = nullptr;
    // Shown on purpose, so that hiding and restoring the known button are both real changes.
    z.stand->setActive(true);
    z.player.move(kA);
    EXPECT_FALSE(z.a->WasCrouchButtonActive());
    EXPECT_TRUE(z.a->WasStandButtonActive());
    EXPECT_TRUE(z.crouch->activeSelf()) << "a button the zone does not know is left alone";
    EXPECT_FALSE(z.stand->activeSelf());
    z.player.move(kOut);
    EXPECT_TRUE(z.stand->activeSelf());
}

// A zone that disappears gets no normal exit by the player, so it has to hand the buttons back
// itself; otherwise they would stay hidden for good.
TEST(HidingZones, AZoneThatGoesAwayWithThePlayerInsideGivesTheButtonsBack) {
    struct Case {
        const char* story;
        void (*takeAway)(TriggerVisibility&);
    };
    const Case cases[] = {
        {"deactivated", [](TriggerVisibility& t) { t.object().setActive(false); }},
        {"destroyed", [](TriggerVisibility& t) { t.context().destroy(&t.object()); }},
    };
    for (const Case& c : cases) {
        Zones<TriggerVisibility> z;
        z.player.move(kA);
        c.takeAway(*z.a);
        // One frame passes before the checks, unlike for the safe zones, which must answer at
        // once.
        z.f.step(kStepFrame);
        EXPECT_FALSE(TriggerVisibility::IsPlayerInAnyZone(z.ctx())) << c.story;
        EXPECT_TRUE(z.buttons(true, false)) << c.story;
        // Zone B now has to remember and restore the buttons on its own, which works only if the
        // lost zone left no trace of the player behind.
        z.player.move(kB);
        z.player.move(kOut);
        EXPECT_TRUE(z.buttons(true, false)) << c.story << ": later zones still work";
    }
}
