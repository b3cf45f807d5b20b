// Paid hints in the level, played by touches, the stick and frames: with the simulated advert network one
// advert buys a hint whose marker points at an item of this game's layout not yet collected, follows it across
// the screen's edge as the player turns and stops when he picks the item up; without a network the watch
// button answers "No internet connection!".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/gameplay/Hints.h"
#include "engine/ads/Ads.h"
#include "engine/ads/SimulatedAdProvider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/HintExcludeZone.h"
#include "game/flow/HintManager.h"
#include "game/flow/ItemIndicator.h"
#include "game/frontend/AdManager.h"
#include "game/world/InteractableItem.h"
#include "game/world/SpawnManager.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace controls = content::controls;
namespace hints = content::hints;
using testing_support::withAds;

Vec2 markerPixel(GameplayFixture& g) { return g.control(hints::kMarker)->get<engine::UIRect>()->screenPivot(); }

/// Where the marker must stand for the item seen through the main camera now.
Vec2 expectedMarker(GameplayFixture& g, const engine::Object& item) {
    const Vec3 projected = engine::Camera::main(g.ctx())->worldToScreen(item.transform().position());
    return game::ItemIndicator::MarkerPosition(projected, 1920, 1080, 50);
}

}  // namespace

TEST(HintsE2E, OneSimulatedAdvertBuysAHintThatFollowsAnUncollectedItemUntilHePicksItUp) {
    GameplayFixture g(0, withAds("simulated"));
    g.load();
    engine::Object* marker = g.control(hints::kMarker);
    engine::Object* count = g.control(hints::kHintCount);
    ASSERT_TRUE(marker && count);
    EXPECT_EQ(count->get<engine::Text>()->text(), "0/3");
    EXPECT_FALSE(marker->activeSelf());

    g.tap(hints::kHintButton);
    EXPECT_EQ(g.ctx().timeScale(), 0) << "the panel freezes the game";
    EXPECT_FALSE(g.control(controls::kMainControlsCanvas)->get<engine::Canvas>()->enabled());
    g.tap(hints::kWatchAdButton);
    auto& network = dynamic_cast<engine::SimulatedAdProvider&>(g.ctx().system<engine::Ads>().provider());
    ASSERT_TRUE(network.placeholderShown()) << g.f.logText();
    // The advert covers the screen and takes every touch: the panel's buttons cannot be reached under it.
    g.tap(hints::kNoThanksButton);
    EXPECT_EQ(g.ctx().timeScale(), 0);
    g.f.runFor(engine::SimulatedAdProvider::kShowSeconds + 0.2, kFrame);
    EXPECT_FALSE(network.placeholderShown());
    EXPECT_EQ(g.ctx().timeScale(), 1) << "the reward closed the panel";
    EXPECT_TRUE(g.control(controls::kMainControlsCanvas)->get<engine::Canvas>()->enabled());
    EXPECT_EQ(count->get<engine::Text>()->text(), "1/3");

    // The marker is on an item of this game's layout that is still to be found.
    auto* indicator = g.ctx().findFirst<game::ItemIndicator>();
    ASSERT_TRUE(indicator && indicator->IsActive());
    engine::Object* item = indicator->TargetItem();
    ASSERT_TRUE(item);
    auto* spawn = g.ctx().findFirst<game::SpawnManager>();
    ASSERT_TRUE(spawn);
    EXPECT_TRUE(std::any_of(spawn->items.begin(), spawn->items.end(), [&](const auto& r) { return r.get() == item; }));
    EXPECT_FALSE(item->get<game::InteractableItem>()->isCollected);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_FALSE(g.control(hints::kHintButton)->get<engine::Button>()->interactable());

    // Facing the item the marker stands over it; turned away it is pinned to the margin on the item's side.
    const Vec3 at = item->transform().position();
    ASSERT_TRUE(g.lookAt(at));
    Vec2 pixel = markerPixel(g);
    EXPECT_NEAR(pixel.x, 960, 40);
    EXPECT_NEAR(pixel.y, 540, 40);
    const Vec3 eye = g.eye();
    const Vec3 right = engine::Camera::main(g.ctx())->transform().right();
    ASSERT_TRUE(g.lookAt(eye + (eye - at) + right * 0.1f, 3));  // turned round, the item a little to his right behind
    pixel = markerPixel(g);
    const Vec2 expected = expectedMarker(g, *item);
    EXPECT_NEAR(pixel.x, expected.x, 1);
    EXPECT_NEAR(pixel.y, expected.y, 1);
    const bool onMargin = std::fabs(pixel.x - 50) < 1 || std::fabs(pixel.x - 1870) < 1 || std::fabs(pixel.y - 50) < 1 ||
                          std::fabs(pixel.y - 1030) < 1;
    EXPECT_TRUE(onMargin) << pixel.x << ", " << pixel.y;
    ASSERT_TRUE(g.lookAt(eye + (at - eye) + right * 12.0f, 3));  // to his right: off the screen's right edge
    pixel = markerPixel(g);
    EXPECT_NEAR(pixel.x, 50, 1) << "the item is off to the left";

    // Walk to it and pick it up: the hint is over and the button takes presses again.
    ASSERT_TRUE(g.walkTo({at.x, g.feet().y, at.z}, 1.2f));
    ASSERT_TRUE(g.lookAt(at, 2.5f));
    ASSERT_EQ(g.target(), item);
    g.tap(controls::kActionButton);
    EXPECT_EQ(g.hub().GetHeldObject(), item);
    EXPECT_FALSE(indicator->IsActive());
    EXPECT_FALSE(marker->activeSelf());
    g.f.step(kFrame);
    EXPECT_TRUE(g.control(hints::kHintButton)->get<engine::Button>()->interactable());
}

TEST(HintsE2E, WithoutANetworkTheWatchButtonAnswersNoInternetConnection) {
    GameplayFixture g;
    g.load();
    g.tap(hints::kHintButton);
    ASSERT_TRUE(g.ctx().findFirst<game::HintManager>()->IsPanelOpen());
    g.tap(hints::kWatchAdButton);
    engine::Object* message = g.control(hints::kNoInternetText);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->activeInHierarchy());
    EXPECT_EQ(message->get<engine::Text>()->text(), game::HintManager::kNoInternet);
    EXPECT_EQ(g.ctx().timeScale(), 1);
    EXPECT_EQ(g.control(hints::kHintCount)->get<engine::Text>()->text(), "0/3");
    EXPECT_TRUE(g.f.hasLog(engine::LogLevel::Info, std::string(game::AdManager::kLoadFailedPrefix) + engine::kAdsNetworkUnavailable));
    g.f.runFor(3.2, kFrame);
    EXPECT_FALSE(message->activeInHierarchy());
}

TEST(HintsE2E, TheBarnsItemsAreKeptOutOfHints) {
    GameplayFixture g(1);  // the layout that puts the hammer in the barn, where the cog hangs in the strongbox
    g.load();
    std::vector<std::string> excluded;
    for (engine::Object* o : game::HintExcludeZone::ExcludedItems(g.ctx())) excluded.push_back(o->name());
    std::sort(excluded.begin(), excluded.end());
    EXPECT_EQ(excluded, (std::vector<std::string>{"Cog", "Hammer"}));
    for (const char* name : {"Cog", "Hammer"})
        EXPECT_FALSE(game::HintManager::IsEligible(g.ctx(), *g.ctx().find(name)->get<game::InteractableItem>())) << name;
}
