// Operations that only a scene binds to a button: collecting an item, hiding a hide spot's button.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/killer/HideSpot.h"
#include "game/world/InteractableItem.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace {

// Checks operations that are bound to a button by name, the way a scene stores them, instead of
// being called from code. build makes a trigger button, an item and a hide spot with its own
// button; each test binds one operation to the trigger and fires a click. The result is read from
// the target's state, so a name that does not resolve shows up as a failed expectation.
struct Rig {
    engine::Button* trigger = nullptr;
    engine::Button* hideButton = nullptr;
    engine::Object* item = nullptr;
    game::InteractableItem* record = nullptr;
    game::HideSpot* spot = nullptr;
};

Rig build(testing_support::Fixture& f) {
    Rig r;
    f.build([&](engine::Context& ctx) {
        engine::Canvas* canvas = testing_support::makeCanvas(ctx, "HUD");
        r.trigger = testing_support::makeButton(&canvas->object(), "SceneButton", 200, 200, 100, 100);
        r.hideButton = testing_support::makeButton(&canvas->object(), "HideButton", 600, 200, 100, 100);
        r.item = ctx.create("Lantern");
        r.record = r.item->add<game::InteractableItem>();
        r.spot = ctx.create("Wardrobe")->add<game::HideSpot>();
        r.spot->hideButton = engine::Ref<engine::Button>(r.hideButton);
    });
    // One frame lets the components start before a test binds to them.
    f.step();
    return r;
}

}  // namespace

TEST(SceneBindings, ACollectBoundInTheSceneMarksTheItemAndSwitchesItOff) {
    testing_support::Fixture f;
    Rig r = build(f);
    r.trigger->addBoundHandler(r.record->ref(), "Collect");
    r.trigger->fireClick();
    EXPECT_TRUE(r.record->isCollected);
    EXPECT_FALSE(r.item->activeSelf());
}

TEST(SceneBindings, AHideButtonBoundInTheSceneHidesTheSpotsButton) {
    testing_support::Fixture f;
    Rig r = build(f);
    // The button must be on beforehand, or finding it off after the click would prove nothing.
    ASSERT_TRUE(r.hideButton->object().activeSelf());
    // The text names an operation of the hide spot. The button object made in build has the same
    // name, but the binding goes to the spot's component, which then switches off the button it
    // refers to.
    r.trigger->addBoundHandler(r.spot->ref(), "HideButton");
    r.trigger->fireClick();
    EXPECT_FALSE(r.hideButton->object().activeSelf());
    EXPECT_FALSE(r.spot->IsPlayerHiding()) << "only the button goes";
}
