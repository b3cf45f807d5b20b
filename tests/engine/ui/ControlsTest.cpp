/*
 * Drives the UI controls in small scenes and checks what they report, show and select. Each test
 * starts from a scene holding a canvas and an owner component; it adds controls under the canvas
 * and acts on them through simulated touches or direct calls. Listeners and recorder components
 * append to one shared journal, so comparing it checks both which notices arrived and their order.
 * Raw touch changes are followed by a step before their effect is checked, since the step is what
 * carries input to the controls. Rejected arguments are checked through the log and through state
 * that stays as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchStick.h"
#include "engine/ui/UserInterface.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"
#include "tests/support/UiDriver.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::makeButton;
using testing_support::makeCanvas;
using testing_support::makeFullImage;
using testing_support::makeImage;
using testing_support::UiDriver;

namespace {

// Records what reaches it, in order, in one shared journal.
class Recorder : public Behaviour {
public:
    // The journal is borrowed, not owned: the recorder writes through this pointer whenever a
    // notice reaches it.
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {
        registerOperation("Press", [this](const OperationArg& a) {
            // get_if yields null when the argument holds something other than a double. A handler
            // bound with 3.0 therefore logs "bound:3", and one bound without a number logs plain
            // "bound".
            const auto* d = std::get_if<double>(&a);
            journal_->push_back(d ? format("bound:{0}", *d) : std::string("bound"));
        });
    }
    const char* className() const override { return "Recorder"; }
    bool receivesPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override {
        journal_->push_back(object().name() + " down " + std::to_string(e.touchId));
        // The whole event is kept because the journal line carries only the object name and touch
        // id, while a test also checks the position.
        lastDown = e;
    }
    void onPointerUp(const PointerEvent& e) override {
        journal_->push_back(object().name() + " up " + std::to_string(e.touchId));
    }
    void note(const std::string& s) { journal_->push_back(s); }
    PointerEvent lastDown;

private:
    std::vector<std::string>* journal_;
};

// gtest builds a new instance for each test, so the scene, the journal and the selection never
// carry over from one test to the next.
struct UiFixture : ::testing::Test {
    Fixture f;
    // Members are initialised in declaration order, so the driver has to stay below the fixture it
    // is built from.
    UiDriver drive{f};
    std::vector<std::string> journal;
    // Both pointers are null until SetUp has built the scene; the objects belong to the scene's
    // context, not to this struct.
    Canvas* canvas = nullptr;
    Recorder* owner = nullptr;

    void SetUp() override {
        f.build([&](Context& ctx) {
            canvas = makeCanvas(ctx, "Canvas", 0);
            owner = ctx.create("Owner")->add<Recorder>(&journal);
        });
        f.step();
    }
    UserInterface& ui() { return f.ctx().system<UserInterface>(); }
    Input& input() { return f.ctx().system<Input>(); }
    Object* root() { return &canvas->object(); }
    // Makes a 100 by 100 button whose click appends "<name> click" to the journal. The listener's
    // owner is the shared recorder, not the button, so its life is tied to that component. The
    // name is captured by value because the parameter may be a temporary that is gone by the time
    // of the click.
    Button* clickCounter(const std::string& name, float x, float y) {
        Button* b = makeButton(root(), name, x, y, 100, 100);
        b->addListener(owner->ref(), [this, name] { journal.push_back(name + " click"); });
        return b;
    }
};

TEST_F(UiFixture, AClickNeedsDownAndUpOnTheSameElement) {
    Button* a = clickCounter("A", 0, 0);
    Button* b = clickCounter("B", 200, 0);
    drive.click(a->object());
    EXPECT_EQ(journal, (std::vector<std::string>{"A click"}));

    journal.clear();
    input().beginTouch(0, drive.centreOf(a->object()));
    f.step();
    // With A at x 0 to 100 and B at 200 to 300, the touch really changes element before it ends.
    input().moveTouch(0, drive.centreOf(b->object()));
    f.step();
    input().endTouch(0);
    f.step();
    EXPECT_TRUE(journal.empty());  // down on A, up over B: neither clicks

    input().beginTouch(1, drive.centreOf(b->object()));
    f.step();
    // Far outside both buttons. Only the elements under the down and the up decide a click, not
    // the path between them.
    input().moveTouch(1, {5000, 5000});
    f.step();
    input().moveTouch(1, drive.centreOf(b->object()));
    f.step();
    input().endTouch(1);
    f.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"B click"}));  // wandering off and back is still a click
}

// Presses A three times, each with its own touch id, and just one press may click. Touch 0 is
// cancelled, touch 1 sees the button hidden and shown again before its release, and touch 2 is
// released while the canvas is off. The single "A click" comes from touch 1.
TEST_F(UiFixture, CanceledTouchOrHiddenElementGivesNoClick) {
    Button* a = clickCounter("A", 0, 0);
    drive.press(a->object());
    input().cancelTouch(0);
    f.step();
    drive.press(a->object(), 1);
    a->object().setActive(false);
    a->object().setActive(true);  // shown again before the up: still the same element
    drive.release(1);
    drive.press(a->object(), 2);
    canvas->setEnabled(false);
    // Has to come before the canvas is switched on again; otherwise the release would find the
    // button shown, as touch 1 did.
    drive.release(2);
    canvas->setEnabled(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A click"}));
}

TEST_F(UiFixture, TouchesAreIndependent) {
    Button* a = clickCounter("A", 0, 0);
    Button* b = clickCounter("B", 200, 0);
    input().beginTouch(0, drive.centreOf(a->object()));
    input().beginTouch(1, drive.centreOf(b->object()));
    f.step();
    // Ended in the opposite order to the presses, so the journal shows that clicks follow the
    // releases and that neither touch disturbs the other.
    input().endTouch(1);
    f.step();
    input().endTouch(0);
    f.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"B click", "A click"}));
}

TEST_F(UiFixture, PointerNoticesGoToTheNearestReceiverAndSkipSwitchedOffOnes) {
    Image* panel = makeImage(root(), "Panel", 0, 0, 400, 400);
    auto* rec = panel->object().add<Recorder>(&journal);
    // A second recorder on the same object would write identical lines, so a notice wrongly sent
    // to the disabled one would show up as a duplicate in the journal.
    auto* off = panel->object().add<Recorder>(&journal);
    off->setEnabled(false);
    Image* icon = makeImage(&panel->object(), "Icon", 10, 10, 50, 50);  // no handler of its own
    input().beginTouch(4, drive.centreOf(icon->object()));
    f.step();
    EXPECT_EQ(rec->lastDown.touchId, 4);
    // The event carries the touch's own position, over the icon, even though the panel above it
    // receives the notice.
    EXPECT_EQ(rec->lastDown.position, drive.centreOf(icon->object()));
    input().endTouch(4, Vec2{1000, 1000});  // up away from it still reaches the element that got the down
    f.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel down 4", "Panel up 4"}));

    journal.clear();
    drive.press(icon->object());
    panel->object().setActive(false);
    drive.release();
    panel->object().setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel down 0"}));  // no up to a hidden element
}

// Checks order and membership of one firing. Bound handlers run first although they were added
// last, then the runtime listeners in the order they were added. The destroyed owner's listener is
// skipped, and "late", added while the click is firing, has to wait for a later one.
TEST_F(UiFixture, FiredButtonRunsBoundThenRuntimeHandlersOverASnapshot) {
    Button* b = makeButton(root(), "B", 0, 0, 100, 100);
    auto* second = f.ctx().create("Second")->add<Recorder>(&journal);
    auto* doomed = f.ctx().create("Doomed")->add<Recorder>(&journal);
    b->addListener(owner->ref(), [&] {
        journal.push_back("first");
        b->addListener(owner->ref(), [&] { journal.push_back("late"); });
    });
    b->addListener(doomed->ref(), [&] { journal.push_back("doomed"); });
    b->addListener(second->ref(), [&] { journal.push_back("second"); });
    b->addBoundHandler(owner->ref(), "Press", 3.0);
    // An operation the component never registered costs a warning; the handlers after it still
    // run.
    b->addBoundHandler(second->ref(), "Missing");
    f.ctx().destroy(&doomed->object());
    // Neither being non-interactable nor being inactive stops fireClick: those conditions apply to
    // touches, not to a call from code.
    b->setInteractable(false);
    b->object().setActive(false);

    b->fireClick();
    EXPECT_EQ(journal, (std::vector<std::string>{"bound:3", "first", "second"}));
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Button on 'B': 'Missing' is not an operation of Recorder"));

    journal.clear();
    // Clears the runtime listeners, including "late", but leaves the bound handlers, so the next
    // firing logs "bound:3" alone.
    b->removeAllListeners();
    b->fireClick();
    EXPECT_EQ(journal, (std::vector<std::string>{"bound:3"}));

    // An empty reference gives the listener no owner whose life could be followed, so it is not
    // added and the count stays at zero.
    b->addListener(Ref<Component>(), [] {});
    EXPECT_EQ(b->listenerCount(), 0u);
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Button on 'B': listener without a live owner refused"));
}

// A scene-bound handler that does whatever the test gives it.
class Hook : public Behaviour {
public:
    // The operation looks up run at call time, so a test can replace its behaviour after binding
    // it. The check is needed because calling an empty std::function throws.
    Hook() {
        registerOperation("Run", [this] {
            if (run) run();
        });
    }
    const char* className() const override { return "Hook"; }
    std::function<void()> run;
};

TEST_F(UiFixture, AClickRunsTheRuntimeHandlersThatWereThereWhenItFired) {
    Button* b = makeButton(root(), "B", 0, 0, 100, 100);
    auto* hook = f.ctx().create("Hook")->add<Hook>();
    b->addListener(owner->ref(), [&] { journal.push_back("old"); });
    // Runs as a bound handler, before the runtime listeners, and replaces their list mid-click.
    // The click still runs "old", so its snapshot is taken before the bound handlers start; "new"
    // first runs on the following click.
    hook->run = [&] {
        journal.push_back("bound swaps");
        b->removeAllListeners();
        b->addListener(owner->ref(), [&] { journal.push_back("new"); });
    };
    b->addBoundHandler(hook->ref(), "Run");
    drive.click(b->object());
    EXPECT_EQ(journal, (std::vector<std::string>{"bound swaps", "old"}));

    journal.clear();
    // Turns the bound handler into a no-op, so the second firing shows the swapped list without
    // swapping it again.
    hook->run = nullptr;
    b->fireClick();
    EXPECT_EQ(journal, (std::vector<std::string>{"new"}));
}

TEST_F(UiFixture, BoundHandlersReachASwitchedOffComponent) {
    Button* b = makeButton(root(), "B", 0, 0, 100, 100);
    // Bound without an argument, hence the plain "bound" in the journal.
    b->addBoundHandler(owner->ref(), "Press");
    owner->setEnabled(false);
    drive.click(b->object());
    EXPECT_EQ(journal, (std::vector<std::string>{"bound"}));
}

TEST_F(UiFixture, HandlersMayDestroyTheirOwnControlOrOthers) {
    Button* self = makeButton(root(), "Self", 0, 0, 100, 100);
    Button* next = makeButton(root(), "Next", 200, 0, 100, 100);
    auto* other = f.ctx().create("Other")->add<Recorder>(&journal);
    // Destroys the very button whose click is running, and also the owner of the next listener.
    // "after" must still run because its owner is alive, while "other" must not, so owners have to
    // be checked as each handler's turn comes, not just when the snapshot is taken.
    self->addListener(owner->ref(), [&] {
        journal.push_back("self");
        f.ctx().destroy(&self->object());
        f.ctx().destroy(&other->object());
    });
    self->addListener(other->ref(), [&] { journal.push_back("other"); });  // its owner dies mid-click
    self->addListener(owner->ref(), [&] { journal.push_back("after"); });
    drive.click(self->object());
    EXPECT_EQ(journal, (std::vector<std::string>{"self", "after"}));
    EXPECT_EQ(f.ctx().find("Self"), nullptr);

    // A receiver destroyed while a touch holds it: the up goes nowhere and nothing clicks.
    journal.clear();
    next->addListener(owner->ref(), [&] { journal.push_back("next"); });
    // The recorder makes the down visible in the journal, which proves that the touch was held by
    // this object before it was destroyed.
    next->object().add<Recorder>(&journal);
    drive.press(next->object());
    f.ctx().destroy(&next->object());
    drive.release();
    EXPECT_EQ(journal, (std::vector<std::string>{"Next down 0"}));
}

TEST_F(UiFixture, PointerDownOnANonInteractableControlClearsTheSelection) {
    Button* a = clickCounter("A", 0, 0);
    Button* b = clickCounter("B", 200, 0);
    drive.click(a->object());
    // An assertion that ends the test here, because the later null checks would mean nothing if A
    // had never been selected.
    ASSERT_TRUE(a->selected());
    b->setInteractable(false);
    drive.click(b->object());
    EXPECT_EQ(ui().selected(), nullptr);
    a->select();
    // Destroying the selected control must empty the selection at once: no step runs before the
    // check, so a stale pointer would show.
    f.ctx().destroy(&a->object());
    EXPECT_EQ(ui().selected(), nullptr);
}

TEST_F(UiFixture, NonInteractableControlsTakeNoClickAndShowDisabled) {
    Button* own = clickCounter("Own", 0, 0);
    Button* grouped = clickCounter("Grouped", 200, 0);
    own->setInteractable(false);
    // Disables the second button through a group on its object while its own flag stays true. This
    // is the difference between a control's own setting and effectivelyInteractable.
    auto* g = grouped->object().add<CanvasGroup>();
    g->setInteractable(false);
    drive.click(own->object());
    drive.click(grouped->object());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(own->state(), SelectionState::Disabled);
    EXPECT_EQ(grouped->state(), SelectionState::Disabled);
    EXPECT_FALSE(grouped->effectivelyInteractable());
    // A group that is switched off no longer counts, even though its interactable flag is still
    // false.
    g->setEnabled(false);
    drive.click(grouped->object());
    EXPECT_EQ(journal, (std::vector<std::string>{"Grouped click"}));
}

TEST_F(UiFixture, StatesBySelectionAndPress) {
    Button* a = clickCounter("A", 0, 0);
    Button* b = clickCounter("B", 200, 0);
    drive.press(a->object());
    EXPECT_EQ(a->state(), SelectionState::Pressed);
    EXPECT_TRUE(a->selected());
    drive.release();
    // Selection outlasts the touch: pressing selects the button, and the release only takes away
    // the Pressed state that was shown over it.
    EXPECT_EQ(a->state(), SelectionState::Selected);
    EXPECT_EQ(ui().selected(), a);
    drive.click(b->object());
    EXPECT_EQ(a->state(), SelectionState::Normal);
    EXPECT_EQ(ui().selected(), b);
    input().beginTouch(0, {1800, 1000});  // on nothing: clears the selection
    f.step();
    input().endTouch(0);
    f.step();
    EXPECT_EQ(ui().selected(), nullptr);
    // Set directly, without a pointer. The touch on empty space has just cleared the selection, so
    // b is neither pressed nor selected and the hover can show.
    b->setHovered(true);
    EXPECT_EQ(b->state(), SelectionState::Highlighted);
}

// The factor is the state colour times the multiplier, clamped to 1, and the drawn tint is the
// image colour times that factor. For disabled red this gives 0.2 x 1.5 = 0.3, and for disabled
// alpha 0.5 x 1.5 = 0.75.
TEST_F(UiFixture, TintIsImageColourTimesClampedStateColourFadingInRealTime) {
    Button* b = makeButton(root(), "Tab", 0, 0, 100, 100);
    Image* img = b->targetImage();
    ASSERT_NE(img, nullptr);
    img->setColour({0.5f, 0.5f, 1, 1});
    ColourBlock cb = b->colours();
    cb.normal = {0.8f, 0.25f, 0.6f, 1};
    cb.disabled = {0.2f, 0.2f, 0.2f, 0.5f};
    cb.multiplier = 1.5f;
    cb.fadeDuration = 0.5f;
    b->setColours(cb);
    EXPECT_EQ(b->colours(), cb);

    // Read with no step since the colours were set: a new block applies at once, and only a change
    // of state fades.
    const Colour normal = b->drawnTint();
    EXPECT_FLOAT_EQ(normal.r, 0.5f);     // 0.8 x 1.5 clamps to 1
    EXPECT_FLOAT_EQ(normal.g, 0.1875f);  // 0.5 x 0.375
    EXPECT_FLOAT_EQ(normal.b, 0.9f);
    EXPECT_FLOAT_EQ(normal.a, 1);
    EXPECT_EQ(img->colour(), Colour(0.5f, 0.5f, 1, 1));  // the colour set, never the tint

    f.ctx().setTimeScale(0);  // fades run on the real clock
    b->setInteractable(false);
    // Half of the 0.5 second fade, so the factor is midway between normal and disabled: red 0.65,
    // alpha 0.875.
    f.step(0.25);
    const Colour half = b->tintFactor();
    EXPECT_NEAR(half.r, (1 + 0.3f) / 2, 1e-5f);
    EXPECT_NEAR(half.a, (1 + 0.75f) / 2, 1e-5f);
    f.step(0.25);
    EXPECT_NEAR(b->tintFactor().r, 0.3f, 1e-5f);
    EXPECT_NEAR(b->drawnTint().b, 0.3f, 1e-5f);

    // A negative duration makes the block invalid. It is refused with a warning, and the colours
    // in force remain.
    cb.fadeDuration = -1;
    b->setColours(cb);
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Button on 'Tab': colour block refused"));
    // With no image colour to multiply, red is 0.3; with the image it would be 0.5 x 0.3 = 0.15.
    b->setTargetImage(nullptr);
    EXPECT_NEAR(b->drawnTint().r, 0.3f, 1e-5f);  // the factor alone
}

TEST_F(UiFixture, TogglesNotifyOnChangeFromCodeAndClicksAndShowTheirCheckMark) {
    Toggle* t = makeImage(root(), "T", 0, 0, 100, 100)->object().add<Toggle>();
    Image* mark = makeImage(&t->object(), "Mark", 10, 10, 20, 20);
    mark->setTouchTarget(false);
    t->setCheckMark(mark);
    std::vector<bool> seen;
    t->addListener(owner->ref(), [&](bool on) {
        seen.push_back(on);
        EXPECT_EQ(t->checkMark()->enabled(), on);  // the mark already follows inside the notice
    });
    // A new toggle starts on, so this call changes nothing and must not notify.
    t->setIsOn(true);  // unchanged
    EXPECT_TRUE(seen.empty());
    t->setIsOn(false);
    EXPECT_FALSE(mark->shown());
    drive.click(t->object());
    EXPECT_TRUE(mark->shown());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    t->setInteractable(false);
    drive.click(t->object());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiFixture, ToggleHandlersMayReEnter) {
    Toggle* a = makeImage(root(), "A", 0, 0, 100, 100)->object().add<Toggle>();
    Toggle* b = makeImage(root(), "B", 200, 0, 100, 100)->object().add<Toggle>();
    // Done before the listeners are added, so the pair starts with A on and B off and the journal
    // stays empty.
    b->setIsOn(false);
    // A radio pair: turning one on turns the other off.
    a->addListener(owner->ref(), [&](bool on) {
        journal.push_back(on ? "A on" : "A off");
        if (on) b->setIsOn(false);
    });
    b->addListener(owner->ref(), [&](bool on) {
        journal.push_back(on ? "B on" : "B off");
        if (on) a->setIsOn(false);
    });
    // B's handler turns A off, and A's handler runs nested inside it. A's notice is "off", which
    // sets nothing further, so the exchange ends after two entries.
    b->setIsOn(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"B on", "A off"}));
    EXPECT_FALSE(a->isOn());

    // A handler that refuses the change sets its own toggle back.
    journal.clear();
    a->removeAllListeners();
    a->addListener(owner->ref(), [&](bool on) {
        journal.push_back(on ? "a on" : "a off");
        if (on) a->setIsOn(false);
    });
    // The refusal nests: "a on" is logged, the handler sets the toggle off, and "a off" is logged
    // before this outer call returns.
    a->setIsOn(true);
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(journal, (std::vector<std::string>{"a on", "a off"}));

    // A handler that flips its toggle every time is cut off with an error, not a crash.
    Toggle* c = makeImage(root(), "C", 400, 0, 100, 100)->object().add<Toggle>();
    c->addListener(owner->ref(), [&](bool on) { c->setIsOn(!on); });
    c->setIsOn(false);
    EXPECT_TRUE(f.hasLog(LogLevel::Error, "Toggle on 'C': change handlers re-enter without end; notice dropped"));
}

// One row: the range and whole-number setting to apply, the value to set, and the value the slider
// must then hold.
struct RoundCase {
    float min, max;
    bool whole;
    float set;
    float expected;
};

TEST_F(UiFixture, SliderClampsRoundsHalfToEvenAndNotifiesOnChange) {
    Slider* s = makeImage(root(), "S", 100, 100, 1000, 40)->object().add<Slider>();
    std::vector<float> seen;
    s->addListener(owner->ref(), [&](float v) { seen.push_back(v); });
    // Halves go to the even neighbour: 2.5 gives 2, while 3.5 and 4.5 both give 4. Clamping comes
    // after rounding, as the last row shows: 0.5 rounds to 0, which lies below the minimum, so the
    // value ends at 0.5 although whole numbers are on.
    const RoundCase cases[] = {
        {0, 10, false, 2.5f, 2.5f},  {0, 10, true, 2.5f, 2},   {0, 10, true, 3.5f, 4},   {0, 10, true, 4.5f, 4},
        {0, 10, true, 7.49f, 7},     {0, 10, true, 11, 10},    {-5, 5, true, -0.5f, 0},  {-5, 5, true, -1.5f, -2},
        {0, 1, false, -3, 0},        {0.5f, 2.5f, true, 0.5f, 0.5f},
    };
    for (const RoundCase& c : cases) {
        // Rounding is switched off first, so that the previous row's setting cannot act on the
        // value while the range changes.
        s->setWholeNumbers(false);
        s->setRange(c.min, c.max);
        s->setWholeNumbers(c.whole);
        s->setValue(c.set);
        EXPECT_EQ(s->value(), c.expected) << c.set << " in " << c.min << ".." << c.max;
    }
    s->setWholeNumbers(false);
    s->setRange(0, 10);
    // The rows above also notified; from here the list holds just the changes under test: 4, then
    // 3 when the range shrinks.
    seen.clear();
    s->setValue(4);
    s->setValue(4);  // unchanged
    s->setRange(0, 3);  // re-clamps, and that is a change
    s->setValue(std::nanf(""));
    s->setRange(5, 1);
    EXPECT_EQ(seen, (std::vector<float>{4, 3}));
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Slider on 'S': non-finite value refused"));
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Slider on 'S': range 5 to 1 refused"));
    // The refused calls left the value at 3 and the range at 0 to 3, so the normalised value is 1.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
}

TEST_F(UiFixture, SliderFollowsADrag) {
    Slider* s = makeImage(root(), "S", 100, 100, 1000, 40)->object().add<Slider>();
    s->setRange(0, 100);
    s->setValue(20);
    std::vector<float> seen;
    s->addListener(owner->ref(), [&](float v) { seen.push_back(v); });
    drive.dragSlider(*s, 75);
    EXPECT_FLOAT_EQ(s->value(), 75);
    EXPECT_EQ(seen, (std::vector<float>{75}));  // going down at the current value changes nothing

    s->setWholeNumbers(true);
    // The track starts at x = 100 and is 1000 wide, so 333 along it is 33.3 of 100, which whole
    // numbers round to 33.
    input().beginTouch(0, {100 + 333, 120});  // a touch going down jumps the value there
    f.step();
    EXPECT_FLOAT_EQ(s->value(), 33);
    input().moveTouch(0, {5000, 120});  // dragged past the end: clamped
    f.step();
    EXPECT_FLOAT_EQ(s->value(), 100);
    input().endTouch(0);
    f.step();
    s->setInteractable(false);
    // A non-interactable slider ignores the drag and keeps the 100 left by the previous one.
    drive.dragSlider(*s, 10);
    EXPECT_FLOAT_EQ(s->value(), 100);
}

TEST_F(UiFixture, SliderShowsItsValueAsTheFillOfItsFillImage) {
    Slider* s = makeImage(root(), "S", 100, 100, 1000, 40)->object().add<Slider>();
    Image* fill = makeImage(&s->object(), "Fill", 0, 0, 1000, 40);
    s->setRange(0, 4);
    s->setValue(1);
    s->setFillImage(Ref<Image>(fill));
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f) << "at once when set";
    // No fill amount is negative, so -1 would remain visible if the handler never ran.
    float fillSeenByHandler = -1;
    s->addListener(owner->ref(), [&](float) { fillSeenByHandler = fill->fillAmount(); });
    s->setValue(3);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(fillSeenByHandler, 0.75f) << "shown before the handlers run";
    // The value stays at 3, so the fill has to be refreshed by the range change itself: 3 of 6 is
    // 0.5.
    s->setRange(0, 6);  // the same value, a new range
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    drive.dragSlider(*s, 6);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    s->removeAllListeners();  // the handler reads the image
    // Destroyed at once, without a step, so the next setValue already meets an image reference
    // that has gone null.
    f.ctx().destroyImmediate(&fill->object());
    s->setValue(0);  // the image is gone: nothing to show, nothing breaks
    EXPECT_EQ(s->fillImage(), nullptr);
}

TEST_F(UiFixture, TheStickKnobFollowsTheThumbAndComesBackOnRelease) {
    auto* stick = makeImage(root(), "Stick", 100, 100, 300, 300)->object().add<TouchStick>();
    stick->setRadius(100);
    UIRect* knob = makeImage(&stick->object(), "Knob", 0, 0, 80, 80)->object().get<UIRect>();
    stick->setKnob(Ref<UIRect>(knob));
    EXPECT_EQ(knob->anchoredPosition(), Vec2(0, 0)) << "put at the centre at once";
    // The stick's rectangle starts at 100 and is 300 wide, so its middle is at 100 + 150 in both
    // directions.
    const Vec2 centre{250, 250};
    input().beginTouch(3, centre + Vec2{50, 0});
    f.step();
    EXPECT_EQ(knob->anchoredPosition(), Vec2(50, 0));
    // The offset is 400 long against a radius of 100, so the knob keeps the direction but stops at
    // (0, -100).
    input().moveTouch(3, centre + Vec2{0, -400});  // past full deflection: the knob stops at the rim
    f.step();
    EXPECT_EQ(knob->anchoredPosition(), Vec2(0, -100));
    input().endTouch(3);
    f.step();
    EXPECT_EQ(knob->anchoredPosition(), Vec2(0, 0));
    f.ctx().destroyImmediate(&knob->object());
    input().beginTouch(4, centre);  // a knob that is gone moves nothing and breaks nothing
    f.step();
    EXPECT_EQ(stick->knob(), nullptr);
}

TEST_F(UiFixture, StickFeedsTheMoveActionAndReleasesToZero) {
    auto* stick = makeImage(root(), "Stick", 100, 100, 300, 300)->object().add<TouchStick>();
    stick->setRadius(100);
    std::vector<Vec2> moves;
    input().bindMove(owner, [&](Vec2 v) { moves.push_back(v); });
    input().enableTouchTracking();
    const Vec2 centre{250, 250};
    input().beginTouch(3, centre + Vec2{50, 0});
    f.step();
    // Deflection is the thumb's offset divided by the radius: 50 / 100 = 0.5.
    EXPECT_EQ(stick->value(), Vec2(0.5f, 0));
    EXPECT_EQ(input().touchCount(), 1);  // a touch on a control still counts for the list
    f.step();                            // the move action reads the stick in the next input sampling
    input().moveTouch(3, centre + Vec2{0, -400});  // past full deflection: clamped to length 1
    // Two steps again: the first brings the touch to the stick, the second lets the move action
    // sample it.
    f.step();
    f.step();
    input().endTouch(3);
    f.step();
    f.step();
    // One entry for each change of value, although the stick was held over several steps; the last
    // entry is the return to zero that stops the movement.
    EXPECT_EQ(moves, (std::vector<Vec2>{{0.5f, 0}, {0, -1}, {0, 0}}));
    EXPECT_FALSE(stick->held());

    input().beginTouch(5, centre + Vec2{0, 100});
    f.step();
    stick->object().setActive(false);  // hiding the stick lets go of it
    f.step();
    EXPECT_EQ(input().moveValue(), Vec2(0, 0));
}

TEST_F(UiFixture, EffectiveAlphaAndFirstText) {
    Image* panel = makeImage(root(), "Panel", 0, 0, 100, 100);
    panel->object().add<CanvasGroup>()->setAlpha(0.5f);
    canvas->object().add<CanvasGroup>()->setAlpha(0.4f);
    Image* inner = makeImage(&panel->object(), "Inner", 0, 0, 10, 10);
    inner->setColour({1, 1, 1, 0.5f});
    // Own alpha times the alpha of each enabled group above it: 0.5 x 0.5 x 0.4 = 0.1. With the
    // panel's group switched off, 0.5 x 0.4 = 0.2 remains.
    EXPECT_FLOAT_EQ(inner->effectiveAlpha(), 0.1f);
    panel->object().get<CanvasGroup>()->setEnabled(false);
    EXPECT_FLOAT_EQ(inner->effectiveAlpha(), 0.2f);

    Object* label = f.ctx().create("Label", &inner->object());
    Text* text = label->add<Text>();
    text->setText("Open");
    label->setActive(false);
    // The search goes down through the children at more than one depth and includes inactive
    // objects, so a text that is found is not necessarily shown. Without a text below the object
    // the result is null.
    EXPECT_EQ(firstText(panel->object()), text);
    EXPECT_FALSE(text->shown());
    EXPECT_EQ(firstText(canvas->object()), text);
    EXPECT_EQ(firstText(owner->object()), nullptr);
}

}  // namespace
