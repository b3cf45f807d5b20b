// Ambient audio zones: sources fading in and out as the player walks through zones, zones sharing a source,
// the class-wide reset and re-derivation after a teleport, and sources or zones that go away. Also the rain
// area fitted to its box.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/AudioZoneTrigger.h"
#include "game/world/RainAreaManualSetup.h"
#include "tests/game/TriggerWalker.h"

using engine::Vec3;
using game::AudioZoneTrigger;
using zone_test::kStepFrame;

namespace {

// Three zones of 4 m along x: Hall and Porch overlap between x = 1 and x = 2 and share the wind; Kitchen
// at x = 10 has its own drip. Porch is a rotated sphere so its box and its shape differ.
constexpr Vec3 kHall{0, 0, 0};
constexpr Vec3 kHallAndPorch{1.5f, 0, 0};
constexpr Vec3 kPorch{3, 0, 0};
constexpr Vec3 kKitchen{10, 0, 0};
constexpr Vec3 kOutside{-20, 0, 0};

// Creates an object with one looping source at full volume. Nothing here starts playback, so a
// source that is heard has started by itself on creation, and a volume of 0 seen later must come
// from a zone, not from this setup.
engine::AudioSource* loop(engine::Context& ctx, const std::string& name) {
    auto* source = ctx.create(name)->add<engine::AudioSource>();
    source->setClip(engine::AudioClip::make(name, 8));
    source->setLoop(true);
    source->setVolume(1);
    return source;
}

// Adds a zone to an object that already carries its collider. The fields are filled after add(),
// which is in time because the build callback finishes before components are created. A null
// source is allowed and gives a zone with no target.
AudioZoneTrigger* zone(engine::Object* o, engine::AudioSource* source, float volume = 1) {
    auto* z = o->add<AudioZoneTrigger>();
    z->targetSource = engine::Ref<engine::AudioSource>(source);
    z->targetVolume = volume;
    return z;
}

// The shared scene: hall and porch both drive the wind, the kitchen drives the drip at half
// volume. The pointers are borrowed from the scene inside f, so a test that destroys an object
// must stop using its pointer.
struct House {
    testing_support::Fixture f;
    zone_test::Walker player;
    engine::AudioSource* wind = nullptr;
    engine::AudioSource* drip = nullptr;
    AudioZoneTrigger* hall = nullptr;
    AudioZoneTrigger* porch = nullptr;
    AudioZoneTrigger* kitchen = nullptr;

    explicit House(float porchVolume = 1) {
        f.build([&](engine::Context& ctx) {
            player = zone_test::Walker::make(f, ctx, kOutside);
            wind = loop(ctx, "Wind");
            drip = loop(ctx, "Drip");
            hall = zone(zone_test::volume(ctx, "Hall", kHall, {4, 3, 4}), wind);
            engine::Object* porchObject = ctx.create("Porch");
            porchObject->transform().setPositionAndRotation(kPorch, engine::Quat::euler(0, 45, 0));
            porchObject->add<engine::SphereCollider>(Vec3::zero(), 2.0f);  // made a trigger by the zone
            porch = zone(porchObject, wind, porchVolume);
            kitchen = zone(zone_test::volume(ctx, "Kitchen", kKitchen, {4, 3, 4}), drip, 0.5f);
        });
        f.step(kStepFrame);
    }
    void wait(double seconds) { f.runFor(seconds, kStepFrame); }
};

}  // namespace

TEST(AudioZones, SourcesAreSilencedWhenTheirZonesAreCreatedAndTheColliderBecomesATrigger) {
    House h;
    // loop() set both sources to 1, so the zeros show that creating a zone silences its source
    // before the player has entered it.
    EXPECT_EQ(h.wind->volume(), 0);
    EXPECT_EQ(h.drip->volume(), 0);
    EXPECT_TRUE(h.porch->zoneCollider->isTrigger());
    EXPECT_TRUE(h.wind->isPlaying()) << "zones only change the volume";
}

TEST(AudioZones, EnteringFadesInExponentiallyToTheExactTargetAndLeavingFadesOut) {
    House h;
    h.player.move(kKitchen);
    EXPECT_TRUE(h.kitchen->IsPlayerInside());
    // Each frame removes frame time x speed of what remains: 0.02 of 0.5 in the frame of the entry.
    EXPECT_NEAR(h.drip->volume(), 0.01f, 1e-6);
    h.f.step(kStepFrame);
    // The second frame works on what is left, 0.5 - 0.01 = 0.49, and adds 2 % of that: 0.01 +
    // 0.0098 = 0.0198. A linear fade would give 0.02 here, well outside the tolerance of 1e-6.
    EXPECT_NEAR(h.drip->volume(), 0.01f + 0.49f * 0.02f, 1e-6);
    h.wait(3.5);
    EXPECT_LT(h.drip->volume(), 0.5f) << "from silence to half a glide takes about 3.9 s";
    h.wait(0.5);
    // Exact equality is meant: a glide that removes a share of the rest only creeps toward its
    // target, so the fade has to finish by setting the target itself.
    EXPECT_EQ(h.drip->volume(), 0.5f);
    EXPECT_EQ(h.wind->volume(), 0) << "another source is not touched";

    h.player.move(kOutside);
    EXPECT_FALSE(h.kitchen->IsPlayerInside());
    EXPECT_LT(h.drip->volume(), 0.5f);
    h.wait(5.0);
    EXPECT_EQ(h.drip->volume(), 0);
}

TEST(AudioZones, WalkingThroughTwoZonesOfOneSourceNeverLowersItUntilHeLeavesTheLast) {
    House h;
    h.player.move(kHall);
    h.wait(5.0);
    ASSERT_EQ(h.wind->volume(), 1);
    // The stop in the overlap lets the porch take hold of the player before the hall lets go.
    // Checking after each of 30 frames catches even a one-frame dip that a check at the end would
    // miss.
    for (const Vec3 at : {kHallAndPorch, kPorch}) {
        h.player.move(at);
        for (int i = 0; i < 30; ++i) {
            h.f.step(kStepFrame);
            ASSERT_EQ(h.wind->volume(), 1) << "at x = " << at.x;
        }
    }
    EXPECT_FALSE(h.hall->IsPlayerInside());
    EXPECT_TRUE(h.porch->IsPlayerInside());
    ASSERT_EQ(AudioZoneTrigger::ZonesHolding(h.f.ctx(), *h.wind).size(), 1u);

    h.player.move(kOutside);
    h.wait(5.0);
    EXPECT_EQ(h.wind->volume(), 0);
}

TEST(AudioZones, ComingBackIntoAnotherZoneOfASourceThatIsFadingOutTakesItToThatZonesVolume) {
    // Two fades on one source would each pull it toward their own target every frame and hold it between.
    House h(0.6f);
    h.player.move(kHall);
    h.wait(5.0);
    h.player.move(kOutside);  // the hall fades the wind out
    h.wait(0.5);
    // The entry has to replace the hall's running fade to 0. With both fades left pulling 2 % a
    // frame toward 0 and 0.6, the wind would settle near 0.3 and the exact check below would fail.
    h.player.move(kPorch);  // the porch fades it to 0.6
    h.wait(8.0);
    EXPECT_EQ(h.wind->volume(), 0.6f);
}

TEST(AudioZones, OverlappingZonesOfDifferentSourcesFadeIndependently) {
    testing_support::Fixture f;
    zone_test::Walker player;
    engine::AudioSource* rain = nullptr;
    engine::AudioSource* crickets = nullptr;
    f.build([&](engine::Context& ctx) {
        player = zone_test::Walker::make(f, ctx, kOutside);
        rain = loop(ctx, "Rain");
        crickets = loop(ctx, "Crickets");
        // The yard spans x = -3 to 3 and the field 0 to 6, so x = 1 lies in both and x = 5 in the
        // field alone.
        zone(zone_test::volume(ctx, "Yard", {0, 0, 0}, {6, 3, 6}), rain, 0.8f);
        zone(zone_test::volume(ctx, "Field", {3, 0, 0}, {6, 3, 6}), crickets, 0.3f);
    });
    player.move({1, 0, 0});  // in both
    f.runFor(6, kStepFrame);
    EXPECT_EQ(rain->volume(), 0.8f);
    EXPECT_EQ(crickets->volume(), 0.3f);
    player.move({5, 0, 0});  // only the field
    f.runFor(6, kStepFrame);
    EXPECT_EQ(rain->volume(), 0);
    EXPECT_EQ(crickets->volume(), 0.3f);
}

TEST(AudioZones, AfterATeleportTheResetSilencesEverythingAndTheForceFadesInOnlyTheZonesAtTheNewPlace) {
    struct Case {
        const char* story;
        Vec3 at;
        bool hall, porch, kitchen;
    };
    const Case cases[] = {
        {"in the kitchen", kKitchen, false, false, true},
        {"where hall and porch overlap", kHallAndPorch, true, true, false},
        // Inside the porch sphere's bounding box, outside the sphere itself: the box decides.
        {"in the corner of the porch's box", kPorch + Vec3{1.9f, 1.9f, 1.9f}, false, true, false},
        {"nowhere", kOutside, false, false, false},
    };
    for (const Case& c : cases) {
        House h;
        h.player.move(kHall);
        h.wait(5.0);
        h.player.body->transform().setPosition(c.at);  // the respawn moves him between physics steps
        // No frame has run since the position changed, so the hall has had no exit to react to.
        // The reset must clear its inside flag and cut the wind from 1 to 0 by itself.
        AudioZoneTrigger::ResetAllZones(h.f.ctx());
        EXPECT_EQ(h.wind->volume(), 0) << c.story;
        EXPECT_FALSE(h.hall->IsPlayerInside()) << c.story;

        // The force tests the given position against the zones' bounds and marks the matching ones
        // as entered. The porch's box runs 2 m to each side of its centre, so an offset of 1.9 on
        // three axes is inside it, though at 3.3 m from the centre it is outside the sphere.
        AudioZoneTrigger::ForceTriggersAtPosition(h.f.ctx(), c.at);
        EXPECT_EQ(h.hall->IsPlayerInside(), c.hall) << c.story;
        EXPECT_EQ(h.porch->IsPlayerInside(), c.porch) << c.story;
        EXPECT_EQ(h.kitchen->IsPlayerInside(), c.kitchen) << c.story;
        h.wait(0.5);
        EXPECT_EQ(h.wind->volume() > 0, c.hall || c.porch) << c.story;
        EXPECT_EQ(h.drip->volume() > 0, c.kitchen) << c.story;
        EXPECT_LT(h.wind->volume(), 1) << c.story << ": it glides up from silence";
    }
}

TEST(AudioZones, ForcingWithoutAPlayerInTheSceneDoesNothing) {
    House h;
    // The force finds the player by his tag. Without it the kitchen stays empty even though the
    // position passed in is its very centre.
    h.player.body->setTag("Untagged");
    AudioZoneTrigger::ForceTriggersAtPosition(h.f.ctx(), kKitchen);
    EXPECT_FALSE(h.kitchen->IsPlayerInside());
    h.wait(0.5);
    EXPECT_EQ(h.drip->volume(), 0);
}

TEST(AudioZones, AZoneSwitchedOffSilencesItsSourceAtOnceUnlessAnotherZoneStillHoldsHim) {
    House h;
    h.player.move(kKitchen);
    h.wait(5.0);
    h.kitchen->setEnabled(false);
    EXPECT_EQ(h.drip->volume(), 0) << "at once, no fade";
    h.player.move(kOutside);
    h.player.move(kKitchen);
    h.wait(1.0);
    EXPECT_EQ(h.drip->volume(), 0) << "a switched-off zone ignores the player";
    AudioZoneTrigger::ForceTriggersAtPosition(h.f.ctx(), kKitchen);
    EXPECT_FALSE(h.kitchen->IsPlayerInside()) << "and is not made to hold him by the force";

    h.player.move(kHallAndPorch);
    h.wait(5.0);
    // Here the whole object is switched off instead of the component, and the wind must not be cut
    // to 0 because a second zone still needs it.
    h.hall->object().setActive(false);
    h.wait(0.5);
    EXPECT_EQ(h.wind->volume(), 1) << "the porch still holds him";
}

TEST(AudioZones, AZoneGoingAwayMidFadeLeavesTheSourceWithTheZoneThatStillHoldsThePlayer) {
    House h;
    h.player.move(kHall);
    h.f.step(kStepFrame);
    h.player.move(kHallAndPorch);  // the porch's fade replaces the hall's
    // The porch is destroyed while its fade owns the wind. The hall, which still holds the player,
    // has to take over with a fade of its own, or the wind would stay where it stopped.
    h.f.ctx().destroy(&h.porch->object());
    h.wait(6.0);
    EXPECT_EQ(h.wind->volume(), 1) << "the hall carries it up";

    h.player.move(kOutside);
    h.f.step(kStepFrame);
    // No frame runs between the destroy and the check, so the silence has to be immediate: with
    // its last zone gone, nothing would be left to finish the fade.
    h.f.ctx().destroy(&h.hall->object());
    EXPECT_EQ(h.wind->volume(), 0) << "the last zone of a fading source silences it";
}

TEST(AudioZones, ASourceDestroyedWithItsSceneIsDroppedAndTheNextScenesZonesWork) {
    House h;
    h.player.move(kKitchen);
    h.f.step(kStepFrame);
    h.f.ctx().destroy(&h.drip->object());  // mid-fade
    // From here the kitchen's reference points at a source that is gone. The fade, the reset and
    // the force each have to cope with that; this stretch has no check of its own and passes by
    // getting through.
    h.wait(1.0);
    AudioZoneTrigger::ResetAllZones(h.f.ctx());
    AudioZoneTrigger::ForceTriggersAtPosition(h.f.ctx(), kKitchen);

    engine::AudioSource* rain = nullptr;
    zone_test::Walker player;
    h.f.build([&](engine::Context& ctx) {
        player = zone_test::Walker::make(h.f, ctx, kOutside);
        rain = loop(ctx, "Rain");
        zone(zone_test::volume(ctx, "Yard", {0, 0, 0}, {4, 3, 4}), rain);
    });
    player.move({0, 0, 0});
    h.wait(5.0);
    EXPECT_EQ(rain->volume(), 1);
    AudioZoneTrigger::ResetAllZones(h.f.ctx());
    EXPECT_EQ(rain->volume(), 0) << "only the new scene's zones are left to reset";
}

TEST(AudioZones, AZoneWithoutASourceIgnoresThePlayer) {
    testing_support::Fixture f;
    zone_test::Walker player;
    AudioZoneTrigger* mute = nullptr;
    f.build([&](engine::Context& ctx) {
        player = zone_test::Walker::make(f, ctx, kOutside);
        // A zone with no target has nothing to fade, so neither walking in nor the force marks the
        // player as inside, and the reset has to accept it as well.
        mute = zone(zone_test::volume(ctx, "Mute", {0, 0, 0}, {4, 3, 4}), nullptr);
    });
    player.move({0, 0, 0});
    EXPECT_FALSE(mute->IsPlayerInside());
    AudioZoneTrigger::ForceTriggersAtPosition(f.ctx(), {0, 0, 0});
    EXPECT_FALSE(mute->IsPlayerInside());
    AudioZoneTrigger::ResetAllZones(f.ctx());
}

// ---- rain ----

TEST(Rain, TheEmitterSitsOnTheTopFaceOfTheBoxWithTheBoxsSizeAndPlays) {
    testing_support::Fixture f;
    engine::ParticleSystem* rain = nullptr;
    f.build([&](engine::Context& ctx) {
        rain = ctx.create("Rain")->add<engine::ParticleSystem>();
        engine::Object* area = ctx.create("RainArea");
        area->transform().setPositionAndRotation({10, 2, -4}, engine::Quat::euler(0, 30, 0));
        area->transform().setLocalScale({2, 2, 2});  // neither turn nor scale is applied
        auto* setup = area->add<game::RainAreaManualSetup>();
        auto* box = area->get<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << "the area brings its own box";
        box->setCenter({1, 0.5f, 0});
        box->setSize({20, 6, 30});
        box->setTrigger(true);
        setup->rainParticleInScene = engine::Ref<engine::ParticleSystem>(rain);
    });
    EXPECT_FALSE(rain->isPlaying()) << "fitted just before the first frame";
    f.step();
    // Position plus box centre is (11, 2.5, -4); half the height of 6 raises that to 5.5. Applying
    // the scale of 2 would double the offsets, and the turn of 30 degrees would swing part of the
    // x offset into z, so either would show in these numbers.
    EXPECT_EQ(rain->transform().position(), Vec3(11, 5.5f, -4));
    EXPECT_EQ(rain->boxSize(), Vec3(20, 6, 30));
    EXPECT_TRUE(rain->isPlaying());
}

TEST(Rain, WithoutItsParticleSystemItLogsAnError) {
    testing_support::Fixture f;
    f.build([&](engine::Context& ctx) { ctx.create("RainArea")->add<game::RainAreaManualSetup>(); });
    f.step();
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "Assign the rain particle system from scene!"));
}
