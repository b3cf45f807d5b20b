/*
 * Checks how coroutine tasks owned by a behaviour start, wait, nest, stop and fail. Runner's tasks
 * write a line to a shared journal at each point they pass; a test starts them with startSequence,
 * advances frames through the fixture and compares the journal with the expected order. Entries
 * with an @ carry the frame count at which they were written, so they also pin down the frame of a
 * resumption.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

using Journal = std::vector<std::string>;

class Runner : public Behaviour {
public:
    explicit Runner(Journal& j) : journal(j) {}
    const char* className() const override { return "Runner"; }

    // The tag is taken by value so that the coroutine frame owns it. Callers pass a literal, and a
    // reference to the temporary string would dangle after the first wait.
    Task waitScaled(double t, std::string tag) {
        journal.push_back(tag + ".begin");
        co_await seconds(t);
        journal.push_back(tag + ".end");
    }
    Task waitReal(double t, std::string tag) {
        journal.push_back(tag + ".begin");
        co_await realSeconds(t);
        journal.push_back(tag + ".end");
    }
    Task frames(int n, std::string tag) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            journal.push_back(tag + "." + std::to_string(i));
        }
    }
    Task endOfFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await endOfFrame();
            journal.push_back("eof@" + std::to_string(context().frameCount()));
        }
    }
    // The stop comes while this coroutine is itself running, so the code up to the next co_await
    // still executes; only the resumption is lost.
    Task stopsItself() {
        journal.push_back("self.begin");
        stopAllSequences();
        journal.push_back("self.after-stop");
        co_await nextFrame();
        journal.push_back("self.never");
    }
    Task outer() {
        journal.push_back("outer.begin");
        // The inner task already runs to its first wait inside this call, before the outer one
        // begins to wait for it.
        SequenceHandle inner = startSequence(frames(2, "inner"));
        co_await inner;
        journal.push_back("outer.end@" + std::to_string(context().frameCount()));
    }
    // The guard lives in the coroutine frame, so the flag turns true exactly when that frame is
    // destroyed. The wait of 100 seconds is far longer than the tests step, so it cannot end by
    // itself.
    Task guarded(bool& destroyed) {
        struct Guard {
            bool& flag;
            ~Guard() { flag = true; }
        } guard{destroyed};
        co_await seconds(100);
    }
    // The flag is held by reference so that a test can flip it during the wait; it must outlive
    // the sequence.
    Task waitsFor(bool& flag) {
        co_await until([&] { return flag; });
        journal.push_back("until@" + std::to_string(context().frameCount()));
    }
    Task throws() {
        // Waiting first makes the exception arise during a frame step, not inside startSequence.
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
    Task throwsInTest() {
        int tests = 0;
        co_await until([&tests]() -> bool {
            // The first call, made at once, returns false so that the task suspends. The second,
            // made in a later frame, throws from the condition and not from the task's body.
            if (++tests > 1) throw std::runtime_error("bad test");
            return false;
        });
        journal.push_back("never");
    }

    Journal& journal;
};

struct SequenceFixture : ::testing::Test {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Runner* r = nullptr;
    Object* o = nullptr;
    void SetUp() override {
        f.build([&](Context& ctx) {
            o = ctx.create("runner");
            r = o->add<Runner>(j);
        });
    }
};

}  // namespace

TEST_F(SequenceFixture, StartRunsSynchronouslyToTheFirstWait) {
    SequenceHandle h = r->startSequence(r->waitScaled(0.1, "a"));
    EXPECT_EQ(j, (Journal{"a.begin"}));
    EXPECT_TRUE(h.running());
    // Four steps of 0.02 make 0.08, short of 0.1; the fifth reaches it.
    f.steps(4, 0.02);
    EXPECT_EQ(j.back(), "a.begin");
    f.step(0.02);
    EXPECT_EQ(j.back(), "a.end");
    EXPECT_FALSE(h.running());
}

TEST_F(SequenceFixture, ScaledWaitsFreezeAtTimeScaleZeroWhileRealWaitsGoOn) {
    r->startSequence(r->waitScaled(0.1, "scaled"));
    r->startSequence(r->waitReal(0.1, "real"));
    f.ctx().setTimeScale(0);
    // Twenty steps pass 0.4 real seconds but no scaled time. The six steps after the scale returns
    // to 1 add 0.12, enough for the scaled wait.
    f.steps(20, 0.02);
    EXPECT_EQ(j, (Journal{"scaled.begin", "real.begin", "real.end"}));
    f.ctx().setTimeScale(1);
    f.steps(6, 0.02);
    EXPECT_EQ(j.back(), "scaled.end");
}

TEST_F(SequenceFixture, ZeroSecondsResumesNextFrameNeverTheSame) {
    f.step();
    r->startSequence(r->waitScaled(0, "z"));
    EXPECT_EQ(j, (Journal{"z.begin"}));
    f.step();
    EXPECT_EQ(j, (Journal{"z.begin", "z.end"}));
}

TEST_F(SequenceFixture, StopByHandleDestroysTheFrameAtOnce) {
    bool destroyed = false;
    SequenceHandle h = r->startSequence(r->guarded(destroyed));
    h.stop();
    // No step has run since the stop, so the frame was destroyed within the call itself.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.running());
    h.stop();  // stopping an ended sequence does nothing
}

TEST_F(SequenceFixture, StopAllAndDeactivationStopButSwitchingOffDoesNot) {
    r->startSequence(r->frames(10, "a"));
    r->setEnabled(false);
    f.steps(2);
    EXPECT_EQ(j, (Journal{"a.0", "a.1"}));
    r->stopAllSequences();
    f.steps(2);
    // The sequence had eight frames left, so the journal would have grown to four entries had it
    // gone on.
    EXPECT_EQ(j.size(), 2u);

    r->setEnabled(true);
    SequenceHandle h = r->startSequence(r->frames(10, "b"));
    o->setActive(false);
    EXPECT_FALSE(h.running());
    o->setActive(true);
    f.steps(2);
    EXPECT_EQ(j.size(), 2u);  // reactivation restarts nothing
}

TEST_F(SequenceFixture, StartOnInactiveObjectIsRefused) {
    o->setActive(false);
    // A refused start still returns a usable handle, one that is not running, and logs a single
    // warning.
    SequenceHandle h = r->startSequence(r->frames(1, "x"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(f.log().count(LogLevel::Warning), 1);
}

TEST_F(SequenceFixture, SequenceThatStopsItselfRunsToItsNextWaitAndNeverResumes) {
    SequenceHandle h = r->startSequence(r->stopsItself());
    EXPECT_EQ(j, (Journal{"self.begin", "self.after-stop"}));
    EXPECT_FALSE(h.running());
    f.steps(3);
    EXPECT_EQ(j.size(), 2u);
}

TEST_F(SequenceFixture, AwaitingANestedSequenceContinuesInTheSamePassItEnds) {
    r->startSequence(r->outer());
    f.step();
    f.step();
    // The inner task writes in frames 1 and 2, and the outer one resumes in frame 2 as well; a
    // resumption left for the next pass would read @3.
    EXPECT_EQ(j, (Journal{"outer.begin", "inner.0", "inner.1", "outer.end@2"}));
}

TEST_F(SequenceFixture, EndOfFrameWaitsSpanOneFrameEndEach) {
    f.step();
    r->startSequence(r->endOfFrames(3));
    f.steps(3);
    // Begun before phase 11 of frame 1 (between frames counts as before frame 2's phase 11).
    EXPECT_EQ(j, (Journal{"eof@2", "eof@3", "eof@4"}));
}

TEST_F(SequenceFixture, UntilIsTestedAtOnceThenEveryFrame) {
    bool flag = true;
    r->startSequence(r->waitsFor(flag));
    // The condition already holds, so the task runs to its end inside startSequence, before any
    // frame.
    EXPECT_EQ(j, (Journal{"until@0"}));
    flag = false;
    r->startSequence(r->waitsFor(flag));
    // The condition fails at the start and in frames 1 and 2, then holds when tested in frame 3.
    f.steps(2);
    flag = true;
    f.step();
    EXPECT_EQ(j.back(), "until@3");
}

TEST_F(SequenceFixture, ExceptionEndsTheSequenceWithAnError) {
    SequenceHandle h = r->startSequence(r->throws());
    SequenceHandle t = r->startSequence(r->throwsInTest());  // its wait-until test throws in a later frame
    f.step();
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(f.hasLog(LogLevel::Error, "A sequence of Runner ended with an exception: boom"));
    EXPECT_TRUE(f.hasLog(LogLevel::Error, "A sequence of Runner ended with an exception: bad test"));
    // A further step shows that neither failed task is resumed; the journal stays empty because
    // both throw before writing.
    f.step();
    EXPECT_TRUE(j.empty());
}

TEST_F(SequenceFixture, DelayedCallsFireOnSwitchedOffComponentsAndCancelTogether) {
    int calls = 0;
    r->registerOperation("Ping", [&] { ++calls; });
    r->invoke("Ping", 0.1);
    r->invoke("Ping", 0.2);
    EXPECT_TRUE(r->isInvoking("Ping"));
    r->setEnabled(false);
    // Six steps make 0.12 seconds, past the first call's delay but not the second's.
    f.steps(6, 0.02);
    EXPECT_EQ(calls, 1);
    r->cancelInvoke("Ping");
    EXPECT_FALSE(r->isInvoking("Ping"));
    // These steps bring the total to 0.32 seconds, past the 0.2 at which the cancelled call would
    // have fired.
    f.steps(10, 0.02);
    EXPECT_EQ(calls, 1);

    r->invoke("Nope", 0.1);
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Runner has no operation named \"Nope\" to call later"));
    EXPECT_FALSE(r->isInvoking("Nope"));
    r->invoke("Ping", std::nan(""));
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Runner cannot call \"Ping\" after a non-finite delay"));
    EXPECT_FALSE(r->isInvoking("Ping"));
}

TEST_F(SequenceFixture, NaNSecondsResumesNextFrameWithAWarning) {
    r->startSequence(r->waitScaled(std::nan(""), "nan"));
    // The warning is there before any step, since the task reaches its wait inside startSequence.
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "A sequence of Runner waits a non-number of seconds: it resumes next frame"));
    f.step();
    EXPECT_EQ(j, (Journal{"nan.begin", "nan.end"}));
}

TEST_F(SequenceFixture, DestroyedOwnerStopsItsSequences) {
    bool destroyed = false;
    SequenceHandle h = r->startSequence(r->guarded(destroyed));
    // Destroying the object ends the sequence at once, without waiting for a step. The later steps
    // run with the owner gone.
    f.ctx().destroy(o);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.running());
    f.steps(2);
}
