/*
 * Drives Input with injected touches, keys, mouse, buttons and move vectors, and checks what it
 * reports. Injected events wait for the next f.step(), so a test injects, steps, then reads; edges
 * and touch phases such as Began hold for one frame. Presence flags, touch tracking and the screen
 * size take effect at once. MoveFixture adds an object with a component that owns a move binding,
 * to check when the callback is called.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/Fixture.h"

using engine::Input;
using engine::Key;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using testing_support::Fixture;

namespace {

// Records what a component reads from inside its own onUpdate. Reading after the step could not
// tell whether input was applied before or after the updates of that frame.
class Probe : public engine::Behaviour {
public:
    const char* className() const override { return "Probe"; }
    void onUpdate() override {
        const Input& in = context().system<Input>();
        seenInUpdate.push_back(in.moveValue());
        touchesInUpdate.push_back(in.touchCount());
    }
    std::vector<Vec2> seenInUpdate;
    std::vector<int> touchesInUpdate;
};

struct InputFixture : ::testing::Test {
    Fixture f;
    // Must stay below f, since members are initialised in declaration order and this reference is
    // taken from the fixture's context.
    Input& in = f.ctx().system<Input>();

    // Returns a copy, so a list taken in one frame can be kept while later steps change the
    // touches.
    std::vector<Touch> list() const { return in.touches(); }
};

TEST_F(InputFixture, TouchesKeepStartOrderAndReportPhasesAndDeltas) {
    in.enableTouchTracking();
    in.beginTouch(7, {100, 100});
    f.step();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].phase, TouchPhase::Began);
    EXPECT_EQ(list()[0].delta, Vec2(0, 0));
    EXPECT_EQ(list()[0].startPosition, Vec2(100, 100));

    in.beginTouch(2, {500, 50});
    in.moveTouch(7, {104, 100});
    in.moveTouch(7, {110, 105});  // two moves in one frame merge
    f.step();
    auto l = list();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].id, 7);  // older first, whatever the ids
    EXPECT_EQ(l[0].phase, TouchPhase::Moved);
    // The delta runs from the position of the previous frame: (110, 105) - (100, 100) = (10, 5).
    // The last move alone would give (6, 5).
    EXPECT_EQ(l[0].delta, Vec2(10, 5));
    EXPECT_EQ(l[0].position, Vec2(110, 105));
    EXPECT_EQ(l[0].startPosition, Vec2(100, 100));
    EXPECT_EQ(l[1].id, 2);
    EXPECT_EQ(l[1].phase, TouchPhase::Began);

    f.step();
    l = list();
    EXPECT_EQ(l[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(l[0].delta, Vec2(0, 0));
    EXPECT_EQ(l[1].phase, TouchPhase::Stationary);

    // An end can carry a last position, which counts as movement in the same frame: 120 - 110
    // gives a delta of (10, 0). A cancel carries none, so touch 2 keeps (500, 50).
    in.endTouch(7, Vec2{120, 105});
    in.cancelTouch(2);
    f.step();
    l = list();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].phase, TouchPhase::Ended);
    EXPECT_EQ(l[0].delta, Vec2(10, 0));
    EXPECT_EQ(l[1].phase, TouchPhase::Canceled);
    EXPECT_EQ(l[1].position, Vec2(500, 50));

    // Ended and canceled touches stay listed for one frame, so that readers can see the final
    // phase, and are then dropped.
    f.step();
    EXPECT_TRUE(list().empty());
}

TEST_F(InputFixture, ASecondStepOfOneTouchWaitsForTheNextFrame) {
    in.enableTouchTracking();
    in.beginTouch(1, {10, 10});
    // All three events arrive before one step, yet each takes a frame of its own: Began at (10,
    // 10), Moved by (10, 0), Ended at (20, 10), and an empty list in the fourth. Merging them
    // would hide the touch or its start from code that polls once a frame.
    in.moveTouch(1, {20, 10});
    in.endTouch(1);
    f.step();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].phase, TouchPhase::Began);
    EXPECT_EQ(list()[0].position, Vec2(10, 10));
    f.step();
    EXPECT_EQ(list()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(list()[0].delta, Vec2(10, 0));
    f.step();
    EXPECT_EQ(list()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(list()[0].position, Vec2(20, 10));
    f.step();
    EXPECT_TRUE(list().empty());
}

TEST_F(InputFixture, TrackingIsACountedSwitchAndShowsATouchAlreadyDown) {
    in.beginTouch(3, {40, 60});
    f.step();
    EXPECT_TRUE(in.touches().empty());
    EXPECT_EQ(in.allTouches().size(), 1u);  // the interface still sees it

    in.moveTouch(3, {50, 60});
    f.step();
    in.enableTouchTracking();
    in.enableTouchTracking();
    // Two enables and one disable leave a count of 1, so tracking stays on; the next disable
    // brings it to 0.
    in.disableTouchTracking();
    ASSERT_EQ(list().size(), 1u);  // visible at once, in the frame tracking came on
    // The start position is where the touch went down, although tracking was off then and the
    // touch has moved since.
    EXPECT_EQ(list()[0].startPosition, Vec2(40, 60));
    EXPECT_EQ(list()[0].position, Vec2(50, 60));

    in.disableTouchTracking();
    EXPECT_TRUE(in.touches().empty());
    EXPECT_EQ(in.touch(3), nullptr);
    in.disableTouchTracking();
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "Input: touch tracking released more often than it was enabled"));
    // Had the extra release taken the count to -1, this enable would only bring it back to 0 and
    // the touch would stay hidden.
    in.enableTouchTracking();
    EXPECT_NE(in.touch(3), nullptr);  // the unmatched release did not count
}

TEST_F(InputFixture, PrimaryTouchIsOneThatBeganWithNoOtherDown) {
    in.beginTouch(1, {1, 1});
    f.step();
    EXPECT_TRUE(in.primaryTouchWentDown());
    f.step();
    EXPECT_FALSE(in.primaryTouchWentDown());
    // Touch 1 is still down, so this one is not primary.
    in.beginTouch(2, {2, 2});
    f.step();
    EXPECT_FALSE(in.primaryTouchWentDown());
    in.endTouch(1);
    in.endTouch(2);
    in.beginTouch(4, {3, 3});  // both others end in this frame: they are no longer down
    f.step();
    EXPECT_TRUE(in.primaryTouchWentDown());
}

TEST_F(InputFixture, BadTouchEventsWarnAndAreDropped) {
    in.enableTouchTracking();
    in.beginTouch(1, {1, 1});
    f.step();
    in.beginTouch(1, {5, 5});
    in.endTouch(9);
    // Touch 2 is not down either, but the warning expected is the one about its position.
    in.moveTouch(2, {std::nanf(""), 0});
    f.step();
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "Input: touch 1 began while already down"));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "Input: no touch 9 is down"));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "Input: touch 2 at a non-finite position refused"));
    ASSERT_EQ(list().size(), 1u);
    // The second begin is dropped whole: touch 1 keeps its place and does not jump to (5, 5).
    EXPECT_EQ(list()[0].position, Vec2(1, 1));
}

TEST_F(InputFixture, KeysReportEdgesOnlyWhileAKeyboardIsPresent) {
    in.keyDown(Key::Space);
    f.step();
    EXPECT_FALSE(in.keyWentDown(Key::Space));
    EXPECT_FALSE(in.anyKeyWentDown());
    in.setKeyboardPresent(true);
    // No step lies between declaring the keyboard and this read, so presence only filters what is
    // reported.
    EXPECT_TRUE(in.keyHeld(Key::Space));  // the state was kept, only not reported

    in.keyDown(Key::Q);
    in.keyUp(Key::Q);  // a release in the frame it went down waits a frame
    f.step();
    EXPECT_TRUE(in.keyWentDown(Key::Q));
    EXPECT_TRUE(in.keyHeld(Key::Q));
    EXPECT_FALSE(in.keyWentUp(Key::Q));
    EXPECT_TRUE(in.anyKeyWentDown());
    f.step();
    EXPECT_FALSE(in.keyWentDown(Key::Q));
    EXPECT_TRUE(in.keyWentUp(Key::Q));
    EXPECT_FALSE(in.keyHeld(Key::Q));
    EXPECT_FALSE(in.anyKeyWentDown());
    in.keyDown(Key::Space);  // already held: no new edge
    f.step();
    EXPECT_FALSE(in.keyWentDown(Key::Space));
}

TEST_F(InputFixture, MouseAndInteract) {
    in.mouseDown();
    f.step();
    EXPECT_FALSE(in.mouseLeftWentDown());  // no mouse declared
    in.setMousePresent(true);
    // Releases the press made before the mouse was declared, so that the next mouseDown starts
    // from an open button and gives an edge.
    in.mouseUp();
    f.step();
    in.mouseDown();
    in.moveMouse({30, 40});
    f.step();
    EXPECT_TRUE(in.mouseLeftWentDown());
    EXPECT_EQ(in.mousePosition(), Vec2(30, 40));
    f.step();
    EXPECT_FALSE(in.mouseLeftWentDown());
    EXPECT_TRUE(in.mouseLeftHeld());

    in.pressButton("Interact");
    f.step();
    EXPECT_TRUE(in.buttonWentDown("Interact"));
    EXPECT_TRUE(in.buttonHeld("Interact"));
    f.step();
    EXPECT_FALSE(in.buttonWentDown("Interact"));
    EXPECT_TRUE(in.buttonHeld("Interact"));
    in.releaseButton("Interact");
    f.step();
    EXPECT_FALSE(in.buttonHeld("Interact"));

    in.setKeyboardPresent(true);
    // The E key works as a second source for the Interact button, which was released above, so its
    // press gives a new edge.
    in.keyDown(Key::E);
    f.step();
    EXPECT_TRUE(in.buttonWentDown("Interact"));

    EXPECT_FALSE(in.buttonHeld("Jump"));
    EXPECT_FALSE(in.buttonWentDown("Jump"));
    // Two queries for an unknown button both answer false, but only the first one warns.
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning, "Input: unknown button 'Jump'"), 1);
}

struct MoveFixture : InputFixture {
    engine::Object* holder = nullptr;
    Probe* probe = nullptr;
    std::vector<Vec2> got;

    void SetUp() override {
        f.build([&](engine::Context& ctx) {
            holder = ctx.create("Player");
            probe = holder->add<Probe>();
        });
        in.bindMove(probe, [this](Vec2 v) { got.push_back(v); });
    }
};

TEST_F(MoveFixture, DeliversOnChangeOnlyIncludingBackToZero) {
    // The move vector is still zero, which is no change for a new binding, so nothing is
    // delivered.
    f.step();
    EXPECT_TRUE(got.empty());
    in.setMoveVector({1, 0});
    // Three frames with the same vector make one delivery.
    f.steps(3);
    in.setMoveVector({0, 0});
    f.steps(2);
    EXPECT_EQ(got, (std::vector<Vec2>{{1, 0}, {0, 0}}));
}

TEST_F(MoveFixture, InjectedValueShowsBeforeTheUpdatesOfTheSameFrame) {
    in.setMoveVector({0, 0.5f});
    f.step();
    ASSERT_EQ(got.size(), 1u);
    // The last recorded entry comes from the update of this very frame, so the vector was applied
    // before it ran.
    EXPECT_EQ(probe->seenInUpdate.back(), Vec2(0, 0.5f));
    in.enableTouchTracking();
    in.beginTouch(0, {5, 5});
    f.step();
    EXPECT_EQ(probe->touchesInUpdate.back(), 1);
}

TEST_F(MoveFixture, ReachesASwitchedOffOwnerButNotAnInactiveOrDeadOne) {
    probe->setEnabled(false);
    in.setMoveVector({0, 1});
    f.step();
    EXPECT_EQ(got, (std::vector<Vec2>{{0, 1}}));

    // While the object is inactive the change to (1, 1) is not delivered. After reactivation the
    // binding compares it with its own last value, (0, 1), and delivers it without a new
    // setMoveVector.
    holder->setActive(false);
    in.setMoveVector({1, 1});
    f.step();
    EXPECT_EQ(got.size(), 1u);
    holder->setActive(true);
    f.step();  // the value differs from what this binding last got
    EXPECT_EQ(got.back(), Vec2(1, 1));

    f.ctx().destroy(holder);
    in.setMoveVector({0, 0});
    f.steps(2);
    // The change back to zero finds its owner destroyed, so the count stays at the two earlier
    // deliveries.
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(MoveFixture, KeysGiveNormalisedDiagonals) {
    in.setKeyboardPresent(true);
    struct Case {
        std::vector<Key> keys;
        Vec2 expected;
    };
    // One over the square root of two, which gives a diagonal the same length, 1, as a single
    // direction.
    const float d = 0.70710677f;
    // Opposite keys cancel before the length is normalised: A and D with W leave a full (0, 1),
    // and W with S must give plain zero, although a zero vector has no direction to normalise.
    const Case cases[] = {
        {{Key::W}, {0, 1}},          {{Key::A}, {-1, 0}},         {{Key::S}, {0, -1}},
        {{Key::D}, {1, 0}},          {{Key::W, Key::D}, {d, d}},  {{Key::S, Key::A}, {-d, -d}},
        {{Key::W, Key::S}, {0, 0}},  {{Key::A, Key::D, Key::W}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys) in.keyDown(k);
        f.step();
        EXPECT_NEAR(in.moveValue().x, c.expected.x, 1e-6f);
        EXPECT_NEAR(in.moveValue().y, c.expected.y, 1e-6f);
        // Releasing the keys and stepping returns the vector to zero, so no case inherits keys
        // from the one before.
        for (Key k : c.keys) in.keyUp(k);
        f.step();
        EXPECT_EQ(in.moveValue(), Vec2(0, 0));
    }
    in.setMoveVector({0.25f, 0});  // the injected vector comes before the keys
    in.keyDown(Key::W);
    f.step();
    EXPECT_EQ(in.moveValue(), Vec2(0.25f, 0));
}

TEST_F(MoveFixture, NoKeyboardNoKeyMovement) {
    in.keyDown(Key::W);
    f.step();
    EXPECT_EQ(in.moveValue(), Vec2(0, 0));
    EXPECT_TRUE(got.empty());
}

TEST_F(MoveFixture, UnbindAndBadValues) {
    in.setMoveVector({std::nanf(""), 0});
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "Input: non-finite move vector refused"));
    in.bindMove(nullptr, [](Vec2) {});
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "Input: move binding without a live owner or callback refused"));
    // Without the unbinding, the change to (1, 0) would reach the callback in the next step.
    in.unbindMove(probe);
    in.setMoveVector({1, 0});
    f.step();
    EXPECT_TRUE(got.empty());
}

TEST_F(InputFixture, ScreenSizeFromTheContextAndTheBackend) {
    testing_support::FixtureOptions o;
    o.screenWidth = 1280;
    o.screenHeight = 720;
    // A second fixture beside the test's own has its own context and Input, so its screen size
    // does not affect the one behind in.
    Fixture small(o);
    EXPECT_EQ(small.ctx().system<Input>().screenWidth(), 1280);
    EXPECT_EQ(small.ctx().system<Input>().screenHeight(), 720);
    // A height of zero refuses the pair as a whole: the width stays 1920 and does not become 800.
    in.setScreenSize(800, 0);
    EXPECT_EQ(in.screenWidth(), 1920);
    in.setScreenSize(800, 600);
    EXPECT_EQ(in.screenHeight(), 600);
}

}  // namespace
