// The keyed containers used through the hub's action button: each one with the right item, a wrong one and
// none, as one table; then the barn doors' moving time and the door's swing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/world/BarnDoors.h"
#include "game/world/BridgeSystem.h"
#include "game/world/KeyDoor.h"
#include "game/world/KeyItem.h"
#include "game/world/Locker.h"
#include "game/world/ShovelBox.h"
#include "game/world/Treasure.h"
#include "game/world/WoodenCrate.h"
#include "tests/game/world/PuzzleScene.h"

namespace {

using namespace puzzle_test;
using engine::Quat;
using engine::Vec3;

// One parameterised test takes each container through refusal, opening and a further use, with a
// table row giving its build step, its two items, its refusal text and its test for being open.
// The build step runs inside buildPuzzle, before the first frames; pickUp and use then drive the
// hub, and runFor gives swings and animations time to end before the result is read. The remaining
// tests cover timing, missing parts and direct TryOpen calls. Angles passed to use and look are
// yaws in degrees, and this one faces the spot given by hub_test::ahead.
constexpr float kAhead = 0;

/// An item's three names: its object's, its shown name (none: no InteractableItem) and its key name (none: no KeyItem).
struct ItemNames {
    std::string objectName;
    std::string displayName;
    std::string keyName;
};

// The shown name is handled by item(), which also skips its component when the string is empty, so
// only the key name is added here. The position is just a resting place, since pickUp moves the
// item in front of the player.
engine::Object* makeItem(engine::Context& ctx, const ItemNames& names, Vec3 at) {
    engine::Object* o = item(ctx, names.objectName, names.displayName, at);
    if (!names.keyName.empty()) o->add<game::KeyItem>()->keyName = names.keyName;
    return o;
}

/// A machine whose shut state turns into "Open" while the bool "Open" is set, and the named extra states.
std::shared_ptr<const engine::AnimatorController> lidMachine(std::initializer_list<std::string> extra = {}, float length = 1) {
    // machine() hands out a pointer to const, but the controller behind it was created non-const,
    // so casting the const away to extend it is legal. Do this before the controller is given to
    // an Animator.
    auto c = std::const_pointer_cast<engine::AnimatorController>(machine("Lid", extra, length));
    c->addBool(game::KeyedChest::kOpenParameter);
    c->addClip("Opened", 0.5f);
    c->addState({.name = "Opened", .clip = "Opened", .length = 0.5f});
    engine::Transition open;
    // This is the only transition, so the extra states can't be reached through the parameter. The
    // default state stays "Idle", as machine() set it.
    open.from = "Idle";
    open.to = "Opened";
    open.conditions.push_back(engine::Condition::isTrue(game::KeyedChest::kOpenParameter));
    c->addTransition(open);
    return c;
}

// The test sets object before it calls build, and opened reads both fields later. A build step
// that needs to hand something else to opened must add a field here or find it again through
// object.
struct Container {
    engine::Object* object = nullptr;
    /// Its inside, for the locker.
    engine::Object* inside = nullptr;
};

// A row of the table. The failure text is compared as a whole with the message shown, so
// punctuation and diacritics count, and name serves both as the object's name and as the test's
// suffix.
struct ContainerCase {
    const char* name;
    const char* tag;
    std::function<void(engine::Context&, Container&)> build;
    ItemNames right;
    ItemNames wrong;
    std::string failure;
    /// Whether the container counts as open, once its opening has run.
    std::function<bool(const Container&)> opened;
    /// The right item is used up in the hand.
    bool usedUp = false;
};

// The wrong items are near misses: they carry the right text in a name the container must not
// read. The door wants the object name "Axe Key", so its wrong item is called "Axe key" while its
// shown name and key name are both "Axe Key".
const ContainerCase kCases[] = {
    {"KeyDoor", game::KeyDoor::kTag,
     [](engine::Context&, Container& c) {
         // The length of 5 outlasts the test: opened is asked about 1 s after the click and again
         // some 0.6 s later, and both times the sound must still be playing.
         c.object->add<engine::AudioSource>()->setClip(engine::AudioClip::make("Creak", 5));
         c.object->add<game::KeyDoor>();
     },
     {"Axe Key", "Key", ""}, {"Axe key", "Axe Key", "Axe Key"}, "Ai nevoie de cheia corectă pentru a deschide această ușă.",
     [](const Container& c) {
         const auto* door = c.object->get<game::KeyDoor>();
         // The flag alone would not show that the door moved, so the leaf must also have reached
         // its open rotation to within 0.01 degrees.
         return door->isOpen && Quat::angle(c.object->transform().rotation(), door->OpenRotation()) < 0.01f &&
                c.object->get<engine::AudioSource>()->isPlaying();
     }},
    {"WoodenCrate", game::WoodenCrate::kTag,
     [](engine::Context&, Container& c) {
         c.object->add<engine::Animator>(lidMachine());
         c.object->add<engine::AudioSource>()->setClip(engine::AudioClip::make("CrateOpen", 5));
         c.object->add<game::WoodenCrate>();
     },
     {"Axe Key", "", ""}, {"Treasure Key", "Axe Key", "Axe Key"}, "Ai nevoie de cheia corectă pentru a deschide această ladă.",
     [](const Container& c) {
         // Being in "Opened" shows that the crate set the bool, because lidMachine has no other
         // way into that state.
         return c.object->get<game::WoodenCrate>()->isOpen && c.object->get<engine::Animator>()->isInState("Opened") &&
                c.object->get<engine::AudioSource>()->isPlaying();
     }},
    {"Treasure", game::Treasure::kTag,
     [](engine::Context&, Container& c) {
         c.object->add<engine::Animator>(lidMachine());
         c.object->add<game::Treasure>();
     },
     {"Treasure Key", "", ""}, {"Axe Key", "Treasure Key", ""}, "Ai nevoie de cheia comorii pentru a o deschide.",
     [](const Container& c) {
         // Reads the parameter by its literal name, so a changed value of kOpenParameter shows up
         // in this row.
         return c.object->get<game::Treasure>()->isOpen && c.object->get<engine::Animator>()->getBool("Open");
     }},
    {"Locker", game::Locker::kTag,
     [](engine::Context& ctx, Container& c) {
         c.inside = ctx.create("Inside");
         // Starts inactive, so finding it active later proves that the locker switched it on.
         c.inside->setActive(false);
         c.object->add<game::Locker>()->itemInside = c.inside->ref();
     },
     // The key name counts, not the object's name.
     {"Rusty Key", "", "Axe Key"}, {"Axe Key", "Axe Key", "Shovel Key"}, "You need Axe Key",
     [](const Container& c) { return c.inside->activeSelf() && !c.object->activeSelf(); }},
    {"ShovelBox", game::ShovelBox::kTag,
     [](engine::Context& ctx, Container& c) {
         // The lid has to be a child of the box under this name, because opened finds it again
         // with findChild.
         engine::Object* lid = ctx.create("Lid", c.object);
         auto* box = c.object->add<game::ShovelBox>();
         box->lidTransform = lid->ref();
         box->openSound = engine::AudioClip::make("LidOpen", 1);
     },
     {"Small Key", "", "Shovel Key"}, {"Shovel Key", "Shovel Key", ""}, "You need Shovel key!",
     [](const Container& c) {
         const auto* box = c.object->get<game::ShovelBox>();
         const engine::Object* lid = c.object->findChild("Lid");
         // IsOpening must have ended as well, otherwise the lid could still be on its way. The
         // angle is local, so the box's own rotation doesn't matter.
         return box->IsOpen() && box->HasBeenUsed() && !box->IsOpening() &&
                Quat::angle(lid->transform().localRotation(), Quat::euler(90, 0, 0)) < 0.01f;
     }},
    {"BarnDoors", game::BarnDoors::kTag,
     [](engine::Context&, Container& c) {
         // At 0.5 s the opening is over within the 1 s the test waits, which lets opened insist
         // that the doors no longer animate.
         c.object->add<engine::Animator>(machine("Barn", {game::BarnDoors::kOpenState}, 0.5f));
         c.object->add<game::BarnDoors>();
     },
     {"Barn Key", "", ""}, {"Barn key", "Barn Key", "Barn Key"}, "You need Barn Key to open!",
     [](const Container& c) {
         const auto* doors = c.object->get<game::BarnDoors>();
         return doors->IsOpen() && !doors->IsAnimating() && c.object->get<engine::Animator>()->isInState(game::BarnDoors::kOpenState);
     }},
    {"BridgeSystem", game::BridgeSystem::kTag,
     [](engine::Context&, Container& c) {
         c.object->add<engine::Animator>(machine("Bridge", {"BridgeAnim"}, 0.5f));
         auto* bridge = c.object->add<game::BridgeSystem>();
         bridge->audioSource = engine::Ref<engine::AudioSource>(c.object->add<engine::AudioSource>());
         bridge->bridgeSound = engine::AudioClip::make("BridgeDown", 5);
     },
     // The shown name counts, whatever the object is called.
     {"Wheel_03", "Bridge Wheel", ""}, {"Bridge Wheel", "", ""}, "You need Bridge Wheel!",
     [](const Container& c) {
         // A worked bridge withdraws itself: its tag is reset and its component disabled. The
         // component is still found by get, so HasActivated can be read after that.
         return c.object->get<game::BridgeSystem>()->HasActivated() && c.object->tag() == "Untagged" &&
                !c.object->get<game::BridgeSystem>()->enabled() && c.object->get<engine::Animator>()->isInState("BridgeAnim") &&
                c.object->get<engine::AudioSource>()->isPlaying();
     },
     true},
};

class KeyedContainers : public testing::TestWithParam<ContainerCase> {};

// The order matters: both refusals come first, while the container is shut, and the wrong item
// returns at the end to show that an open container no longer answers even with a refusal.
TEST_P(KeyedContainers, RefuseNoItemAndTheWrongOneWithTheirTextAndOpenOnceWithTheRightOne) {
    const ContainerCase& c = GetParam();
    testing_support::Fixture f;
    Container container;
    engine::Object* right = nullptr;
    engine::Object* wrong = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        container.object = hub_test::box(ctx, c.name, c.tag, hub_test::kInteractLayer, hub_test::ahead(1.5f), {1, 1, 0.3f});
        c.build(ctx, container);
        right = makeItem(ctx, c.right, {5, 0.2f, 5});
        wrong = makeItem(ctx, c.wrong, {6, 0.2f, 5});
    });

    p.use(kAhead);
    EXPECT_EQ(p.message(), c.failure) << "with empty hands";
    pickUp(p, wrong);
    // Clears the text left by the empty-handed try; without this the next check would pass even if
    // the wrong item drew no answer.
    p.s.messageText->setText("");
    p.use(kAhead);
    EXPECT_EQ(p.message(), c.failure) << "with the wrong item";
    EXPECT_EQ(p.held(), wrong) << "a refusal leaves the item in the hand";
    // An opening takes time and opened is true only once it has run, so a wrongly started one
    // would go unnoticed without this wait.
    f.runFor(1.0);
    EXPECT_FALSE(c.opened(container)) << "refused twice, still shut";

    pickUp(p, right);
    // Taken before the use, because the bridge destroys its wheel and the raw pointer would then
    // dangle. The handle turns false instead.
    const engine::Ref<engine::Object> rightItem = right->ref();
    p.s.messageText->setText("");
    p.use(kAhead);
    f.runFor(1.0);
    EXPECT_TRUE(c.opened(container));
    EXPECT_EQ(p.message(), "") << "no refusal";
    if (c.usedUp) {
        EXPECT_EQ(p.held(), nullptr) << "used up in the hand";
        EXPECT_FALSE(rightItem) << "and gone";
    } else {
        EXPECT_EQ(p.held(), right) << "the item stays in the hand";
    }
    EXPECT_FALSE(p.ai->IsInvestigatingSound()) << "no killer alert";

    // Once open, a further use with any item changes nothing and answers nothing.
    pickUp(p, wrong);
    p.s.messageText->setText("");
    // Looking away for a frame drops the container as target, so the next use has to find it
    // afresh rather than click on an old binding.
    p.s.look(180);
    f.step(kFrame);
    p.use(kAhead);
    f.runFor(0.5);
    EXPECT_TRUE(c.opened(container));
    EXPECT_EQ(p.message(), "");
}

// The row's name becomes the test's suffix, so names must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EachContainer, KeyedContainers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ContainerCase>& i) { return std::string(i.param.name); });

// The three containers stand at yaws 0, -90 and 180 around the player. Yaw 90 is left free because
// pickUp places the items there.
TEST(KeyedContainersTest, TheOpenBarnDoorsAndShovelBoxAndTheWorkedBridgeAreNoLongerOffered) {
    testing_support::Fixture f;
    engine::Object *barn = nullptr, *box = nullptr, *bridge = nullptr, *key = nullptr, *small = nullptr, *wheel = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        barn = hub_test::box(ctx, "Barn", game::BarnDoors::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        barn->add<game::BarnDoors>();
        box = hub_test::box(ctx, "Box", game::ShovelBox::kTag, hub_test::kInteractLayer, {-1.5f, hub_test::kEye, 0});
        box->add<game::ShovelBox>()->lidTransform = ctx.create("Lid", box)->ref();
        bridge = hub_test::box(ctx, "Lever", game::BridgeSystem::kTag, hub_test::kInteractLayer, {0, hub_test::kEye, -1.5f});
        bridge->add<game::BridgeSystem>();
        key = makeItem(ctx, {"Barn Key", "", ""}, {5, 0.2f, 5});
        small = makeItem(ctx, {"Small Key", "", "Shovel Key"}, {6, 0.2f, 5});
        wheel = makeItem(ctx, {"Wheel", "Bridge Wheel", ""}, {7, 0.2f, 5});
    });
    // The warning comes while the scene is built, since this barn is given no Animator on purpose.
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "[BarnDoors] Barn has no animation state machine"));
    pickUp(p, key);
    p.use(kAhead);
    EXPECT_TRUE(barn->get<game::BarnDoors>()->IsOpen());
    EXPECT_FALSE(barn->get<game::BarnDoors>()->IsAnimating()) << "without a machine the doors are still at once";
    pickUp(p, small);
    p.use(-90);
    f.runFor(1.0);
    EXPECT_TRUE(box->get<game::ShovelBox>()->IsOpen());
    pickUp(p, wheel);
    p.use(180);
    EXPECT_TRUE(bridge->get<game::BridgeSystem>()->HasActivated()) << "without a machine or a sound it still works";

    for (float yaw : {kAhead, -90.0f, 180.0f}) {
        SCOPED_TRACE(yaw);
        // Faces the free side first, so that each container is looked at anew and not merely kept
        // from the step before.
        p.s.look(90);
        f.step(kFrame);
        p.s.look(yaw);
        f.step(kFrame);
        EXPECT_FALSE(p.s.actionShown()) << "nothing is offered";
    }
}

TEST(KeyedContainersTest, TheBarnDoorsMoveForTheLengthOfTheirOpeningNotOfTheShutStateBeforeIt) {
    testing_support::Fixture f;
    engine::Object* barn = nullptr;
    engine::AudioSource *loop = nullptr, *open = nullptr;
    engine::Object* key = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        barn = hub_test::box(ctx, "Barn", game::BarnDoors::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        // The shut state lasts 1 s, the opening 2 s.
        barn->add<engine::Animator>(machine("Barn", {game::BarnDoors::kOpenState}, 2));
        auto* doors = barn->add<game::BarnDoors>();
        loop = sound(*ctx.create("Loop"), "BarnWind");
        open = sound(*ctx.create("Open"), "BarnOpen");
        doors->loopAudioSource = engine::Ref<engine::AudioSource>(loop);
        doors->openAudioSource = engine::Ref<engine::AudioSource>(open);
        key = makeItem(ctx, {"Barn Key", "", ""}, {5, 0.2f, 5});
    });
    auto* doors = barn->get<game::BarnDoors>();
    // The helper sound() sets no loop flag and starts nothing, so both must come from the doors.
    EXPECT_TRUE(loop->isPlaying() && loop->loop()) << "the shut doors' loop plays from the first frame";
    pickUp(p, key);
    p.use(kAhead);
    EXPECT_TRUE(doors->IsOpen() && doors->IsAnimating());
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(open->isPlaying());
    // With the frame that use() adds, about 1.52 s have passed: beyond the shut state's 1 s but
    // short of the opening's 2 s. The next 0.6 s bring it to about 2.12 s, just past the end.
    f.runFor(1.5);
    EXPECT_TRUE(doors->IsAnimating()) << "past the shut state's 1 s, the opening still runs";
    f.runFor(0.6);
    EXPECT_FALSE(doors->IsAnimating());
}

// The hinge starts at a yaw of 30 and opens by 90 to 120. A speed of 2 takes half a second, so
// 0.25 s is half-way, at 45 degrees turned.
TEST(KeyedContainersTest, TheKeyDoorSwingsAboutItsPivotsUpAxisAndASpeedAtOrBelowZeroStillEnds) {
    for (float speed : {2.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(speed);
        // A new fixture for each speed also means a new log, so a warning from one pass can't
        // satisfy the check in the next.
        testing_support::Fixture f;
        engine::Object* hinge = nullptr;
        game::KeyDoor* door = nullptr;
        engine::Object* key = nullptr;
        PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
            engine::Object* leaf = hub_test::box(ctx, "Leaf", game::KeyDoor::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
            // The hinge is an object of its own and not the leaf's parent, so the checks read the
            // hinge's rotation, not the leaf's.
            hinge = ctx.create("Hinge");
            hinge->transform().setRotation(Quat::euler(0, 30, 0));
            door = leaf->add<game::KeyDoor>();
            door->pivot = hinge->ref();
            door->openSpeed = speed;
            key = makeItem(ctx, {"Axe Key", "", ""}, {5, 0.2f, 5});
        });
        pickUp(p, key);
        p.use(kAhead);
        ASSERT_TRUE(door->isOpen);
        if (speed > 0) {
            f.runFor(0.25);
            // One frame is worth 3 degrees at this speed and use() has already stepped one after
            // the click, hence the tolerance of 4.
            EXPECT_NEAR(Quat::angle(hinge->transform().rotation(), Quat::euler(0, 30, 0)), 45, 4) << "half-way at half time";
            f.runFor(0.3);
            EXPECT_LT(Quat::angle(hinge->transform().rotation(), Quat::euler(0, 120, 0)), 0.01f);
            EXPECT_FALSE(door->IsSwinging());
        } else {
            EXPECT_NE(f.logText().find("would never open"), std::string::npos);
            // The step limit makes a door that never finishes fail here instead of hanging the
            // test.
            EXPECT_TRUE(f.stepUntil([&] { return !door->IsSwinging(); }, 60 * 12));
            EXPECT_LT(Quat::angle(hinge->transform().rotation(), Quat::euler(0, 120, 0)), 0.01f);
        }
    }
}

TEST(KeyedContainersTest, WithoutAMessageCallbackTheDoorChestAndCrateLogTheirTextAndTheOthersStaySilent) {
    testing_support::Fixture f;
    game::KeyDoor* door = nullptr;
    game::Treasure* chest = nullptr;
    game::Locker* locker = nullptr;
    game::ShovelBox* box = nullptr;
    // The returned scene isn't needed: the objects belong to the fixture, and TryOpen is called on
    // them directly instead of through the hub.
    buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        door = ctx.create("Door")->add<game::KeyDoor>();
        chest = ctx.create("Chest")->add<game::Treasure>();
        locker = ctx.create("Locker")->add<game::Locker>();
        box = ctx.create("Box")->add<game::ShovelBox>();
    });
    // Logged while the scene is built, because this box gets no lid.
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "Lid Transform nu este setat pe Box"));
    door->TryOpen(nullptr, nullptr);
    chest->TryOpen(nullptr, nullptr);
    locker->TryOpen(nullptr, nullptr);
    box->TryOpen(nullptr, nullptr);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, door->noKeyMessage));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, chest->noKeyMessage));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "TryOpen called! Held object: none"));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "Key is missing or incorrect!"));
    // The locker and the box log their own lines above, but their refusal texts must not appear in
    // the log.
    EXPECT_FALSE(f.hasLog(engine::LogLevel::Info, "You need Axe Key"));
    EXPECT_FALSE(f.hasLog(engine::LogLevel::Info, box->noKeyMessage));
}

TEST(KeyedContainersTest, ALockerWithoutItsItemStillRemovesItself) {
    testing_support::Fixture f;
    engine::Object* key = nullptr;
    game::Locker* locker = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        locker = hub_test::box(ctx, "Locker", game::Locker::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f))->add<game::Locker>();
        key = makeItem(ctx, {"Axe Key", "", "Axe Key"}, {5, 0.2f, 5});
    });
    pickUp(p, key);
    p.use(kAhead);
    // The locker is switched off, not destroyed, so its pointer can still be read here.
    EXPECT_FALSE(locker->object().activeSelf());
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "TryOpen called! Held object: Axe Key"));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "Key is correct, opening locker!"));
}

}  // namespace
