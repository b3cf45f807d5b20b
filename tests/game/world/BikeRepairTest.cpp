// The motorbike's repairs and ignition, used through the hub's action button with real items.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/world/AirFilterZone.h"
#include "game/world/BatteryZone.h"
#include "game/world/BikeBolts.h"
#include "game/world/BikeKey.h"
#include "game/world/FuelCan.h"
#include "tests/game/world/PuzzleScene.h"

namespace {

using namespace puzzle_test;
using engine::Vec3;
using game::AirFilterZone;
using game::BatteryZone;
using game::BikeBolts;
using game::BikeKey;

// ---- the install zones ----

struct ZoneCase {
    const char* name;
    const char* tag;
    const char* part;
    const char* success;
    const char* refusal;
    // Adds the concrete zone to the first object and hooks the second up as its fitted model. Each
    // case needs its own lambda because the two classes name that field differently,
    // airFilterInstalled and batteryInstalled.
    std::function<game::InstallZone*(engine::Object&, engine::Object& fitted)> add;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure output; without it the struct would appear as raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class InstallZoneTest : public ::testing::TestWithParam<ZoneCase> {};

// The presses run from refusal to success in one scene: empty hands, the wrong item, then the
// right one. A refusal must leave the zone and the held item as they were, or the later checks
// would start from a changed scene.
TEST_P(InstallZoneTest, UsesUpThePartFitsItAlertsTheKillerAndSwitchesItselfOff) {
    const ZoneCase& c = GetParam();
    testing_support::Fixture f;
    game::InstallZone* zone = nullptr;
    engine::Object *fitted = nullptr, *marker = nullptr, *part = nullptr, *other = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        engine::Object* o = hub_test::box(ctx, "Zone", c.tag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        fitted = ctx.create("Fitted");
        marker = ctx.create("Marker");
        marker->transform().setPosition({0, 2, 1.5f});
        zone = c.add(*o, *fitted);
        zone->highlightObject = marker->ref();
        // The object name differs from the display name in c.part, so accepting this item shows
        // that the zone goes by the display name.
        part = item(ctx, "PartObject", c.part, {5, 0.2f, 5});
        other = item(ctx, "Spanner", "Spanner", {6, 0.2f, 5});
    });
    EXPECT_FALSE(fitted->activeSelf());
    EXPECT_TRUE(zone->object().get<engine::Collider>()->isTrigger());
    EXPECT_TRUE(marker->activeSelf());
    // The marker looks along the line from the camera to itself.
    const Vec3 away = (marker->transform().position() - p.s.camera->transform().position()).normalised();
    // Both vectors have unit length, so the dot product is the cosine of the angle between them;
    // 0.99 allows about 8 degrees.
    EXPECT_GT(Vec3::dot(marker->transform().forward(), away), 0.99f);

    p.use(0);
    EXPECT_EQ(p.message(), c.refusal);
    pickUp(p, other);
    p.use(0);
    EXPECT_EQ(p.message(), c.refusal);
    EXPECT_FALSE(zone->IsInstalled());
    EXPECT_EQ(p.held(), other);

    pickUp(p, part);
    // Taken before the press because using the part destroys it; afterwards the raw pointer may no
    // longer be followed, while the Ref can still report that its object is gone.
    const engine::Ref<engine::Object> partRef = part->ref();
    p.use(0);
    EXPECT_TRUE(zone->IsInstalled());
    EXPECT_FALSE(partRef.alive());
    EXPECT_EQ(p.held(), nullptr);
    EXPECT_FALSE(p.s.dropButton->activeSelf()) << "nothing held, no drop button";
    EXPECT_TRUE(fitted->activeSelf());
    EXPECT_EQ(p.message(), c.success);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(zone->object().activeSelf());
    EXPECT_TRUE(p.alertedNear(hub_test::ahead(1.5f)));
}

INSTANTIATE_TEST_SUITE_P(
    Twins, InstallZoneTest,
    ::testing::Values(ZoneCase{"AirFilter", AirFilterZone::kTag, "Air Filter", "Air Filter installed!", "You need Air Filter!",
                               [](engine::Object& o, engine::Object& fitted) -> game::InstallZone* {
                                   auto* z = o.add<AirFilterZone>();
                                   z->airFilterInstalled = fitted.ref();
                                   return z;
                               }},
                      ZoneCase{"Battery", BatteryZone::kTag, "Battery", "Battery installed!", "You need Battery!",
                               [](engine::Object& o, engine::Object& fitted) -> game::InstallZone* {
                                   auto* z = o.add<BatteryZone>();
                                   z->batteryInstalled = fitted.ref();
                                   return z;
                               }}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

TEST(InstallZoneTest, TheMarkerShowsWhileThePlayerStandsInTheZone) {
    testing_support::Fixture f;
    engine::Object* marker = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene& s) {
        s.s.player->add<engine::CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f);
        // The zone reaches from z 8.5 to 11.5, so the player at z 10 stands inside it and the
        // player at the origin is clear of it by about 8 m.
        engine::Object* o = hub_test::box(ctx, "Zone", AirFilterZone::kTag, hub_test::kInteractLayer, {0, 1, 10}, {3, 2, 3});
        marker = ctx.create("Marker");
        o->add<AirFilterZone>()->highlightObject = marker->ref();
    });
    p.s.player->transform().setPosition({0, 0, 10});
    f.steps(3, kFrame);
    EXPECT_TRUE(marker->activeSelf());
    p.s.player->transform().setPosition({0, 0, 0});
    f.steps(3, kFrame);
    EXPECT_FALSE(marker->activeSelf()) << "the player left the zone";
    p.s.player->transform().setPosition({0, 0, 10});
    f.steps(3, kFrame);
    EXPECT_TRUE(marker->activeSelf()) << "and came back";
}

// ---- the bike's bolts and the ignition ----

struct BikeScene {
    PuzzleScene p;
    std::vector<BikeBolts*> bolts;
    BikeKey* ignition = nullptr;
    engine::Object* keyModel = nullptr;
    BatteryZone* battery = nullptr;
    game::FuelCan* tank = nullptr;
    game::CutsceneBikeEscape* cutscene = nullptr;
    engine::Object* wrench = nullptr;
    engine::Object* key = nullptr;
    engine::Object* other = nullptr;
};

// Yaw in degrees of bolt i, used both to place the bolts and to aim at them. The index must be 0
// to 3, as operator[] does no range check.
float boltYaw(int i) { return std::array<float, 4>{-30, -10, 10, 30}[i]; }

struct BikeOptions {
    bool withRepairs = true;
    bool withBolts = true;
    bool secondBoltWithoutMachine = false;
};

BikeScene buildBike(testing_support::Fixture& f, BikeOptions o = {}) {
    BikeScene b;
    b.p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        // With withBolts false the condition fails before the first pass, so b.bolts stays empty
        // and so does the list handed to the ignition below.
        for (int i = 0; o.withBolts && i < 4; ++i) {
            // Turns the yaw into radians and then into a point on a circle of radius 1.5 m at eye
            // height: yaw 30 gives x 0.75 and z about 1.3. Turning the view is then enough to aim
            // at a bolt, and neighbours 20 degrees apart sit about 0.52 m from each other, well
            // over their 0.15 m size.
            const float a = boltYaw(i) * 3.14159265f / 180;
            engine::Object* bolt = hub_test::box(ctx, "BikeBolt" + std::to_string(i), BikeBolts::kTag, hub_test::kInteractLayer,
                                                 {std::sin(a) * 1.5f, hub_test::kEye, std::cos(a) * 1.5f}, {0.15f, 0.15f, 0.15f});
            if (!(o.secondBoltWithoutMachine && i == 1)) bolt->add<engine::Animator>(machine("Bolt", {"Tighten"}, 0.5f));
            auto* b2 = bolt->add<BikeBolts>();
            b2->animationName = "Tighten";
            b2->highline = ctx.create("BoltMarker" + std::to_string(i))->ref();
            b.bolts.push_back(b2);
        }
        // Straight behind the player at yaw 180, so aiming at the ignition does not cross a bolt;
        // the bolts lie within 30 degrees of straight ahead.
        engine::Object* ignition = hub_test::box(ctx, "Ignition", BikeKey::kTag, hub_test::kInteractLayer, {0, hub_test::kEye, -1.5f});
        b.keyModel = ctx.create("KeyInIgnition");
        b.ignition = ignition->add<BikeKey>();
        b.ignition->bikeKeyInstalled = b.keyModel->ref();
        for (BikeBolts* bolt : b.bolts) b.ignition->bikeBoltsArray.push_back(engine::Ref<BikeBolts>(bolt));
        if (o.withRepairs) {
            b.battery = hub_test::box(ctx, "BatteryZone", BatteryZone::kTag, hub_test::kInteractLayer, {-9, 1, 9})->add<BatteryZone>();
            b.tank = hub_test::box(ctx, "Tank", game::FuelCan::kTag, hub_test::kInteractLayer, {9, 1, 9})->add<game::FuelCan>();
            b.ignition->batteryZone = engine::Ref<BatteryZone>(b.battery);
            b.ignition->fuelCanZone = engine::Ref<game::FuelCan>(b.tank);
        }
        b.cutscene = ctx.create("BikeCutscene")->add<game::CutsceneBikeEscape>();
        b.wrench = item(ctx, "WrenchObject", "Moto Wrench", {5, 0.2f, 5});
        b.key = item(ctx, "KeyObject", "Bike Key", {6, 0.2f, 5});
        b.other = item(ctx, "Bike Key", "Screwdriver", {7, 0.2f, 5});
    });
    return b;
}

// Leaves the wrench in the player's hand, so a caller that wants to use the key must pick it up
// again afterwards. It presses four times, so the scene must have been built with its bolts.
void tightenAll(BikeScene& b, testing_support::Fixture& f) {
    pickUp(b.p, b.wrench);
    for (int i = 0; i < 4; ++i) {
        b.p.use(boltYaw(i));
        // Waits out the 1 s idle state that the bolt left, so each bolt has been counted before
        // the next press.
        f.runFor(1.05, kFrame);
    }
}

TEST(BikeBoltsTest, TheFirstThreeAreSilentAndTheFourthTellsThePlayerAndAlertsTheKiller) {
    testing_support::Fixture f;
    BikeScene b = buildBike(f);
    b.p.use(boltYaw(0));
    EXPECT_EQ(b.p.message(), "You need Moto Wrench!");

    pickUp(b.p, b.wrench);
    // Index 2 comes last here, so the message has to follow from the number of bolts done, not
    // from which bolt it is.
    for (int i : {3, 1, 0, 2}) {
        b.p.use(boltYaw(i));
        EXPECT_TRUE(b.bolts[i]->isTightened);
        EXPECT_FALSE(b.bolts[i]->CanInteract());
        EXPECT_FALSE(b.bolts[i]->highline->activeSelf());
        f.runFor(1.05, kFrame);  // the state left was the 1 s idle
        EXPECT_FALSE(b.bolts[i]->object().get<engine::Collider>()->enabled());
        const bool last = i == 2;
        // Compares two truth values, so one line checks both halves: no message for the first
        // three bolts and the message for the fourth.
        EXPECT_EQ(b.p.message() == BikeBolts::kAllTightenedMessage, last) << "bolt " << i;
        EXPECT_EQ(b.p.ai->IsInvestigatingSound(), last) << "bolt " << i;
    }
    EXPECT_TRUE(b.p.alertedNear(b.bolts[2]->transform().position()));
    EXPECT_TRUE(BikeBolts::AllBoltsTightened(f.ctx()));
}

TEST(BikeBoltsTest, ABoltWithoutItsMachineStillCountsAndANewGameNeedsAllFourAgain) {
    testing_support::Fixture f;
    BikeScene b = buildBike(f, {.secondBoltWithoutMachine = true});
    tightenAll(b, f);
    EXPECT_TRUE(loggedError(f, "[BikeBolts] Animator is missing on bolt 'BikeBolt1'")) << f.logText();
    EXPECT_TRUE(BikeBolts::AllBoltsTightened(f.ctx()));
    // Builds a second scene in the same fixture; the count must drop from 4 to 0 with it, or a new
    // game would start with its bolts already done.
    buildBike(f);
    EXPECT_EQ(BikeBolts::BoltsTightenedCount(f.ctx()), 0);
}

TEST(BikeKeyTest, RefusesAnotherItemAndAMissingRepairAndStartsTheEndingWhenAllIsDone) {
    testing_support::Fixture f;
    BikeScene b = buildBike(f);
    constexpr float kIgnition = 180;
    EXPECT_FALSE(b.keyModel->activeSelf());
    EXPECT_TRUE(b.ignition->object().get<engine::Collider>()->isTrigger());

    pickUp(b.p, b.other);  // named "Bike Key", but the ignition reads the display name
    b.p.use(kIgnition);
    EXPECT_EQ(b.p.message(), "You need Bike Key!");
    pickUp(b.p, b.key);
    b.p.use(kIgnition);
    EXPECT_EQ(b.p.message(), "You can't start the bike yet!");
    EXPECT_EQ(b.p.held(), b.key) << "the key stays in the hand";

    tightenAll(b, f);
    pickUp(b.p, b.key);
    b.p.use(kIgnition);
    EXPECT_EQ(b.p.message(), "You can't start the bike yet!") << "battery and tank still missing";

    // The tank filled and the battery no longer required: both are tested on their own.
    b.tank->isFilled = true;
    // An empty ref counts as no requirement, so the start can succeed although the battery zone
    // itself was never installed.
    b.ignition->batteryZone = {};
    const engine::Ref<engine::Object> keyRef = b.key->ref();
    b.p.use(kIgnition);
    EXPECT_TRUE(b.ignition->isPlaced);
    EXPECT_FALSE(keyRef.alive());
    EXPECT_TRUE(b.keyModel->activeSelf());
    EXPECT_EQ(b.ignition->object().layer(), engine::kLayerIgnoreRaycast);
    EXPECT_FALSE(b.p.s.actionShown()) << "the hub was cleared";
    EXPECT_TRUE(b.cutscene->IsPlayingCutscene());
}

TEST(BikeKeyTest, WithoutBoltsListedItStartsWithNoneTightened) {
    testing_support::Fixture f;
    // An empty bolt list and empty repair refs leave the key as the only condition.
    BikeScene b = buildBike(f, {.withRepairs = false, .withBolts = false});
    pickUp(b.p, b.key);
    b.p.use(180);
    EXPECT_TRUE(b.ignition->isPlaced);
}

}  // namespace
