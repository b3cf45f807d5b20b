// A short game in the level, driven only by the stick, drags and taps: through a door the hub opens, an
// item of the current layout picked up, a wardrobe entered and left.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/killer/HideSpot.h"
#include "game/world/Door.h"
#include "game/world/InteractableItem.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

}  // namespace

TEST(GameplayE2E, ThroughADoorToAnItemAndIntoAWardrobeAndOut) {
    constexpr int kSlot = 0;
    GameplayFixture g(kSlot);
    g.load();
    const float floor = level::kGroundFloorY;

    // The living-room door: walk up to it, look at it, open it with the action button.
    game::Door* door = g.ctx().find("LivingRoomDoor")->get<game::Door>();
    ASSERT_FALSE(door->IsOpen());
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-0.4f, floor, -3}));
    EXPECT_TRUE(door->IsOpen()) << "the hub opened it";

    // The layout's item in the living room: walk through the doorway to it and pick it up.
    const int itemIndex = 3;
    ASSERT_EQ(level::kItemSpots[static_cast<size_t>(level::itemSpotIndex(kSlot, itemIndex))].room, "LivingRoom");
    engine::Object* item = g.ctx().find(level::kItems[itemIndex].name);
    ASSERT_NE(item, nullptr);
    const Vec3 itemAt = item->transform().position();
    // Near enough that the item on the floor lies well within reach of the look ray, whatever the idle sway.
    ASSERT_TRUE(g.walkTo({itemAt.x + 0.9f, floor, itemAt.z}));
    EXPECT_EQ(level::roomAt(g.feet()), "LivingRoom") << "he walked through the doorway";
    ASSERT_TRUE(g.lookAt(itemAt));
    ASSERT_EQ(g.target(), item);
    EXPECT_EQ(g.ctx().find(controls::kNameLabel)->get<engine::Text>()->text(), item->name());
    g.tap(controls::kActionButton);
    EXPECT_EQ(g.hub().GetHeldObject(), item);
    EXPECT_TRUE(item->get<game::InteractableItem>()->isCollected);
    EXPECT_TRUE(g.control(controls::kDropButton)->activeSelf());

    // The wardrobe: stand before it, look at it, hide, come out.
    engine::Object* wardrobe = g.ctx().find("LivingRoomWardrobe");
    ASSERT_NE(wardrobe, nullptr);
    const Vec3 exitAt = wardrobe->findChild("ExitPosition")->transform().position();
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    EXPECT_TRUE(g.hub().IsPlayerHidden());
    EXPECT_TRUE(wardrobe->get<game::HideSpot>()->IsPlayerHiding());
    EXPECT_FALSE(g.control(controls::kMainControlsCanvas)->get<engine::Canvas>()->enabled() &&
                 g.control(controls::kMainControlsCanvas)->activeSelf())
        << "the main controls are hidden";
    EXPECT_EQ(g.control("HideLabel")->get<engine::Text>()->text(), "Exit");
    g.f.steps(60, kFrame);
    g.tap(controls::kHideButton);
    EXPECT_FALSE(g.hub().IsPlayerHidden());
    EXPECT_LT((g.feet() - exitAt).length(), 0.2f) << "he comes out in front of the wardrobe";
    EXPECT_EQ(g.hub().GetHeldObject(), item) << "the item stays in his hand";

    // And walks on: the body moves again by the stick.
    ASSERT_TRUE(g.walkTo({-5, floor, -3}));
}

// The walks round the jambs of the doorways and the open leaves standing in them, each corner walked onto
// before the next is taken: the body never touches a wall or a leaf on its way.
TEST(GameplayE2E, WalksThroughTheHouseRoundJambsAndOpenDoorsWithoutTouchingThem) {
    GameplayFixture g;
    g.load();
    if (engine::Object* killer = g.ctx().findWithTag("Killer")) killer->setActive(false);  // his round is not this walk's
    const float floor = level::kGroundFloorY;
    struct Leg {
        const char* story;
        const char* door;  // opened first from `from`, or nullptr
        Vec3 from;
        Vec3 to;
    };
    const Leg legs[] = {
        {"into the living room past its open door", "LivingRoomDoor", {-0.4f, floor, -3}, {-5, floor, -1}},
        {"back into the hall", nullptr, {}, {0, floor, 0}},
        {"into the kitchen", "KitchenDoor", {-0.4f, floor, 3}, {-5, floor, 4}},
        {"through the pantry door into the living room", "PantryDoor", {-5, floor, 1.5f}, {-5, floor, -4}},
        {"round the living-room door's leaf to the front door", nullptr, {}, {0.5f, floor, -5}},
        {"into the study", "StudyDoor", {0.4f, floor, -4.2f}, {5, floor, -3}},
        {"back through two doorways to the kitchen", nullptr, {}, {-4, floor, 2}},
    };
    for (const Leg& leg : legs) {
        if (leg.door) {
            ASSERT_TRUE(g.openDoor(leg.door, leg.from)) << leg.story;
        }
        ASSERT_TRUE(g.walkTo(leg.to)) << leg.story;
        EXPECT_EQ(g.sideTouches(), 0) << leg.story;
    }
}

// Up the stair from the middle of the hall: the way leads round the foot of the stair, never over the side
// of its second step, a rise no foot takes.
TEST(GameplayE2E, ClimbsTheStairFromTheHallByItsFootWithoutTouchingItsSide) {
    GameplayFixture g;
    g.load();
    if (engine::Object* killer = g.ctx().findWithTag("Killer")) killer->setActive(false);  // his round is not this walk's
    ASSERT_TRUE(g.walkTo({-1, level::kGroundFloorY, 1}));
    ASSERT_TRUE(g.walkTo({-0.5f, level::kUpperFloorY, 4}));
    EXPECT_EQ(level::roomAt(g.feet()), "UpperHall");
    EXPECT_EQ(g.sideTouches(), 0);
}
