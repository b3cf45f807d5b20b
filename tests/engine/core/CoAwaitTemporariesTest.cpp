// The temporaries of a co_await expression, in every form the engine's sequences are written in, are destroyed
// exactly once, whether the sequence resumes past the wait or is stopped while it waits there.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/Context.h"
#include "engine/core/Scheduler.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// Every live Tally is in the ledger; destroying one that is not (a second destruction) is counted as a fault.
struct Ledger {
    std::set<const void*> live;
    int faults = 0;
};

struct Tally {
    Ledger* ledger;
    std::string payload = "a string long enough to live on the heap, so a double free shows under ASan";
    explicit Tally(Ledger& l) : ledger(&l) { ledger->live.insert(this); }
    Tally(const Tally& o) : ledger(o.ledger), payload(o.payload) { ledger->live.insert(this); }
    ~Tally() {
        if (ledger->live.erase(this) == 0) ++ledger->faults;
    }
    bool holds() const { return !payload.empty(); }
};

class Awaiter : public Behaviour {
public:
    explicit Awaiter(Ledger& l) : ledger(l), member(l) {}
    const char* className() const override { return "Awaiter"; }

    Task child(Tally t, std::string tag) {
        co_await nextFrame();
        if (t.holds()) journal.push_back(tag);
    }
    Task longChild(Tally t) {
        (void)t;
        co_await seconds(100);
    }

    Task awaitSecondsOfATemporary() { co_await seconds(Tally(ledger).holds() ? 0.05 : 0.05); }
    Task awaitUntilWithReferenceCapture() {
        int frames = 0;
        co_await until([&] { return ++frames > 3 && member.holds(); });
    }
    Task awaitUntilWithNamedValueCapture() {
        const auto ready = [t = Tally(ledger), this] { return t.holds() && released; };
        co_await until(ready);
    }
    Task awaitUntilWithStdFunction() {
        std::function<bool()> ready = [t = Tally(ledger), this] { return t.holds() && released; };
        co_await until(ready);
    }
    Task awaitStartOfTemporaryArguments() { co_await startSequence(child(Tally(ledger), std::string("child.end"))); }
    Task awaitStartOfCopiedArguments() { co_await startSequence(child(member, tag)); }
    Task awaitStartOfLongChild() { co_await startSequence(longChild(Tally(ledger))); }
    Task awaitNamedHandle() {
        SequenceHandle inner = startSequence(child(Tally(ledger), "child.end"));
        co_await inner;
    }

    Ledger& ledger;
    Tally member;
    std::string tag = "child.end";
    bool released = false;
    std::vector<std::string> journal;
};

struct Form {
    const char* name;
    Task (Awaiter::*sequence)();
};

const Form kForms[] = {
    {"seconds of a temporary", &Awaiter::awaitSecondsOfATemporary},
    {"until, reference capture", &Awaiter::awaitUntilWithReferenceCapture},
    {"until, named value capture", &Awaiter::awaitUntilWithNamedValueCapture},
    {"until, std::function", &Awaiter::awaitUntilWithStdFunction},
    {"startSequence of temporary arguments", &Awaiter::awaitStartOfTemporaryArguments},
    {"startSequence of copied arguments", &Awaiter::awaitStartOfCopiedArguments},
    {"startSequence of a long child", &Awaiter::awaitStartOfLongChild},
    {"a named handle", &Awaiter::awaitNamedHandle},
};

struct CoAwaitFixture : ::testing::Test {
    Ledger ledger;  // outlives the fixture, whose shutdown still destroys frames
    Fixture f;
    Awaiter* a = nullptr;
    void SetUp() override {
        f.build([&](Context& ctx) { a = ctx.create("awaiter")->add<Awaiter>(ledger); });
    }
    // The Tallies alive besides the component's own member.
    size_t leftOver() const { return ledger.live.size() - 1; }
};

}  // namespace

TEST_F(CoAwaitFixture, EveryFormDestroysItsTemporariesOnceWhenResumedOrStoppedThere) {
    for (const Form& form : kForms) {
        for (const bool stopWhileWaiting : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (stopWhileWaiting ? ", stopped while waiting" : ", resumed"));
            a->released = false;
            // Called on a named reference: GCC 12's undefined-behaviour checks of `(member->*pointer)()` read a
            // stack slot that only the virtual-call branch writes, and report a null fixture that is not there.
            Awaiter& awaiter = *a;
            SequenceHandle h = awaiter.startSequence((awaiter.*form.sequence)());
            ASSERT_TRUE(h.running());
            if (stopWhileWaiting) {
                a->stopAllSequences();
            } else {
                a->released = true;
                for (int i = 0; i < 20 && h.running(); ++i) f.step(0.02);
                if (form.sequence == &Awaiter::awaitStartOfLongChild) a->stopAllSequences();
            }
            f.step(0.02);
            EXPECT_FALSE(h.running());
            EXPECT_EQ(ledger.faults, 0);
            EXPECT_EQ(leftOver(), 0u);
            ledger.faults = 0;
        }
    }
}

TEST_F(CoAwaitFixture, AwaitedChildrenRunToTheirEndBeforeTheAwaiterGoesOn) {
    a->startSequence(a->awaitStartOfTemporaryArguments());
    a->startSequence(a->awaitNamedHandle());
    f.steps(3);
    EXPECT_EQ(a->journal, (std::vector<std::string>{"child.end", "child.end"}));
    EXPECT_EQ(f.ctx().scheduler().runningCount(), 0u);
}

// A closure that captures something with a destructor by value, built in place inside a co_await expression, is
// destroyed twice by GCC 12 (a double free); until() does not accept one, only a named closure or one whose
// captures are trivial.
template <class F>
concept UntilTakes = requires(F&& p) { until(std::forward<F>(p)); };

TEST(UntilPredicates, ClosuresWithDestructorsAreRefusedInPlaceAndTakenByName) {
    Ledger ledger;
    Tally t(ledger);
    int frames = 0;
    auto byValue = [t] { return t.holds(); };
    auto byReference = [&frames] { return frames > 0; };
    static_assert(!UntilTakes<decltype(byValue)>, "a closure holding a Tally, built in place");
    static_assert(UntilTakes<decltype(byValue)&>, "the same closure by name");
    static_assert(UntilTakes<decltype(byReference)>, "a closure of references");
    static_assert(!UntilTakes<std::function<bool()>>, "a temporary std::function, which may wrap such a closure");
    static_assert(UntilTakes<std::function<bool()>&>, "a named std::function");
    EXPECT_TRUE(byValue());
    EXPECT_FALSE(byReference());
}
