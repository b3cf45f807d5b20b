// The paid hints: the panel that freezes the game and gives back what it found, the advert's reward turned into
// one hint, the choice of item, the exclusion volumes of the level, and the marker on and off the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/ScriptedAdProvider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/HintExcludeZone.h"
#include "game/flow/HintManager.h"
#include "game/flow/ItemIndicator.h"
#include "game/frontend/AdManager.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/world/InteractableItem.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"
#include "tests/support/UiDriver.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::HintManager;
using game::InteractableItem;
using game::ItemIndicator;
using testing_support::Fixture;

// At 1/60 s a frame is shorter than the 0.02 s physics step used by the zone tests, so a single
// frame may pass without a physics step. Tests that wait for a trigger therefore run several.
constexpr double kFrame = 1.0 / 60.0;

// Gives the text its own object under parent. It is no touch target, because the hint button's
// label lies on the button and taps there are meant for the button.
engine::Text* makeText(engine::Object* parent, const std::string& name, const std::string& shown) {
    engine::Object* o = parent->context().create(name, parent);
    o->add<engine::UIRect>();
    auto* text = o->add<engine::Text>();
    text->setText(shown);
    text->setTouchTarget(false);
    return text;
}

/// A camera at the origin looking along +z, items in front of it, the hint controls and the marker, and the
/// advert service over the scripted provider (or the offline one).
struct HintScene {
    // With scripted false no provider is installed here and the provider field stays null, so such
    // a scene must not call buyHint(). The number of places sets the number of items.
    explicit HintScene(bool scripted = true, std::vector<Vec3> itemPlaces = {{0, 0, 5}, {2, 0, 8}, {-2, 0, 8}}) : places(std::move(itemPlaces)) {
        if (scripted) {
            // Installed before the level is built, so that the AdManager made in build() finds
            // this provider when it starts. The single scripted load supplies the first advert.
            provider = &f.ctx().system<engine::Ads>().install<engine::ScriptedAdProvider>();
            provider->scriptLoad({});
        }
        // The objects behind the raw pointers below belong to the context. They may not be used
        // once another scene has replaced this one or the object has been destroyed.
        f.build([this](engine::Context& ctx) { build(ctx); });
        ads = game::AdManager::Instance(f.ctx());
        f.steps(3, kFrame);  // the service initialises and loads
    }

    void build(engine::Context& ctx) {
        ctx.create("AdManager")->add<game::AdManager>();
        engine::Object* camera = ctx.create("Camera");
        camera->setTag("MainCamera");
        camera->add<engine::Camera>();
        // Items are made in the order of places, so items[i] stands at places[i], and the tests
        // name the expected target by that index.
        for (size_t i = 0; i < places.size(); ++i) {
            engine::Object* o = ctx.create("Item" + std::to_string(i));
            o->setTag("Pickable");
            o->transform().setPosition(places[i]);
            items.push_back(o->add<InteractableItem>());
        }
        // Two canvases are hidden by the panel. The hint button sits on the first and the stick on
        // the second, so a test can switch the second off and still press the hint button.
        controls = testing_support::makeCanvas(ctx, "Controls");
        mainControls = testing_support::makeCanvas(ctx, "MainControls");
        stickObject = &testing_support::makeImage(&mainControls->object(), "Stick", 100, 100, 200, 200)->object();
        hintButton = testing_support::makeButton(&controls->object(), "HintButton", 50, 900, 300, 100);
        hintLabel = makeText(&hintButton->object(), "HintLabel", "Hint");
        count = makeText(&controls->object(), "Count", "");
        engine::Canvas* panelCanvas = testing_support::makeCanvas(ctx, "PanelCanvas", 10);
        panel = &testing_support::makeFullImage(&panelCanvas->object(), "Panel")->object();
        watch = testing_support::makeButton(panel, "Watch", 600, 400, 300, 120);
        noThanks = testing_support::makeButton(panel, "NoThanks", 1000, 400, 300, 120);
        // A child of the canvas and not of the panel: the message has to stay visible after the
        // panel itself has been deactivated.
        noInternet = makeText(&panelCanvas->object(), "NoInternet", "");

        engine::Canvas* overlay = testing_support::makeCanvas(ctx, "Overlay", 5);
        // The marker component sits on the overlay canvas while its image and texts are separate
        // objects, so these can be hidden without deactivating the component that shows them
        // again.
        marker = overlay->object().add<ItemIndicator>();
        engine::Image* image = testing_support::makeImage(&overlay->object(), "Marker", 0, 0, 60, 60);
        // With the pivot in the middle, screenPivot() gives the centre of the image, which is the
        // point the marker tests compare with the projected item.
        image->object().get<engine::UIRect>()->setPivot({0.5f, 0.5f});
        marker->indicatorImage = engine::Ref<engine::Image>(image);
        marker->timerText = engine::Ref<engine::Text>(makeText(&overlay->object(), "Timer", ""));
        marker->hintDurationLabel = engine::Ref<engine::Text>(makeText(&overlay->object(), "TimerLabel", "Hint"));

        // All references are filled in before the first frame runs, as the manager hides the panel
        // and writes the count during the frames the constructor steps.
        manager = ctx.create("HintManager")->add<HintManager>();
        manager->hintPanel = panel->ref();
        manager->hintCountText = engine::Ref<engine::Text>(count);
        manager->hintButton = engine::Ref<engine::Button>(hintButton);
        manager->hintButtonText = engine::Ref<engine::Text>(hintLabel);
        manager->watchAdButton = engine::Ref<engine::Button>(watch);
        manager->noThanksButton = engine::Ref<engine::Button>(noThanks);
        manager->noInternetText = engine::Ref<engine::Text>(noInternet);
        manager->canvasesToHide = {engine::Ref<engine::Canvas>(controls), engine::Ref<engine::Canvas>(mainControls)};
        manager->gameObjectsToHide = {stickObject->ref()};
        manager->itemIndicator = marker->refAs<ItemIndicator>();
        // Handlers are bound by method name as text, so renaming one of these methods in
        // HintManager must be followed here by hand; the compiler does not check it.
        hintButton->addBoundHandler(manager->ref(), "OnHintButtonPressed");
        watch->addBoundHandler(manager->ref(), "OnWatchAdPressed");
        noThanks->addBoundHandler(manager->ref(), "OnNoThanksPressed");
        if (extra) extra(ctx);
    }

    // Goes through the UI driver as a finger would, unlike fireClick(), which is called on the
    // button itself.
    void tap(engine::Button* button) { ui.click(button->object()); }
    /// The hint button, then watch: an advert of the scripted provider rewards after one frame.
    void buyHint() {
        // The advert shown by this purchase is already loaded. The load scripted here answers the
        // request made when that advert closes, so each purchase leaves one ready for the next.
        // The hint button must be interactable on entry: after an earlier hint, stop the marker
        // and run a frame first.
        provider->scriptLoad({});
        tap(hintButton);
        tap(watch);
        f.steps(4, kFrame);
    }
    engine::Object* target() const { return marker->TargetItem(); }

    // Must stay declared before ui, which is built from it; members are initialised in order of
    // declaration.
    Fixture f;
    testing_support::UiDriver ui{f};
    std::vector<Vec3> places;
    std::function<void(engine::Context&)> extra;
    // Held by the Ads system and not by the level, so it can still be used after a scene change.
    engine::ScriptedAdProvider* provider = nullptr;
    game::AdManager* ads = nullptr;
    std::vector<InteractableItem*> items;
    engine::Canvas* controls = nullptr;
    engine::Canvas* mainControls = nullptr;
    engine::Object* stickObject = nullptr;
    engine::Button* hintButton = nullptr;
    engine::Text* hintLabel = nullptr;
    engine::Text* count = nullptr;
    engine::Object* panel = nullptr;
    engine::Button* watch = nullptr;
    engine::Button* noThanks = nullptr;
    engine::Text* noInternet = nullptr;
    ItemIndicator* marker = nullptr;
    HintManager* manager = nullptr;
};

// Opening must record the state and closing must put back exactly that. A close that simply
// switched everything on and set the time scale to 1 would pass "in play" but fail on the main
// controls in "hiding", and on the time scale and the stick in "frozen".
TEST(HintPanel, FreezesTheGameAndGivesBackWhatItFoundWhenItCloses) {
    struct Case {
        const char* what;
        float timeScale;
        bool mainControlsOn;
        bool stickOn;
    };
    for (const Case c : {Case{"in play", 1, true, true}, Case{"hiding", 1, false, true}, Case{"frozen", 0, true, false}}) {
        HintScene s;
        ASSERT_FALSE(s.panel->activeSelf()) << "hidden before the first frame";
        EXPECT_EQ(s.count->text(), "0/3");
        // Set after the constructor's frames and before the press, so the manager has to read
        // these values when the panel opens; values remembered from the start of the level would
        // be wrong.
        s.f.ctx().setTimeScale(c.timeScale);
        s.mainControls->setEnabled(c.mainControlsOn);
        s.stickObject->setActive(c.stickOn);
        s.tap(s.hintButton);
        ASSERT_TRUE(s.manager->IsPanelOpen()) << c.what;
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_EQ(s.f.ctx().timeScale(), 0);
        EXPECT_FALSE(s.controls->enabled());
        EXPECT_FALSE(s.mainControls->enabled());
        EXPECT_FALSE(s.stickObject->activeSelf());
        s.tap(s.noThanks);
        EXPECT_FALSE(s.manager->IsPanelOpen());
        EXPECT_FALSE(s.panel->activeSelf());
        EXPECT_EQ(s.f.ctx().timeScale(), c.timeScale) << c.what;
        EXPECT_TRUE(s.controls->enabled());
        EXPECT_EQ(s.mainControls->enabled(), c.mainControlsOn) << c.what;
        EXPECT_EQ(s.stickObject->activeSelf(), c.stickOn) << c.what;
        EXPECT_EQ(s.manager->HintsUsed(), 0);
    }
}

// The two waits bracket the three seconds: the message is still there after 2.9 s and gone after
// 3.1 s. No hint is counted, as no advert was watched.
TEST(HintPanel, WithoutAnAdvertItClosesAndSaysNoInternetForThreeSeconds) {
    HintScene s(false);  // the offline provider: every load fails
    s.tap(s.hintButton);
    s.tap(s.watch);
    EXPECT_FALSE(s.manager->IsPanelOpen());
    EXPECT_EQ(s.f.ctx().timeScale(), 1);
    EXPECT_TRUE(s.noInternet->object().activeSelf());
    EXPECT_EQ(s.noInternet->text(), HintManager::kNoInternet);
    EXPECT_EQ(s.manager->HintsUsed(), 0);
    EXPECT_FALSE(s.marker->IsActive());
    s.f.runFor(2.9, kFrame);
    EXPECT_TRUE(s.noInternet->object().activeSelf());
    s.f.runFor(0.2, kFrame);
    EXPECT_FALSE(s.noInternet->object().activeSelf());

    // Without the service at all the answer is the same.
    s.f.ctx().destroy(&s.ads->object());
    s.f.step(kFrame);
    // The message of the first try has been hidden by now, so seeing it again below proves that
    // this second try raised it.
    s.tap(s.hintButton);
    s.tap(s.watch);
    EXPECT_FALSE(s.manager->IsPanelOpen());
    EXPECT_TRUE(s.noInternet->object().activeSelf());
}

TEST(HintPanel, OneAdvertGivesExactlyOneHintEvenWhenTheServiceRewardsTwice) {
    HintScene s;
    ASSERT_TRUE(s.ads->IsRewardedReady());
    // The six frames stepped below cover both the reward after one frame and the closing after
    // three, so a second reward would have had time to count as 2/3.
    s.provider->setShow({.duplicateReward = true, .rewardAfterFrames = 1, .closedAfterFrames = 3});
    s.tap(s.hintButton);
    s.tap(s.watch);
    EXPECT_TRUE(s.manager->IsPanelOpen()) << "open while the advert shows";
    s.f.steps(6, kFrame);
    EXPECT_FALSE(s.manager->IsPanelOpen());
    EXPECT_EQ(s.f.ctx().timeScale(), 1);
    EXPECT_EQ(s.manager->HintsUsed(), 1);
    EXPECT_EQ(s.count->text(), "1/3");
    EXPECT_TRUE(s.marker->IsActive());
    // Item 0 is both the first one made and the nearest to the camera, at 5 units against about
    // 8.2 for the others, so this does not tell which of the two decides.
    EXPECT_EQ(s.target(), &s.items[0]->object());
    EXPECT_FALSE(s.hintButton->interactable()) << "no presses while the marker shows";
}

TEST(HintPanel, TheWatchButtonDoesNothingWhileTheAdvertShows) {
    HintScene s;
    // A manual show stays up until the test calls rewardShown() and closeShown(), which leaves
    // room for the second press in between.
    s.provider->setShow({.manual = true});
    s.tap(s.hintButton);
    s.tap(s.watch);
    ASSERT_TRUE(s.ads->IsShowingRewarded());
    // This press must not be taken for the case without an advert, which closes the panel and
    // shows the message, nor start a second show; showCalls() checks the latter at the end.
    s.tap(s.watch);
    EXPECT_TRUE(s.manager->IsPanelOpen());
    EXPECT_FALSE(s.noInternet->object().activeSelf());
    EXPECT_EQ(s.f.ctx().timeScale(), 0);
    s.provider->rewardShown();
    s.provider->closeShown();
    s.f.steps(3, kFrame);
    EXPECT_EQ(s.manager->HintsUsed(), 1);
    EXPECT_EQ(s.provider->showCalls(), 1);
}

TEST(HintPanel, AnAdvertClosedWithoutItsRewardLeavesThePanelOpenForAnotherTry) {
    HintScene s;
    // The advert closes after one frame without a reward. The panel must then keep the game frozen
    // and the watch button usable, with the count unchanged.
    s.provider->setShow({.reward = false, .closedAfterFrames = 1});
    s.provider->scriptLoad({});  // the next advert, asked for when this one closes
    s.tap(s.hintButton);
    s.tap(s.watch);
    s.f.steps(5, kFrame);
    EXPECT_TRUE(s.manager->IsPanelOpen());
    EXPECT_EQ(s.f.ctx().timeScale(), 0);
    EXPECT_EQ(s.manager->HintsUsed(), 0);
    ASSERT_TRUE(s.ads->IsRewardedReady());
    // Back to the default show, which does give its reward, so the same open panel can now
    // complete the purchase.
    s.provider->setShow({});
    s.tap(s.watch);
    s.f.steps(4, kFrame);
    EXPECT_EQ(s.manager->HintsUsed(), 1);
    EXPECT_FALSE(s.manager->IsPanelOpen());
}

TEST(HintPanel, ARewardAfterTheLevelIsGoneTouchesNothing) {
    HintScene s;
    s.provider->setShow({.manual = true});
    s.tap(s.hintButton);
    s.tap(s.watch);
    // The level is replaced while the advert is still showing, so the reward arrives when the
    // manager that asked for it no longer exists.
    auto& scenes = s.f.ctx().system<engine::Scenes>();
    scenes.add("Menu", [](engine::Context& ctx) { ctx.create("Menu"); });
    scenes.load("Menu");
    s.f.step(kFrame);
    // Checked before the reward is sent: with the old manager still alive the rest of the test
    // would prove nothing.
    ASSERT_EQ(s.f.ctx().findFirst<HintManager>(true), nullptr);
    s.provider->rewardShown();
    s.provider->closeShown();
    s.f.steps(4, kFrame);  // under the address checker a late call into the old manager would be caught
    // The open panel had set the time scale to 0. A reward handler that still ran would have
    // closed the panel and brought back 1.
    EXPECT_EQ(s.f.ctx().timeScale(), 0) << "nothing of the old level ran";
}

// The targets run item 0, item 1, item 1. The second purchase passes over item 0 as the last one
// shown; for the third, item 0 is collected and item 2 excluded, so item 1 comes again although it
// was the last.
TEST(HintChoice, AnotherItemThanLastTimeUntilOnlyOneIsLeftAndThreeHintsAtMost) {
    HintScene s;
    s.buyHint();
    ASSERT_EQ(s.target(), &s.items[0]->object());
    // The hint button takes no presses while the marker shows, so the marker is stopped and a
    // frame is run before each further purchase.
    s.marker->StopIndicator();
    s.f.step(kFrame);
    s.buyHint();
    EXPECT_EQ(s.target(), &s.items[1]->object()) << "not the same item twice when another is there";
    s.marker->StopIndicator();
    s.items[0]->isCollected = true;
    s.items[2]->excludeFromHint = true;
    s.f.step(kFrame);
    s.buyHint();
    EXPECT_EQ(s.target(), &s.items[1]->object()) << "the one eligible item again";
    EXPECT_EQ(s.count->text(), "3/3");
    EXPECT_EQ(s.hintLabel->text(), HintManager::kNoHintsLeft);
    s.marker->StopIndicator();
    s.f.steps(2, kFrame);
    EXPECT_FALSE(s.hintButton->interactable());
    // Fired at the button directly, past the UI driver, to check that the panel stays shut even
    // when a click arrives after the third hint.
    s.hintButton->fireClick();
    EXPECT_FALSE(s.manager->IsPanelOpen());
    EXPECT_EQ(s.hintLabel->text(), HintManager::kNoHintsLeft);
}

// Whether there is an item to find is asked anew at each press. The failed press must leave
// nothing behind: the next one opens the panel and the label returns to the text it had at the
// start.
TEST(HintChoice, NoItemsToFindLastsOnlyUntilAnItemIsThere) {
    HintScene s(true, {{0, 0, 5}});
    s.items[0]->object().setActive(false);  // in a closed locker
    s.tap(s.hintButton);
    EXPECT_FALSE(s.manager->IsPanelOpen());
    EXPECT_EQ(s.hintLabel->text(), HintManager::kNoItemsToFind);
    s.items[0]->object().setActive(true);  // the locker opens
    s.tap(s.hintButton);
    EXPECT_TRUE(s.manager->IsPanelOpen());
    EXPECT_EQ(s.hintLabel->text(), "Hint");
}

TEST(HintMarker, AnItemDestroyedWithoutAPickUpEndsTheHintAndFreesTheButton) {
    HintScene s;
    s.buyHint();
    ASSERT_TRUE(s.marker->IsActive());
    // The item vanishes without being collected, so the marker has to notice by itself that its
    // target is gone; otherwise the hint button would stay locked.
    s.f.ctx().destroy(s.target());
    s.f.steps(2, kFrame);
    EXPECT_FALSE(s.marker->IsActive());
    EXPECT_FALSE(s.f.ctx().find("Marker"));
    EXPECT_TRUE(s.hintButton->interactable());
}

// The seconds are rounded up. A few frames after the start just under 30 s remain and "30" is
// shown; 29.5 s later about half a second remains and "1" is shown. Another 0.6 s takes the total
// past 30 and ends the hint.
TEST(HintMarker, CountsDownInWholeSecondsAndEndsAfterItsDuration) {
    HintScene s;
    s.buyHint();
    ASSERT_TRUE(s.marker->IsActive());
    engine::Object* timer = s.f.ctx().find("Timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->get<engine::Text>()->text(), "30");
    s.f.runFor(29.5, kFrame);
    EXPECT_EQ(timer->get<engine::Text>()->text(), "1");
    EXPECT_TRUE(s.marker->IsActive());
    s.f.runFor(0.6, kFrame);
    EXPECT_FALSE(s.marker->IsActive());
    EXPECT_FALSE(s.f.ctx().find("Timer")) << "hidden with the marker";
    EXPECT_TRUE(s.hintButton->interactable());
}

TEST(HintMarker, AStrikeStopsTheMarkerAndClosesThePanel) {
    HintScene s;
    s.buyHint();
    ASSERT_TRUE(s.marker->IsActive());
    engine::Object* player = s.f.ctx().create("Player");
    player->setTag("Player");
    auto* strike = s.f.ctx().create("Killer")->add<game::KillerAttackSystem>();
    strike->player = player->ref();
    s.manager->killerAttackSystem = strike->refAs<game::KillerAttackSystem>();
    // The button is locked while the marker shows, so the two cannot be brought up together by
    // pressing. The marker is stopped, the panel opened, and the marker then started directly,
    // which lets one strike be tested against both.
    s.marker->StopIndicator();
    s.f.step(kFrame);
    s.tap(s.hintButton);
    s.marker->StartIndicator(&s.items[2]->object());
    ASSERT_TRUE(s.manager->IsPanelOpen());
    strike->TriggerPitDeath();
    // The panel holds the time scale at 0 here, so the strike must take effect in a frame in which
    // no game time passes.
    s.f.step(kFrame);
    EXPECT_FALSE(s.manager->IsPanelOpen());
    EXPECT_FALSE(s.marker->IsActive());
    EXPECT_EQ(s.f.ctx().timeScale(), 1);
}

// The marker's place for a projected point on a 1920 x 1080 screen with a margin of 50.
TEST(HintMarker, StandsOverThePointOrOnTheMarginInItsDirection) {
    // The x and y of projected are pixels with y growing upwards; z is the depth, positive in
    // front of the camera and zero or negative in its plane or behind it.
    struct Case {
        const char* what;
        Vec3 projected;
        Vec2 expected;
    };
    // Measured from the centre (960, 540), the margin lies 910 to each side and 490 up and down.
    // Off the top: the offset (-400, 1000) is scaled by 490/1000 to (-196, 490), giving (764,
    // 1030). Behind the camera the offset is mirrored first: (540, 0) becomes (-540, 0) and is
    // stretched to the left margin at x = 50, though the point itself lay on the screen. Without a
    // usable direction the marker goes to the bottom middle, (960, 50).
    const Case cases[] = {
        {"on screen", {700, 300, 5}, {700, 300}},
        {"just inside the margin", {51, 1029, 2}, {51, 1029}},
        {"on the margin line", {50, 540, 2}, {50, 540}},
        {"off the right edge", {3000, 540, 5}, {1870, 540}},
        {"off the top, to the left", {560, 1540, 5}, {764, 1030}},
        {"off a corner", {960 + 2000, 540 + 2000, 5}, {960 + 490, 1030}},
        {"behind, projected right", {1500, 540, -3}, {50, 540}},
        {"behind, projected low", {960, 100, -3}, {960, 1030}},
        {"in the camera's plane", {960, 540, 0}, {960, 50}},
        {"straight behind", {960, 540, -4}, {960, 50}},
        {"straight ahead but too close to tell", {960, 540, 1e-9f}, {960, 540}},
        {"not a number", {NAN, 540, 3}, {960, 50}},
        {"infinitely far right", {INFINITY, 540, 3}, {960, 50}},
    };
    for (const Case& c : cases) {
        const Vec2 at = ItemIndicator::MarkerPosition(c.projected, 1920, 1080, 50);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << c.what;
        EXPECT_NEAR(at.x, c.expected.x, 0.01f) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 0.01f) << c.what;
    }
}

// Runs the placing rule through a real camera. Turned by -80 degrees the item lies 80 degrees to
// the right, still in front; turned by 100 it lies 100 degrees to the left, behind the camera,
// where the projection is mirrored and the marker must still point left.
TEST(HintMarker, FollowsTheItemAcrossTheScreensEdgeAsTheCameraTurns) {
    HintScene s(true, {{0, 0, 5}});
    s.buyHint();
    engine::Object* camera = s.f.ctx().find("Camera");
    engine::Object* mark = s.f.ctx().find("Marker");
    ASSERT_TRUE(mark && camera);
    auto pivot = [&] { return mark->get<engine::UIRect>()->screenPivot(); };
    s.f.step(kFrame);
    EXPECT_NEAR(pivot().x, 960, 1);
    EXPECT_NEAR(pivot().y, 540, 1);
    camera->transform().setRotation(engine::Quat::euler(0, -80, 0));  // the item falls off the right edge
    s.f.step(kFrame);
    EXPECT_NEAR(pivot().x, 1870, 1);
    camera->transform().setRotation(engine::Quat::euler(0, 180, 0));  // straight behind
    s.f.step(kFrame);
    EXPECT_NEAR(pivot().x, 960, 1);
    EXPECT_NEAR(pivot().y, 50, 1);
    camera->transform().setRotation(engine::Quat::euler(0, 100, 0));  // behind, to the left
    s.f.step(kFrame);
    EXPECT_NEAR(pivot().x, 50, 1);
}

// ---- the exclusion volumes ----

/// A trigger box zone at centre with its collider.
game::HintExcludeZone* makeZone(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size) {
    engine::Object* o = ctx.create(name);
    o->transform().setPosition(centre);
    // The box is centred on the zone's own object, so centre is the middle of the excluded space
    // and size its full extent: size 1 reaches 0.5 to each side.
    o->add<engine::BoxCollider>(Vec3::zero(), size)->setTrigger(true);
    return o->add<game::HintExcludeZone>();
}

TEST(HintExclusion, ItemsInsideAnyZoneOfTheLevelAreSkippedAndANewLevelStartsWithNone) {
    HintScene s(true, {{0, 0, 5}, {2, 0, 8}, {-2, 0, 8}});
    makeZone(s.f.ctx(), "FirstZone", {0, 0, 5}, {1, 1, 1});
    s.f.step(kFrame);
    // A zone made later adds to the list instead of emptying it.
    makeZone(s.f.ctx(), "LaterZone", {2, 0, 8}, {1, 1, 1});
    s.f.step(kFrame);
    // The comparison of vectors checks the order as well: the item of the first zone comes before
    // that of the later one, and neither appears twice.
    EXPECT_EQ(game::HintExcludeZone::ExcludedItems(s.f.ctx()),
              (std::vector<engine::Object*>{&s.items[0]->object(), &s.items[1]->object()}));
    s.buyHint();
    // Item 2, at x = -2, lies outside both boxes and is the one item left to choose.
    EXPECT_EQ(s.target(), &s.items[2]->object());

    // The next level has no zones: nothing of the old list is left.
    s.f.build([](engine::Context& ctx) { ctx.create("Empty"); });
    EXPECT_TRUE(game::HintExcludeZone::ExcludedItems(s.f.ctx()).empty());
}

// The collider belongs to the child while the exclusion is asked for the item above it, so the
// zone has to get from the object it touched to the item.
TEST(HintExclusion, AnItemWhoseColliderSitsOnAChildIsExcludedWhenItEntersAndFreedWhenItLeaves) {
    HintScene s(true, {{0, 0, 5}, {6, 0, 5}});
    makeZone(s.f.ctx(), "Zone", {0, 0, 20}, {2, 2, 2});
    engine::Object* item = &s.items[0]->object();
    engine::Object* shape = s.f.ctx().create("Shape", item);
    shape->setTag("Pickable");
    auto* body = item->add<engine::RigidBody>();
    // A kinematic body is not moved by gravity or contacts, so the item stays where the test puts
    // it.
    body->setKinematic(true);
    shape->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.3f, 0.3f, 0.3f});
    s.f.step(kFrame);
    ASSERT_TRUE(game::HintExcludeZone::ExcludedItems(s.f.ctx()).empty());
    item->transform().setPosition({0, 0, 20});
    // Three frames make 0.05 s, enough for two physics steps of 0.02 s, so the entry has been
    // reported before the check; the same holds for the exit below.
    s.f.steps(3, kFrame);
    EXPECT_TRUE(game::HintExcludeZone::IsExcluded(s.f.ctx(), *item));
    // Being excluded must also reach the choice of items, which asks IsEligible().
    EXPECT_FALSE(HintManager::IsEligible(s.f.ctx(), *s.items[0]));
    item->transform().setPosition({0, 0, 5});
    s.f.steps(3, kFrame);
    EXPECT_FALSE(game::HintExcludeZone::IsExcluded(s.f.ctx(), *item));
}

}  // namespace

namespace {

TEST(HintMarker, TakesTheMainCameraWhenItFirstNeedsOneIfThereWasNoneAtTheStart) {
    // As in the level, where the intro has the gameplay camera switched off when the marker starts.
    HintScene s(true, {{3, 0, 5}});
    engine::Object* camera = s.f.ctx().find("Camera");
    camera->get<engine::Camera>()->setEnabled(false);
    // Drops the camera the marker already found during the constructor's frames; the next frame
    // then runs with no enabled camera to take its place.
    s.marker->mainCamera.reset();
    s.f.step(kFrame);
    camera->get<engine::Camera>()->setEnabled(true);
    s.buyHint();
    s.f.step(kFrame);
    const Vec2 pivot = s.f.ctx().find("Marker")->get<engine::UIRect>()->screenPivot();
    const Vec3 projected = camera->get<engine::Camera>()->worldToScreen({3, 0, 5});
    EXPECT_NEAR(pivot.x, projected.x, 1);
    EXPECT_NEAR(pivot.y, projected.y, 1);
    // The item stands 3 units to the right, so a marker left at the centre of the screen, x = 960,
    // would fail here.
    EXPECT_GT(pivot.x, 1000);
}

}  // namespace
