// The escape door and its four kinds of blocker, used through the hub's action button with real items.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/world/Block01.h"
#include "game/world/Block02.h"
#include "game/world/Block03.h"
#include "game/world/Block04.h"
#include "game/world/EscapeDoor.h"
#include "tests/game/world/PuzzleScene.h"

namespace {

using namespace puzzle_test;
using engine::Vec3;
using game::Block01;
using game::Block02;
using game::Block03;
using game::Block04;
using game::EscapeDoor;

constexpr float kAhead = 0;   // yaw of the blocker straight ahead
constexpr float kItems = 90;  // yaw of the items, along +x

// ---- the wooden block ----

struct BlockScene {
    PuzzleScene p;
    Block01* block = nullptr;
    engine::Object* fragment = nullptr;
    engine::Object* axe = nullptr;
    engine::Object* stick = nullptr;
};

BlockScene buildBlock(testing_support::Fixture& f) {
    BlockScene b;
    b.p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        engine::Object* o = hub_test::box(ctx, "WoodBlock", Block01::kTag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        // A child offset by 0.2 along x, which gives the break a definite direction to push it:
        // towards +x, as checked at the end of the test.
        b.fragment = ctx.create("Fragment", o);
        b.fragment->transform().setLocalPosition({0.2f, 0, 0});
        b.fragment->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.1f, 0.1f, 0.1f});
        b.fragment->add<engine::RigidBody>();
        b.block = o->add<Block01>();
        b.block->fragments.push_back(b.fragment->ref());
        // On its own object: the block's object switches off when it breaks.
        b.block->breakSound = engine::Ref<engine::AudioSource>(sound(*ctx.create("BreakSound"), "Break"));
        // The two items swap their names: this one has the object name Axe under another display
        // name, the next has Axe only as its display name. Just one of them can break the block,
        // which shows that the object name decides.
        b.axe = item(ctx, "Axe", "Old Axe", {5, 0.2f, 5});
        b.stick = item(ctx, "Stick", "Axe", {6, 0.2f, 5});
    });
    return b;
}

TEST(Block01Test, RefusesAnythingButAnObjectNamedAxeAndBreaksWithIt) {
    testing_support::Fixture f;
    BlockScene b = buildBlock(f);
    // Creating the block hides its fragments and makes their bodies kinematic, so they neither
    // show nor fall while it is whole.
    EXPECT_FALSE(b.fragment->activeSelf());
    EXPECT_TRUE(b.fragment->get<engine::RigidBody>()->isKinematic());

    b.p.use(kAhead);  // empty hands
    EXPECT_EQ(b.p.message(), "You need Axe to break this!");
    pickUp(b.p, b.stick);  // display name "Axe", object name "Stick"
    b.p.use(kAhead);
    EXPECT_FALSE(b.block->isCleared);
    EXPECT_TRUE(b.block->object().activeSelf());
    EXPECT_FALSE(b.p.ai->IsInvestigatingSound());

    pickUp(b.p, b.axe);
    b.p.use(kAhead);
    EXPECT_TRUE(b.block->isCleared);
    EXPECT_FALSE(b.block->object().activeSelf());
    EXPECT_TRUE(b.block->breakSound->isPlaying());
    // The fragment has to leave the block's hierarchy, as the block's object has been switched off
    // and a child would stay inactive with it.
    EXPECT_EQ(b.fragment->parent(), nullptr);
    EXPECT_TRUE(b.fragment->activeSelf());
    EXPECT_FALSE(b.fragment->get<engine::RigidBody>()->isKinematic());
    EXPECT_TRUE(b.p.alertedNear(hub_test::ahead(1.5f)));
    // Measured from after the break, so only the movement of the next ten frames counts.
    const Vec3 before = b.fragment->transform().position();
    f.steps(10, kFrame);
    EXPECT_GT(b.fragment->transform().position().x - before.x, 0.05f) << "pushed away from the block's centre";
    EXPECT_EQ(b.p.held(), b.axe) << "the axe is not used up";
}

// ---- the padlock and the handle block ----

struct TwinCase {
    const char* name;
    const char* tag;
    const char* itemName;
    const char* refusal;
    const char* state;
    const char* missingAnimator;
    const char* missingAudio;
    // The two classes share the base PadlockBlock but differ in the name of their public attempt,
    // so each case brings its own way to add the component and to call it.
    std::function<game::PadlockBlock*(engine::Object&)> add;
    std::function<void(game::PadlockBlock&)> use;
};

void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name; }

class PadlockTwinTest : public ::testing::TestWithParam<TwinCase> {};

TEST_P(PadlockTwinTest, TakesTheItemByDisplayNameUsesItUpAndClearsTheHubAfterItsOpening) {
    const TwinCase& c = GetParam();
    testing_support::Fixture f;
    game::PadlockBlock* lock = nullptr;
    engine::Object *right = nullptr, *namedOnly = nullptr;
    PuzzleScene p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        engine::Object* o = hub_test::box(ctx, "Lock", c.tag, hub_test::kInteractLayer, hub_test::ahead(1.5f));
        // The opening state lasts 0.8 s, shorter than the 1 s idle, so the checks on timing below
        // can tell which of the two lengths the blocker waits for.
        o->add<engine::Animator>(machine("Lock", {c.state}, 0.8f));
        lock = c.add(*o);
        lock->padlockAnimator = engine::Ref<engine::Animator>(o->get<engine::Animator>());
        lock->padlockAudio = engine::Ref<engine::AudioSource>(sound(*o, "Sound"));
        right = item(ctx, "RustyThing", c.itemName, {5, 0.2f, 5});
        // Has the right object name but an empty display name; it must be refused, since these
        // blockers go by the display name, unlike Block01.
        namedOnly = item(ctx, c.itemName, "", {6, 0.2f, 5});  // the name without an item record
    });
    // Nothing above set the state's name, so it comes from the blocker's own class.
    EXPECT_EQ(lock->animationName, c.state);

    p.use(kAhead);
    EXPECT_EQ(p.message(), c.refusal);
    pickUp(p, namedOnly);
    p.use(kAhead);
    EXPECT_EQ(p.message(), c.refusal);
    EXPECT_FALSE(lock->HasBeenUsed());
    EXPECT_EQ(p.held(), namedOnly);

    pickUp(p, right);
    // Held as a Ref because the successful press destroys the item, and its raw pointer can't be
    // asked about that.
    const engine::Ref<engine::Object> key = right->ref();
    p.use(kAhead);
    EXPECT_TRUE(lock->HasBeenUsed());
    EXPECT_TRUE(lock->isCleared);
    EXPECT_FALSE(key.alive()) << "used up";
    EXPECT_EQ(p.held(), nullptr);
    EXPECT_TRUE(lock->padlockAudio->isPlaying());
    EXPECT_TRUE(lock->padlockAnimator->isInState(c.state));
    EXPECT_TRUE(p.alertedNear(hub_test::ahead(1.5f)));

    // The state before the opening was the idle one (1 s): the hub is cleared once that has passed, and a
    // used blocker binds nothing again.
    f.runFor(0.8, kFrame);
    EXPECT_TRUE(p.s.actionShown()) << "the binding stays while the same blocker is looked at";
    // Brings the total since the press to 1.1 s, past the 1 s wait, where the first 0.8 s still
    // fell short of it.
    f.runFor(0.3, kFrame);
    EXPECT_FALSE(p.s.actionShown());
    // The player still looks at the used lock, so these frames would bring the button back if it
    // could bind again.
    f.steps(3, kFrame);
    EXPECT_FALSE(p.s.actionShown());
    // Calls the attempt directly, since the hub no longer offers it; with empty hands and a used
    // lock it must change nothing.
    c.use(*lock);
    EXPECT_TRUE(lock->HasBeenUsed());
}

TEST_P(PadlockTwinTest, ReportsItsMissingSetUpBeforeTheFirstFrame) {
    const TwinCase& c = GetParam();
    testing_support::Fixture f;
    // Built without the puzzle scene, so there is no hub, animator or audio source, and the first
    // step must report all three.
    f.build([&](engine::Context& ctx) { c.add(*ctx.create("Lock")); });
    f.step(kFrame);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, game::PadlockBlock::kNoHubError)) << f.logText();
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, c.missingAnimator)) << f.logText();
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, c.missingAudio)) << f.logText();
}

INSTANTIATE_TEST_SUITE_P(
    Twins, PadlockTwinTest,
    ::testing::Values(
        TwinCase{"Padlock", Block02::kTag, "Acces Key", "You need Acces Key!", "Ypadlock",
                 "[Block02] Padlock Animator is not assigned!", "[Block02] Padlock AudioSource is not assigned!",
                 [](engine::Object& o) -> game::PadlockBlock* { return o.add<Block02>(); },
                 [](game::PadlockBlock& b) { static_cast<Block02&>(b).TryUsePadlock(); }},
        TwinCase{"HandleBlock", Block03::kTag, "Handle", "You need Handle!", "Handleblock",
                 "[Block03] Handleblock Animator is not assigned!", "[Block03] Handleblock AudioSource is not assigned!",
                 [](engine::Object& o) -> game::PadlockBlock* { return o.add<Block03>(); },
                 [](game::PadlockBlock& b) { static_cast<Block03&>(b).TryUseHandleblock(); }}),
    [](const ::testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.name); });

// ---- the plate's bolts ----

struct PlateScene {
    PuzzleScene p;
    std::vector<Block04*> bolts;
    engine::Object* plate = nullptr;
    engine::Object* wrench = nullptr;
};

/// Four bolts on a plate ahead, at yaws -30, -10, 10 and 30; the second has no machine when told so.
PlateScene buildPlate(testing_support::Fixture& f, bool secondWithoutMachine = false) {
    PlateScene s;
    s.p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        s.plate = ctx.create("MetalPlate");
        // Set 4 m ahead, well behind the ring of bolts at 1.5 m, so it does not come between the
        // player and a bolt.
        s.plate->transform().setPosition({0, 1, 4});
        s.plate->add<engine::BoxCollider>(Vec3::zero(), Vec3{2, 1, 0.05f});
        s.plate->add<engine::RigidBody>();
        const float yaws[] = {-30, -10, 10, 30};
        for (int i = 0; i < 4; ++i) {
            const float a = yaws[i] * 3.14159265f / 180;
            // Bolts stand at eye height on a circle around the player: yaw -30 gives x -0.75 and z
            // about 1.3.
            engine::Object* o = hub_test::box(ctx, "Bolt" + std::to_string(i), Block04::kTag, hub_test::kInteractLayer,
                                              {std::sin(a) * 1.5f, hub_test::kEye, std::cos(a) * 1.5f}, {0.15f, 0.15f, 0.15f});
            if (!(secondWithoutMachine && i == 1)) o->add<engine::Animator>(machine("Bolt", {"Unscrew"}, 0.5f));
            auto* bolt = o->add<Block04>();
            bolt->animationName = "Unscrew";
            // All four bolts share this plate; whichever is finished last releases it, so each
            // needs the ref.
            bolt->metalPlate = s.plate->ref();
            s.bolts.push_back(bolt);
        }
        // Its display name is Big Wrench while the bolts ask for Wrench, so what fits here is the
        // object's name.
        s.wrench = item(ctx, "Wrench", "Big Wrench", {5, 0.2f, 5});
    });
    return s;
}

// Takes an index from 0 to 3, unchecked, and must list the same angles as the array in buildPlate,
// or presses miss the bolts.
float boltYaw(int i) { return std::array<float, 4>{-30, -10, 10, 30}[i]; }

TEST(Block04Test, EveryBoltAlertsTheKillerAndTheFourthWhicheverDropsThePlateAndClearsAll) {
    testing_support::Fixture f;
    PlateScene s = buildPlate(f);
    // The plate's body was added without setting it kinematic, so the bolts do this as they are
    // set up, and it stays held until the fourth is out.
    EXPECT_TRUE(s.plate->get<engine::RigidBody>()->isKinematic());

    s.p.use(boltYaw(2));
    EXPECT_EQ(s.p.message(), "You need Wrench for this!");
    EXPECT_TRUE(s.bolts[2]->CanInteract());

    pickUp(s.p, s.wrench);
    // The bolt at index 1 comes last here, so the drop must depend on the count of finished bolts
    // rather than on their order.
    for (int i : {2, 0, 3, 1}) {
        s.p.use(boltYaw(i));
        EXPECT_TRUE(s.bolts[i]->isUnscrewed);
        EXPECT_FALSE(s.bolts[i]->CanInteract());
        // The wait is the length of the state the bolt left (the 1 s idle).
        f.runFor(1.05, kFrame);
        EXPECT_TRUE(s.p.alertedNear(s.bolts[i]->transform().position())) << "bolt " << i;
        const bool last = i == 1;
        EXPECT_EQ(s.plate->get<engine::RigidBody>()->isKinematic(), !last) << "bolt " << i;
        // isCleared changes on all bolts together: false on each until the fourth is done, then
        // true on each, even those unscrewed long before.
        for (Block04* bolt : s.bolts) EXPECT_EQ(bolt->isCleared, last) << "bolt " << i;
    }
    EXPECT_EQ(Block04::BoltsUnscrewedCount(f.ctx()), 4);
    EXPECT_EQ(s.p.held(), s.wrench) << "the wrench is not used up";
    s.p.s.look(boltYaw(0));
    f.step(kFrame);
    EXPECT_FALSE(s.p.s.actionShown()) << "a done bolt is no longer offered";
}

TEST(Block04Test, ABoltWithoutItsMachineStillCountsAndTheCountStartsAgainWithTheLevel) {
    testing_support::Fixture f;
    PlateScene s = buildPlate(f, /*secondWithoutMachine=*/true);
    pickUp(s.p, s.wrench);
    for (int i = 0; i < 4; ++i) {
        s.p.use(boltYaw(i));
        f.runFor(1.05, kFrame);
    }
    EXPECT_TRUE(loggedError(f, "[Block04] Animator is missing on bolt 'Bolt1'")) << f.logText();
    EXPECT_EQ(Block04::BoltsUnscrewedCount(f.ctx()), 4);
    EXPECT_FALSE(s.plate->get<engine::RigidBody>()->isKinematic());

    PlateScene again = buildPlate(f);
    EXPECT_EQ(Block04::BoltsUnscrewedCount(f.ctx()), 0);
    pickUp(again.p, again.wrench);
    // Three bolts are one short. If the four of the first level were still counted, the plate
    // could come loose before this loop ends.
    for (int i = 0; i < 3; ++i) {
        again.p.use(boltYaw(i));
        f.runFor(1.05, kFrame);
    }
    EXPECT_TRUE(again.plate->get<engine::RigidBody>()->isKinematic()) << "three bolts of a new game hold the plate";
}

// ---- the escape door ----

struct DoorScene {
    PuzzleScene p;
    EscapeDoor* door = nullptr;
    game::EscapeCutsceneManager* cutscene = nullptr;
    Block03* handle = nullptr;
    engine::Object* key = nullptr;
    engine::Object* fakeKey = nullptr;
};

struct DoorOptions {
    bool withAnimator = true;
    bool withCutscene = true;
    // When false the handle block still exists in the scene, uncleared, but the door has no
    // reference to it.
    bool listHandle = true;
};

DoorScene buildDoor(testing_support::Fixture& f, DoorOptions o = {}) {
    DoorScene d;
    d.p = buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene& p) {
        engine::Object* door = hub_test::box(ctx, "EscapeDoor", EscapeDoor::kTag, hub_test::kInteractLayer,
                                             hub_test::ahead(2), {1.2f, 2, 0.1f});
        if (o.withAnimator) door->add<engine::Animator>(machine("EscapeDoor", {"Escape_Door"}, 2));
        d.door = door->add<EscapeDoor>();
        // Finds nothing when withAnimator is false, which leaves the door without its animator and
        // sets up the first error case.
        d.door->doorAnimator = engine::Ref<engine::Animator>(door->get<engine::Animator>());
        d.door->interactionRaycast = engine::Ref<game::InteractionRaycast>(p.s.hub);
        d.door->doorSound = engine::Ref<engine::AudioSource>(sound(*door, "DoorSound"));
        d.door->playerObject = p.s.player->ref();
        d.door->killerObject = p.killer->ref();
        // A handle block elsewhere, not yet fitted.
        engine::Object* block = hub_test::box(ctx, "HandleBlock", Block03::kTag, hub_test::kInteractLayer, {-5, 1, 5});
        d.handle = block->add<Block03>();
        if (o.listHandle) d.door->block03List.push_back(engine::Ref<Block03>(d.handle));
        if (o.withCutscene) d.cutscene = ctx.create("EscapeCutscene")->add<game::EscapeCutsceneManager>();
        // Crossed names again: the real key is the one with the object name Escape Key, while the
        // fake one only shows that name.
        d.key = item(ctx, "Escape Key", "Rusty Key", {5, 0.2f, 5});
        d.fakeKey = item(ctx, "Old Key", "Escape Key", {6, 0.2f, 5});
    });
    return d;
}

TEST(EscapeDoorTest, RefusalsShowTheirTextAndChangeNothing) {
    testing_support::Fixture f;
    DoorScene d = buildDoor(f);
    d.p.use(kAhead);
    EXPECT_EQ(d.p.message(), EscapeDoor::kNeedKeyMessage);
    pickUp(d.p, d.fakeKey);  // display name only: the door matches the object's name
    d.p.use(kAhead);
    EXPECT_EQ(d.p.message(), EscapeDoor::kNeedKeyMessage);

    // The right key alone is not enough: the listed handle block is uncleared, so the second
    // refusal takes over from the first.
    pickUp(d.p, d.key);
    d.p.use(kAhead);
    EXPECT_EQ(d.p.message(), EscapeDoor::kBlockedMessage);
    EXPECT_FALSE(d.door->IsOpen());
    EXPECT_EQ(d.p.held(), d.key) << "nothing consumed";
    EXPECT_TRUE(d.p.s.player->activeSelf());
    EXPECT_FALSE(d.p.ai->IsInvestigatingSound());
    f.runFor(3.1, kFrame);
    EXPECT_EQ(d.p.message(), "") << "a refusal shows for 3 s";
}

TEST(EscapeDoorTest, OpensWithTheKeyOnceItsListedBlockersAreClearedAndStartsTheEnding) {
    testing_support::Fixture f;
    DoorScene d = buildDoor(f);
    // Sets the result directly instead of fitting a handle, which the padlock tests cover; this is
    // the flag the door waits for.
    d.handle->isCleared = true;
    pickUp(d.p, d.key);
    d.p.use(kAhead);
    EXPECT_TRUE(d.door->IsOpen());
    EXPECT_TRUE(d.door->IsAnimating());
    EXPECT_TRUE(d.door->doorSound->isPlaying());
    EXPECT_FALSE(d.p.s.player->activeSelf());
    EXPECT_FALSE(d.p.killer->activeSelf());
    EXPECT_TRUE(d.cutscene->IsPlayingCutscene());
    f.runFor(2.1, kFrame);
    EXPECT_FALSE(d.door->IsAnimating()) << "the opening lasts its clip's 2 s";
    // The player object is off by now, so the attempt goes straight to TryOpen; a second one on an
    // open door must not close it.
    d.door->TryOpen(d.key);
    EXPECT_TRUE(d.door->IsOpen()) << "open is final";
}

TEST(EscapeDoorTest, ABlockerLeftOutOfTheListsDoesNotHoldTheDoor) {
    testing_support::Fixture f;
    DoorScene d = buildDoor(f, {.listHandle = false});
    pickUp(d.p, d.key);
    d.p.use(kAhead);
    EXPECT_TRUE(d.door->IsOpen());
}

TEST(EscapeDoorTest, WithoutItsAnimatorOrEndingItSaysSo) {
    {
        // Each block has its own fixture, so an error logged in one can't satisfy the check in the
        // other.
        testing_support::Fixture f;
        DoorScene d = buildDoor(f, {.withAnimator = false, .listHandle = false});
        pickUp(d.p, d.key);
        d.p.use(kAhead);
        // The missing pieces differ in effect: without an animator the door stays shut, while
        // without a cutscene manager it still opens and only the ending is lacking.
        EXPECT_FALSE(d.door->IsOpen());
        EXPECT_EQ(d.p.message(), "") << "no message";
        EXPECT_TRUE(loggedError(f, "[EscapeDoor] No door Animator")) << f.logText();
    }
    {
        testing_support::Fixture f;
        DoorScene d = buildDoor(f, {.withCutscene = false, .listHandle = false});
        pickUp(d.p, d.key);
        d.p.use(kAhead);
        EXPECT_TRUE(d.door->IsOpen());
        EXPECT_TRUE(loggedError(f, "[EscapeDoor] No EscapeCutsceneManager")) << f.logText();
    }
}

}  // namespace
