// The interaction hub over real ray queries: scan rules, binding persistence, prompts, the held item.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "game/world/Door.h"
#include "game/world/InteractableItem.h"
#include "tests/game/HubScene.h"
#include "tests/support/UiDriver.h"

using namespace hub_test;
using engine::Vec3;

namespace {

const Vec3 kSmall{0.4f, 0.4f, 0.4f};

// Tests that expect a name on the label go through this helper. Boxes without the component, such
// as the plain "Lamp" rows, are expected to leave the label empty, so the label comes from
// displayName and not from the object's own name.
game::InteractableItem* named(engine::Object* o, const std::string& displayName) {
    auto* item = o->add<game::InteractableItem>();
    item->displayName = displayName;
    return item;
}

}  // namespace

// ---- scan rules ----

struct ScanCase {
    const char* story;
    // Run by buildHub before the first frame. It also receives the scene, so a row can change the
    // hub's fields as well as place boxes.
    std::function<void(engine::Context&, HubScene&)> level;
    const char* expectedTarget;  // "" for none
    // Drives three checks at once: the action button's visibility, its handler count and the
    // crosshair colour.
    bool bound;
    const char* nameLabel;
};

class HubScan : public testing::TestWithParam<ScanCase> {};

// One frame is enough, because the scan, the binding and the labels are all expected to be done in
// the same step.
TEST_P(HubScan, PicksTheTargetOverRealHits) {
    const ScanCase& c = GetParam();
    testing_support::Fixture f;
    HubScene s = buildHub(f, c.level);
    f.step();
    engine::Object* target = s.hub->CurrentTarget();
    // A null target is folded into an empty string, so one comparison covers both outcomes. An
    // object with an empty name would read as no target, so boxes in the table need names.
    EXPECT_EQ(target ? target->name() : std::string(), c.expectedTarget) << c.story;
    EXPECT_EQ(s.actionShown(), c.bound) << c.story;
    // Counting handlers catches a double registration, which would show the same button but run
    // the operation twice on one press.
    EXPECT_EQ(s.actionHandlers(), c.bound ? 1u : 0u) << c.story;
    // The crosshair follows the binding, not the target: the "Frame" row has a target but still
    // expects the off colour.
    EXPECT_EQ(s.crosshair->colour(), c.bound ? game::InteractionRaycast::kCrosshairOn : game::InteractionRaycast::kCrosshairOff)
        << c.story;
    EXPECT_EQ(s.nameText->text(), c.nameLabel) << c.story;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HubScan,
    testing::Values(
        ScanCase{"an item in reach is the target and binds picking up",
                 [](engine::Context& ctx, HubScene&) { named(box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall), "Oil Lamp"); },
                 "Lamp", true, "Oil Lamp"},
        ScanCase{"the player's own collider is skipped",
                 [](engine::Context& ctx, HubScene& s) {
                     // On the interact layer and nearer than the lamp, so without the skip this
                     // box would be the first hit and become the target.
                     engine::Object* own = box(ctx, "PlayerShell", "Player", kInteractLayer, ahead(1), kSmall);
                     // The hub is told about the collider, not the object, and before its first
                     // scan.
                     s.hub->playerCollider = engine::Ref<engine::Collider>(own->get<engine::Collider>());
                     box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall);
                 },
                 "Lamp", true, ""},
        ScanCase{"an obstacle first gives no target",
                 [](engine::Context& ctx, HubScene&) {
                     // An obstacle ends the scan instead of being skipped. The lamp stands where
                     // the first row finds it, so only the wall can be the cause of the empty
                     // result.
                     box(ctx, "Wall", "Untagged", kObstacleLayer, ahead(1), {3, 3, 0.2f});
                     box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall);
                 },
                 "", false, ""},
        ScanCase{"a collider on neither layer set is passed through",
                 [](engine::Context& ctx, HubScene&) {
                     // Same size and place as the wall in the row above, so the layer alone
                     // decides whether the ray goes on to the lamp.
                     box(ctx, "Glass", "Untagged", engine::kLayerDefault, ahead(1), {3, 3, 0.2f});
                     box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall);
                 },
                 "Lamp", true, ""},
        ScanCase{"a door beyond its reach is skipped for the item behind it, named only within 3 m",
                 [](engine::Context& ctx, HubScene&) {
                     // The ray does meet this door, but 4.2 is outside the door's own reach, which
                     // is shorter than the ray. The scan goes on to the lamp half a metre behind
                     // instead of stopping with nothing.
                     box(ctx, "Door", "Door", kInteractLayer, ahead(4.2f), {1, 2, 0.2f})->add<game::Door>();
                     // The display name is set here on purpose: the label must stay empty because
                     // of the distance, not because there is no name to show.
                     named(box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(4.7f), kSmall), "Oil Lamp");
                 },
                 "Lamp", true, ""},
        ScanCase{"a door within its reach is the target and binds",
                 [](engine::Context& ctx, HubScene&) {
                     // The same door as in the row above at half the distance, which puts the
                     // door's reach somewhere between 2.1 and 4.2.
                     box(ctx, "Door", "Door", kInteractLayer, ahead(2.1f), {1, 2, 0.2f})->add<game::Door>();
                 },
                 "Door", true, ""},
        ScanCase{"a tagged collider whose object lacks the row's component binds nothing",
                 [](engine::Context& ctx, HubScene&) { box(ctx, "Frame", "Door", kInteractLayer, ahead(2.1f), {1, 2, 0.2f}); },
                 "Frame", false, ""},
        ScanCase{"a trigger volume is hit like any collider",
                 [](engine::Context& ctx, HubScene&) {
                     // The obstacle volume in the veiled vase test below depends on the same rule.
                     box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall)->get<engine::BoxCollider>()->setTrigger(true);
                 },
                 "Lamp", true, ""},
        ScanCase{"beyond the look ray nothing is targeted",
                 [](engine::Context& ctx, HubScene&) { box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(5.5f), kSmall); },
                 "", false, ""}));

// ---- the vase hint ----

TEST(HubVase, AnIntactVaseOnNoHubLayerShowsTheHintAndKeepsTheBinding) {
    testing_support::Fixture f;
    // Filled in while buildHub runs the level, hence the capture by reference; the test needs the
    // object later to change its tag.
    engine::Object* vase = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        box(ctx, "Door", "Door", kInteractLayer, ahead(2), {1, 2, 0.2f})->add<game::Door>();
        // The default layer is in neither of the hub's layer sets, so the look scan passes through
        // the vase and the hint has to come from somewhere other than the target.
        vase = box(ctx, "Vase", "VaseDestroy", engine::kLayerDefault, right(2), kSmall);
    });
    f.step();
    ASSERT_TRUE(s.actionShown());
    EXPECT_FALSE(s.vaseText->object().activeSelf());

    // Turns from the door to the vase on the right. The scan now finds no target, which would
    // normally reset the hub, but the vase in view holds that reset back.
    s.look(90);
    f.step();
    ASSERT_NE(s.hub->CurrentTarget(), nullptr);
    EXPECT_EQ(s.hub->CurrentTarget()->name(), "Door") << "nothing is targeted, and nothing is reset";
    EXPECT_TRUE(s.vaseText->object().activeSelf());
    EXPECT_EQ(s.vaseText->text(), "Shoot to break!");
    EXPECT_TRUE(s.actionShown()) << "the door's binding stays while the vase hint shows";
    EXPECT_EQ(s.actionHandlers(), 1u);

    // The hint depends on the tag alone, the object and its collider stay. With no vase to hold
    // the reset back, the same frame drops the hint and the door's old binding together.
    vase->setTag("Untagged");  // the vase broke
    f.step();
    EXPECT_FALSE(s.vaseText->object().activeSelf());
    EXPECT_FALSE(s.actionShown());
    EXPECT_EQ(s.actionHandlers(), 0u);
}

// The counterpart of the test above: on the interact layer the same tag gives both a target and
// the hint, so the two do not exclude each other.
TEST(HubVase, AVaseOnTheInteractLayerIsTheTargetAndShowsTheHint) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene&) {
        box(ctx, "Vase", "VaseDestroy", kInteractLayer, ahead(2), kSmall);
    });
    f.step();
    ASSERT_NE(s.hub->CurrentTarget(), nullptr);
    EXPECT_EQ(s.hub->CurrentTarget()->name(), "Vase");
    EXPECT_TRUE(s.vaseText->object().activeSelf());
}

TEST(HubVase, AnObstacleInFrontOfAVaseHidesTheHintAndClearsTheBinding) {
    // Plain queries skip triggers here, so only the look ray sees the obstacle volume in front of the vase.
    testing_support::Fixture f;
    engine::Object* veil = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        // Changes the physics setting for the whole scene. It must not affect the look ray, which
        // still has to stop at the trigger volume below.
        ctx.system<engine::Physics>().setQueriesHitTriggers(false);
        box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(3), kSmall);
        box(ctx, "Vase", "VaseDestroy", engine::kLayerDefault, ahead(4), kSmall);
        // Starts at 10, well past the look ray, so the first frame can bind the lamp before the
        // veil is moved in front of everything.
        veil = box(ctx, "Veil", "Untagged", kObstacleLayer, ahead(10), {3, 3, 0.2f});
        veil->get<engine::BoxCollider>()->setTrigger(true);
    });
    f.step();
    ASSERT_TRUE(s.actionShown());
    veil->transform().setPosition(ahead(1));
    f.step();
    // Null here, where the vase test above keeps its old target: a blocked look ray resets the hub
    // even though a vase lies further along the same line.
    EXPECT_EQ(s.hub->CurrentTarget(), nullptr);
    EXPECT_FALSE(s.vaseText->object().activeSelf());
    EXPECT_FALSE(s.actionShown());
    EXPECT_EQ(s.actionHandlers(), 0u);
}

// ---- binding persistence ----

TEST(HubBinding, TheSameTargetKeepsAnEarlierBindingUntilClearUIAndReset) {
    testing_support::Fixture f;
    engine::Object* key = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        key = box(ctx, "Key", "KeyItem", kInteractLayer, ahead(2), kSmall);
    });
    f.step();
    ASSERT_EQ(s.actionHandlers(), 1u) << "KeyItem binds picking up twice in a frame, leaving one handler";

    // The object stays the same and only its tag changes. Rows are not evaluated again in a way
    // that would take back a binding while the target is unchanged.
    key->setTag("Untagged");  // no row binds for this object any more
    f.steps(3);
    EXPECT_TRUE(s.actionShown()) << "the same target keeps the binding of an earlier frame";
    EXPECT_EQ(s.actionHandlers(), 1u);

    // Drops the remembered target along with the UI. That is what makes the next frame treat the
    // key as new and find that no row binds an untagged object.
    s.hub->ClearUIAndReset();
    EXPECT_FALSE(s.actionShown());
    EXPECT_EQ(s.hub->CurrentTarget(), nullptr);
    f.step();
    EXPECT_EQ(s.hub->CurrentTarget(), key) << "the next frame treats it as a new target";
    EXPECT_FALSE(s.actionShown());
    EXPECT_EQ(s.actionHandlers(), 0u);
    EXPECT_EQ(s.crosshair->colour(), game::InteractionRaycast::kCrosshairOff);
}

// The shelf is on the interact layer, so it becomes the target although no row binds for it.
// Changing the target is enough to drop the key's binding.
TEST(HubBinding, ANewTargetResetsTheBinding) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene&) {
        box(ctx, "Key", "KeyItem", kInteractLayer, ahead(2), kSmall);
        box(ctx, "Shelf", "Untagged", kInteractLayer, right(2), kSmall);
    });
    f.step();
    ASSERT_TRUE(s.actionShown());
    s.look(90);
    f.step();
    EXPECT_EQ(s.hub->CurrentTarget()->name(), "Shelf");
    EXPECT_FALSE(s.actionShown());
    EXPECT_EQ(s.actionHandlers(), 0u);
}

TEST(HubBinding, NothingInViewClearsNameLabelPromptAndBinding) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene&) {
        named(box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall), "Oil Lamp");
    });
    f.step();
    ASSERT_EQ(s.nameText->text(), "Oil Lamp");
    // Shown while the lamp is still in view, so the prompt that disappears below was cleared by
    // the empty view and not by a timer.
    s.hub->ShowPersistentMessage("Stand up to climb");
    s.look(180);
    f.step();
    EXPECT_EQ(s.nameText->text(), "");
    EXPECT_EQ(s.messageText->text(), "");
    EXPECT_FALSE(s.hub->IsShowingPersistentMessage());
    EXPECT_FALSE(s.actionShown());
}

// The turn happens between two frames, so the hub goes straight from shelf to door and does not
// see an empty view, which would clear the prompt. The shelf binds nothing, so the action shown
// afterwards belongs to the door.
TEST(HubBinding, APromptStaysWhenTheLookTurnsToAnotherTargetThatBinds) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene&) {
        box(ctx, "Shelf", "Untagged", kInteractLayer, ahead(2), kSmall);
        box(ctx, "Door", "Door", kInteractLayer, right(2), {0.2f, 2, 1})->add<game::Door>();
    });
    f.step();
    s.hub->ShowPersistentMessage("Stand up to climb");
    s.look(90);
    f.step();
    EXPECT_EQ(s.hub->CurrentTarget()->name(), "Door");
    EXPECT_TRUE(s.actionShown()) << "the door binds";
    EXPECT_EQ(s.messageText->text(), "Stand up to climb");
    EXPECT_TRUE(s.hub->IsShowingPersistentMessage());
}

TEST(HubBinding, WithoutAnActionButtonNothingIsBound) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene& scene) {
        box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall);
        // Cleared before the first frame. The scan must still set the target; only the binding and
        // the crosshair depend on the button.
        scene.hub->doorButton = nullptr;
    });
    f.step();
    EXPECT_EQ(s.hub->CurrentTarget()->name(), "Lamp");
    EXPECT_FALSE(s.hub->IsCrosshairActive());
    EXPECT_EQ(s.actionHandlers(), 0u);
}

TEST(HubBinding, WithoutAMainCameraTheHubDoesNothing) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene& scene) {
        box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall);
        // The hub finds its camera by tag, so taking the tag away is enough, although the camera
        // object still exists.
        scene.camera->setTag("Untagged");
    });
    f.step();
    EXPECT_EQ(s.hub->CurrentTarget(), nullptr);
    EXPECT_FALSE(s.hub->IsLookingAtFuelZone());
}

TEST(HubBinding, TheBoundOperationRunsOnARealTouch) {
    testing_support::Fixture f;
    engine::Object* lamp = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        lamp = box(ctx, "Lamp", "Pickable", kInteractLayer, ahead(2), kSmall);
    });
    f.step();
    // Goes through touch input instead of fireClick, so the button must really be shown and
    // reachable for the lamp to be picked up.
    testing_support::UiDriver(f).click(s.actionButton->object());
    EXPECT_EQ(s.hub->GetHeldObject(), lamp);
}

// ---- fuel zone ----

TEST(HubFuelZone, TheFirstInteractColliderMustBeTheTank) {
    testing_support::Fixture f;
    engine::Object* wall = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        box(ctx, "Tank", "FuelCan", kInteractLayer, ahead(3), kSmall);
        wall = box(ctx, "Wall", "Untagged", kObstacleLayer, ahead(1.5f), {3, 3, 0.2f});
    });
    f.step();
    EXPECT_TRUE(s.hub->IsLookingAtFuelZone()) << "obstacle layers are not tested";
    // No frame is stepped before the next check: the fuel zone query runs when it is called, so
    // the layer change counts at once and the wall is now the first interact collider.
    wall->setLayer(kInteractLayer);
    EXPECT_FALSE(s.hub->IsLookingAtFuelZone());
    s.look(90);
    // With the wall back on the obstacle layer, the turned look is the only reason left for the
    // answer to be false.
    wall->setLayer(kObstacleLayer);
    EXPECT_FALSE(s.hub->IsLookingAtFuelZone());
}

// ---- messages ----

TEST(HubMessages, ATemporaryMessageLastsThreeSecondsAndClearsThePersistentFlag) {
    testing_support::Fixture f;
    HubScene s = buildHub(f);
    f.step();
    s.hub->ShowPersistentMessage("Stand up to climb");
    EXPECT_TRUE(s.hub->IsShowingPersistentMessage());
    // The callback shows a temporary message, and the persistent flag drops in the same call,
    // before any frame runs.
    s.hub->MessageCallback()("You need Axe!");
    EXPECT_FALSE(s.hub->IsShowingPersistentMessage());
    EXPECT_EQ(s.messageText->text(), "You need Axe!");
    f.runFor(2.9);
    EXPECT_EQ(s.messageText->text(), "You need Axe!");
    // 2.9 s and 3.1 s bracket the three seconds from both sides.
    f.runFor(0.2);
    EXPECT_EQ(s.messageText->text(), "");
}

TEST(HubMessages, ANewerMessageGetsItsOwnFullThreeSeconds) {
    testing_support::Fixture f;
    HubScene s = buildHub(f);
    f.step();
    s.hub->ShowTemporaryMessage("first");
    f.runFor(1.0);
    s.hub->ShowTemporaryMessage("second");
    // The first message's timer would have run out at 3.0 s and wiped the second one; the second
    // runs until 4.0 s, and the last check comes at 4.1 s.
    f.runFor(2.5);  // 3.5 s after the first
    EXPECT_EQ(s.messageText->text(), "second");
    f.runFor(0.6);
    EXPECT_EQ(s.messageText->text(), "");
}

TEST(HubMessages, TimeScaleZeroFreezesAMessage) {
    testing_support::Fixture f;
    HubScene s = buildHub(f);
    f.step();
    s.hub->ShowTemporaryMessage("frozen");
    f.ctx().setTimeScale(0);
    // Far longer than a message lasts, so the timer must count scaled time. After the scale is
    // restored the message still has its full three seconds left.
    f.runFor(10.0);
    EXPECT_EQ(s.messageText->text(), "frozen");
    f.ctx().setTimeScale(1);
    f.runFor(3.1);
    EXPECT_EQ(s.messageText->text(), "");
}

TEST(HubMessages, APersistentPromptStopsTheTemporaryMessageAndStaysUntilCleared) {
    testing_support::Fixture f;
    HubScene s = buildHub(f, [](engine::Context& ctx, HubScene&) {
        box(ctx, "Shelf", "Untagged", kInteractLayer, ahead(2), kSmall);  // keeps a target in view
    });
    f.step();
    s.hub->ShowTemporaryMessage("short");
    s.hub->ShowPersistentMessage("Stand up to interact!");
    // Longer than the three seconds of the stopped message, so a timer left running would have
    // emptied the text by now.
    f.runFor(5.0);
    EXPECT_EQ(s.messageText->text(), "Stand up to interact!") << "the stopped message never clears the prompt";
    s.hub->ClearPersistentMessage();
    EXPECT_EQ(s.messageText->text(), "");
    s.hub->ShowTemporaryMessage("kept");
    s.hub->ClearPersistentMessage();
    EXPECT_EQ(s.messageText->text(), "kept") << "clearing a prompt that is not shown leaves a message alone";
}

// ---- the door row ----

TEST(HubDoor, TheDoorInReachBindsItsToggleWithThePlayerAsOpener) {
    testing_support::Fixture f;
    game::Door* door = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        door = box(ctx, "Door", "Door", kInteractLayer, ahead(2), {1, 2, 0.2f})->add<game::Door>();
    });
    f.step();
    ASSERT_EQ(s.hub->CurrentTarget(), &door->object());
    ASSERT_EQ(s.actionHandlers(), 1u);
    s.actionButton->fireClick();
    EXPECT_TRUE(door->IsOpen());
    // No frame runs between the two presses, so the swing has only just begun and the door must
    // stay open.
    s.actionButton->fireClick();
    EXPECT_TRUE(door->IsOpen()) << "a second press during the swing is ignored";
    // Long enough for the swing to finish, after which a press counts again. The hub scans on
    // every one of these frames and must keep the one handler.
    f.runFor(0.6);
    s.actionButton->fireClick();
    EXPECT_FALSE(door->IsOpen()) << "the binding stays with the door while it is in view";
}
