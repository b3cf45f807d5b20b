// Zones switched off and on again while the player stands in them: a zone switched on learns at once who already
// stands in it and behaves as if he had just come in, for every kind of zone that forgets him when switched off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "game/killer/SafeZone.h"
#include "game/world/AudioZoneTrigger.h"
#include "tests/game/TriggerWalker.h"

namespace {

using engine::Vec3;
using zone_test::kStepFrame;

constexpr Vec3 kInside{0, 0, 0};
constexpr Vec3 kOutside{-20, 0, 0};

/// One kind of zone: how it is fitted to its volume, and whether it does its work for the player now (it may
/// let a few frames run for a fade).
struct ZoneKind {
    const char* name;
    std::function<engine::Behaviour*(engine::Object& volume)> fit;
    std::function<bool(engine::Behaviour& zone, testing_support::Fixture& f)> holds;
};

const ZoneKind kKinds[] = {
    {"SafeZone", [](engine::Object& v) -> engine::Behaviour* { return v.add<game::SafeZone>(); },
     [](engine::Behaviour& z, testing_support::Fixture&) {
         return static_cast<game::SafeZone&>(z).IsPlayerInside() && game::SafeZone::IsPlayerInAnySafeZone(z.context());
     }},
    {"AudioZoneTrigger",
     [](engine::Object& v) -> engine::Behaviour* {
         auto* source = v.context().create("Ambience")->add<engine::AudioSource>();
         source->setClip(engine::AudioClip::make("Ambience", 8));
         source->setLoop(true);
         auto* zone = v.add<game::AudioZoneTrigger>();
         zone->targetSource = engine::Ref<engine::AudioSource>(source);
         zone->targetVolume = 0.8f;
         zone->fadeSpeed = 50;  // settles within a few frames
         return zone;
     },
     [](engine::Behaviour& z, testing_support::Fixture& f) {
         auto& zone = static_cast<game::AudioZoneTrigger&>(z);
         const bool inside = zone.IsPlayerInside();
         f.steps(10, kStepFrame);
         return inside && zone.targetSource->volume() > 0.75f;
     }},
};

/// How the zone is switched off and on again, and whether it must hold the player afterwards.
struct Switch {
    const char* name;
    std::function<void(engine::Behaviour& zone, zone_test::Walker& player, testing_support::Fixture& f)> run;
    bool holds;
};

const Switch kSwitches[] = {
    {"its component switched off and on with the player inside",
     [](engine::Behaviour& z, zone_test::Walker&, testing_support::Fixture& f) {
         z.setEnabled(false);
         f.step(kStepFrame);
         z.setEnabled(true);  // nothing steps before the zone is asked
     },
     true},
    {"its component switched on again in the frame it was switched off",
     [](engine::Behaviour& z, zone_test::Walker&, testing_support::Fixture&) {
         z.setEnabled(false);
         z.setEnabled(true);
     },
     true},
    {"its object deactivated and activated with the player inside",
     [](engine::Behaviour& z, zone_test::Walker&, testing_support::Fixture& f) {
         z.object().setActive(false);
         f.step(kStepFrame);
         z.object().setActive(true);
         f.step(kStepFrame);
     },
     true},
    {"its component switched on after the player left while it was off",
     [](engine::Behaviour& z, zone_test::Walker& player, testing_support::Fixture&) {
         z.setEnabled(false);
         player.move(kOutside);
         z.setEnabled(true);
     },
     false},
};

}  // namespace

TEST(ZoneSwitch, AZoneSwitchedOnLearnsWhoAlreadyStandsInIt) {
    for (const ZoneKind& kind : kKinds) {
        for (const Switch& change : kSwitches) {
            SCOPED_TRACE(std::string(kind.name) + ", " + change.name);
            testing_support::Fixture f;
            zone_test::Walker player;
            engine::Behaviour* zone = nullptr;
            f.build([&](engine::Context& ctx) {
                player = zone_test::Walker::make(f, ctx, kOutside);
                zone = kind.fit(*zone_test::volume(ctx, "Zone", kInside, {4, 3, 4}));
            });
            f.step(kStepFrame);
            player.move(kInside);
            ASSERT_TRUE(kind.holds(*zone, f)) << "the zone took the player as he came in";
            change.run(*zone, player, f);
            EXPECT_EQ(kind.holds(*zone, f), change.holds);
        }
    }
}
