// The level's zones played by touches, the stick and frames: the flashlight offered in the dark storage room,
// the house's ambient sound heard from the start and fading as the player walks out of the house and back, and a wardrobe the killer did not
// see him enter, which the killer then passes by.
#include <gtest/gtest.h>

#include "content/gameplay/Zones.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/player/FlashlightToggle.h"
#include "game/world/Door.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;
namespace zones = content::zones;

/// Opens the named door from where the player stands: look at it, tap the action button, wait for the swing.
void openDoor(GameplayFixture& g, const char* name, Vec3 lookAt) {
    // The helper returns void because gtest's fatal assertions need that. A failure here leaves
    // this helper alone, and the calling test carries on with its next line.
    engine::Object* doorObject = g.ctx().find(name);
    ASSERT_NE(doorObject, nullptr) << name;
    ASSERT_TRUE(g.lookAt(lookAt)) << name;
    // Checking the target before the tap tells a bad aim or a blocked view from a door that does
    // not answer the button.
    ASSERT_EQ(g.target(), doorObject) << name;
    g.tap(controls::kActionButton);
    game::Door* door = doorObject->get<game::Door>();
    // The door counts as open straight after the tap, while it is still swinging. The wait is
    // therefore on IsAnimating, so that the walk that follows does not start against a moving
    // door.
    ASSERT_TRUE(door->IsOpen()) << name;
    ASSERT_TRUE(g.f.stepUntil([&] { return !door->IsAnimating(); }, 300)) << name;
}

// Both lookups are used unchecked, so the name must belong to an object that has an AudioSource.
float volumeOf(GameplayFixture& g, const char* source) { return g.ctx().find(source)->get<engine::AudioSource>()->volume(); }

}  // namespace

TEST(ZonesE2E, TheFlashlightIsOfferedInTheDarkStorageRoomAndWithdrawnOutsideIt) {
    GameplayFixture g;
    g.load();
    engine::Object* button = g.control(zones::kFlashlightButton);
    engine::Object* message = g.control(zones::kFlashlightMessage);
    ASSERT_NE(button, nullptr);
    auto* torch = g.player().getInChildren<game::FlashlightToggle>();
    ASSERT_NE(torch, nullptr);
    // Button hidden and light off are the starting state that the later checks compare with.
    engine::Light* light = torch->flashlight.get();
    EXPECT_FALSE(button->activeSelf()) << "no flashlight in the lit hall";
    EXPECT_FALSE(light->enabled());

    const float u = level::kUpperFloorY;
    // The first target is already at upper-floor height, past the end of the stair, so this walk
    // includes the climb. The second stops at x 1.1, which is 0.9 short of the point at x 2 that
    // he then looks at.
    const float stairX = (level::kStairX0 + level::kStairX1) / 2;
    ASSERT_TRUE(g.walkTo({stairX - 0.5f, u, level::kStairZ1 + 0.8f}, 0.4f));
    ASSERT_TRUE(g.walkTo({1.1f, u, -4.2f}, 0.3f));
    openDoor(g, "StorageRoomDoor", {2, u + controls::kEyeHeight - 0.2f, -4.2f});
    ASSERT_TRUE(g.walkTo({5, u, -3}, 0.4f));
    // This separates a walk that ended in the wrong place from a zone that failed to offer the
    // button.
    ASSERT_EQ(level::roomAt(g.feet()), level::kDarkRoom);
    EXPECT_TRUE(button->activeInHierarchy()) << "the button is offered in the dark room";

    g.tap(zones::kFlashlightButton);
    EXPECT_TRUE(torch->IsOn());
    EXPECT_TRUE(light->enabled());
    // Half a second more than the message's 2 s, so the check does not hang on the exact frame in
    // which it goes.
    g.f.runFor(2.5);
    EXPECT_FALSE(message->activeSelf()) << "the message goes after 2 s";
    EXPECT_TRUE(button->activeSelf()) << "the button stays while he is inside";

    // He leaves with the flashlight still on, so the checks below cover switching it off as well
    // as taking the button away.
    ASSERT_TRUE(g.walkTo({0, u, -4.2f}, 0.4f));
    EXPECT_FALSE(button->activeSelf()) << "withdrawn outside";
    EXPECT_FALSE(torch->IsOn());
    EXPECT_FALSE(light->enabled());
}

TEST(ZonesE2E, TheHouseIsHeardAfterTheIntroAndFadesOutAndTheWindInAsThePlayerWalksIntoTheYardAndBackAgain) {
    GameplayFixture g;
    g.load();
    // The fade has to land on the full volume exactly, since the wait compares with ==. It gives
    // up after 900 frames.
    ASSERT_TRUE(g.f.stepUntil([&] { return volumeOf(g, zones::kHouseAmbience) == zones::kHouseVolume; }, 900, kFrame))
        << "he starts inside the house, and hears it once the intro is over without walking anywhere";
    EXPECT_EQ(volumeOf(g, zones::kWindAmbience), 0) << "he starts inside the house";

    const float floor = level::kGroundFloorY;
    ASSERT_TRUE(g.walkTo({0, floor, -5.2f}, 0.3f));
    openDoor(g, "FrontDoor", {0, floor + controls::kEyeHeight - 0.2f, -6});
    ASSERT_TRUE(g.walkTo({0, 0, -10}, 0.5f));
    g.f.runFor(1);
    // A reading taken during the fade: strictly between silence and full volume, it shows that the
    // wind rises gradually and does not jump.
    const float windRising = volumeOf(g, zones::kWindAmbience);
    EXPECT_GT(windRising, 0);
    EXPECT_LT(windRising, zones::kWindVolume);
    g.f.runFor(5);
    EXPECT_FLOAT_EQ(volumeOf(g, zones::kWindAmbience), zones::kWindVolume);
    EXPECT_EQ(volumeOf(g, zones::kHouseAmbience), 0);

    // The front door was left open, so the way back needs no second tap. The 6 s wait equals the 1
    // + 5 s allowed for the fade outside.
    ASSERT_TRUE(g.walkTo({0, floor, -3}, 0.5f));
    g.f.runFor(6);
    EXPECT_EQ(volumeOf(g, zones::kWindAmbience), 0) << "back inside, the wind is gone";
    EXPECT_FLOAT_EQ(volumeOf(g, zones::kHouseAmbience), zones::kHouseVolume);
}

TEST(ZonesE2E, HiddenInTheBedroomWardrobeUnseenThePlayerIsPassedByTheKillerOnHisRound) {
    GameplayFixture g;
    g.load();
    game::ChaseAI* killer = g.ctx().findFirst<game::ChaseAI>(true);
    ASSERT_NE(killer, nullptr) << "the level has its killer";
    engine::Object* wardrobe = g.ctx().find("BedroomWardrobe");
    ASSERT_NE(wardrobe, nullptr);
    auto* spot = wardrobe->get<game::HideSpot>();
    EXPECT_EQ(spot->killerAI.get(), killer) << "the level wires every hide spot to the killer";

    // Up the stair, into the bedroom and into its wardrobe while the killer is out in the barn.
    const float u = level::kUpperFloorY;
    ASSERT_TRUE(g.walkTo({-0.5f, u, 4}, 0.4f));
    ASSERT_TRUE(g.walkTo({-1.1f, u, 3}, 0.3f));
    openDoor(g, "BedroomDoor", {-2, u + controls::kEyeHeight - 0.2f, 3});
    // Read before he hides, because the last check measures how far from this point he stands
    // after coming out.
    const Vec3 exitAt = wardrobe->findChild("ExitPosition")->transform().position();
    ASSERT_TRUE(g.walkTo(exitAt));
    ASSERT_TRUE(g.lookAt(wardrobe->transform().position()));
    g.tap(controls::kHideButton);
    ASSERT_TRUE(spot->IsPlayerHiding());
    EXPECT_FALSE(killer->KillerKnowsHideSpotLocation()) << "the killer did not see him go in";
    EXPECT_TRUE(killer->IsPlayerEffectivelyHiddenToOtherSystems());

    // The killer's round brings him into the bedroom, a few steps from the wardrobe, and out again.
    engine::Object& body = killer->object();
    // Starts far above any real distance, so the first frame replaces it. It keeps its value
    // between frames, which makes the condition a sequence: first nearer than 3.5, later farther
    // than 6. Distances of 8, 4 and 7 do not end the wait, while 8, 3 and 7 do.
    float closest = 1e9f;
    const bool cameAndWent = g.f.stepUntil(
        [&] {
            // A failed EXPECT does not stop the loop, so a chase is reported for the frames it
            // lasts and the round still runs on.
            EXPECT_FALSE(killer->IsChasing()) << "he never goes after the hidden player";
            const float d = Vec3::distance(body.transform().position(), g.feet());
            closest = std::fmin(closest, d);
            return closest < 3.5f && d > 6;
        },
        240 * 60, kFrame);
    ASSERT_TRUE(cameAndWent) << "the killer came no closer than " << closest << " m";
    EXPECT_TRUE(spot->IsPlayerHiding()) << "he passed by and the player is still inside";
    EXPECT_TRUE(g.hub().IsPlayerHidden());

    // The button that put him in also takes him out.
    g.tap(controls::kHideButton);
    EXPECT_FALSE(spot->IsPlayerHiding());
    EXPECT_LT((g.feet() - exitAt).length(), 0.2f);
}
