/*
 * Pins down when waiting sequences and delayed calls come back: in which frame, in which phase and
 * in what order. Each test starts waits on a Waiter, steps the fixture and compares the journal,
 * whose entries join a tag with the frame number and phase of the resume. Other tests cover
 * stopping and awaiting sequences, the delta seen in physics steps, time scale changes and handles
 * that outlive their context. The shared setup uses up frame 1, so the first step inside a
 * FrameFixture test is frame 2.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Scheduler.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

using Journal = std::vector<std::string>;

// Notes each wait's resume with the frame and phase it came back in.
class Waiter : public Behaviour {
public:
    explicit Waiter(Journal& j) : journal(j) {}
    const char* className() const override { return "Waiter"; }

    void note(const std::string& what) {
        // An entry reads like "zero@2:resume": tag, frame count, phase.
        journal.push_back(what + "@" + std::to_string(context().frameCount()) + ":" + phaseName(context().phase()));
    }
    static const char* phaseName(Phase p) {
        switch (p) {
            case Phase::Physics: return "physics";
            case Phase::Interface: return "interface";
            case Phase::Resume: return "resume";
            case Phase::LateUpdate: return "late";
            case Phase::EndOfFrame: return "eof";
            case Phase::Deferred: return "deferred";
            case Phase::Idle: return "idle";
            default: return "other";
        }
    }

    Task afterSeconds(double t, std::string tag) {
        co_await seconds(t);
        note(tag);
    }
    Task afterFrame(std::string tag) {
        co_await nextFrame();
        note(tag);
    }
    Task twoFrames(std::string tag) {
        co_await nextFrame();
        note(tag + ".1");
        co_await nextFrame();
        note(tag + ".2");
    }
    // Each wait begins only after the one before has resumed, so n waits need n separate physics
    // steps.
    Task physicsSteps(int n, std::string tag) {
        for (int i = 0; i < n; ++i) {
            co_await nextPhysicsStep();
            note(tag);
        }
    }
    Task awaits(SequenceHandle other, std::string tag) {
        co_await other;
        note(tag);
    }
    // Has no end of its own: it runs until it is stopped or its context goes.
    Task forever() {
        for (;;) co_await nextFrame();
    }

    Journal& journal;
};

// Runs a callback in phase 6, as the interface would for a click.
struct ClickPhase : System {
    explicit ClickPhase(Context& c) : System(c) {}
    void interfaceDispatch() override {
        if (onClick) onClick();
    }
    std::function<void()> onClick;
};

struct FrameFixture : ::testing::Test {
    // Declared before the fixture because members are destroyed in reverse order and the waiter in
    // the scene holds a reference to this journal.
    Journal j;
    Fixture f;
    Waiter* w = nullptr;
    void SetUp() override {
        f.build([&](Context& ctx) { w = ctx.create("w")->add<Waiter>(j); });
        // Gets the waiter's first frame out of the way before a test starts its waits.
        f.step();
    }
};

}  // namespace

TEST_F(FrameFixture, PhaseSevenResumesWaitsInTheOrderTheyBegan) {
    // The four waits differ in kind and length but are all due in frame 2, so the order of the
    // entries shows the order of beginning and not the due time.
    w->registerOperation("Call", [this] { w->note("call"); });
    w->startSequence(w->afterSeconds(0, "zero"));
    w->invoke("Call", 0);
    w->startSequence(w->afterFrame("frame"));
    w->startSequence(w->afterSeconds(0.01, "short"));
    f.step();
    EXPECT_EQ(j, (Journal{"zero@2:resume", "call@2:resume", "frame@2:resume", "short@2:resume"}));
}

TEST_F(FrameFixture, NextFrameResumesInTheNextPhaseSevenWhereverItBegan) {
    // Begun in phase 6 (a click) and in phase 7 itself: both resume in the next frame's phase 7, in begin order.
    f.ctx().system<ClickPhase>().onClick = [this] {
        // The callback runs in every frame's phase 6. Without the check for frame 2 it would begin
        // another wait each time.
        if (f.ctx().frameCount() == 2) w->startSequence(w->afterFrame("click"));
    };
    w->startSequence(w->twoFrames("chain"));
    f.step();
    f.step();
    // In frame 2 the click's wait begins in phase 6 and the chain's second wait in phase 7, so in
    // frame 3 the click comes first although the chain is the older sequence.
    EXPECT_EQ(j, (Journal{"chain.1@2:resume", "click@3:resume", "chain.2@3:resume"}));
}

TEST_F(FrameFixture, PhysicsStepWaitsResumeAfterEachStepAndSkipFramesWithoutOne) {
    w->startSequence(w->physicsSteps(3, "step"));
    f.step(0.001);  // the accumulator still holds less than one step
    EXPECT_TRUE(j.empty());
    f.step(0.03);  // two steps: the wait begun after the first resumes after the second
    EXPECT_EQ(j, (Journal{"step@3:physics", "step@3:physics"}));
    f.ctx().setTimeScale(0);
    // The third wait is still pending here. Each frame's 0.05 seconds would cover two physics
    // steps at normal scale, but scale zero passes no time on to them.
    f.steps(3, 0.05);
    EXPECT_EQ(j.size(), 2u);
    f.ctx().setTimeScale(1);
    f.step(0.02);
    EXPECT_EQ(j.back(), "step@7:physics");
}

TEST_F(FrameFixture, PhysicsStepDeltaReadsTheFixedStep) {
    float seen = 0;
    struct Reader : Behaviour {
        const char* className() const override { return "Reader"; }
        void onPhysicsStep() override { *out = context().deltaTime(); }
        float* out = nullptr;
    };
    Reader* r = f.ctx().create("r")->add<Reader>();
    r->out = &seen;
    f.step(0.02);  // its first frame: physics steps come before first-frame notices
    EXPECT_EQ(seen, 0.0f);
    // The delta depends on where it is read: 0.02 inside a physics step, the frame's own 0.1 once
    // the frame is over.
    f.step(0.1);
    EXPECT_FLOAT_EQ(seen, 0.02f);
    EXPECT_FLOAT_EQ(f.ctx().deltaTime(), 0.1f);
}

TEST_F(FrameFixture, AwaitedSequenceStoppedDuringThePassReleasesItsAwaiterInThatPass) {
    SequenceHandle target = w->startSequence(w->forever());
    w->startSequence(w->awaits(target, "released"));
    w->registerOperation("StopIt", [target] { target.stop(); });
    // Begun last, so within the pass the stop comes after both the target's own resume and the
    // awaiter's turn. The awaiter must still be released in frame 2.
    w->invoke("StopIt", 0);
    f.step();
    EXPECT_EQ(j, (Journal{"released@2:resume"}));
}

TEST_F(FrameFixture, StoppingTheAwaiterLeavesTheAwaitedRunning) {
    SequenceHandle target = w->startSequence(w->twoFrames("inner"));
    SequenceHandle awaiter = w->startSequence(w->awaits(target, "outer"));
    // Stopping goes one way only: the awaited sequence keeps its own life and still writes both
    // entries, while "outer" never appears.
    awaiter.stop();
    EXPECT_TRUE(target.running());
    f.steps(3);
    EXPECT_EQ(j, (Journal{"inner.1@2:resume", "inner.2@3:resume"}));
}

TEST_F(FrameFixture, AwaitedSequenceEndingAtFrameEndReleasesItsAwaiterNextFrame) {
    struct EndsAtFrameEnd : Behaviour {
        const char* className() const override { return "EndsAtFrameEnd"; }
        Task run() { co_await endOfFrame(); }
    };
    auto* e = w->object().add<EndsAtFrameEnd>();
    SequenceHandle target = e->startSequence(e->run());
    w->startSequence(w->awaits(target, "after"));
    f.step();
    // The target ends after frame 2's phase 7 has passed, so its awaiter has to wait for phase 7
    // of frame 3.
    EXPECT_TRUE(j.empty());
    f.step();
    EXPECT_EQ(j, (Journal{"after@3:resume"}));
}

TEST_F(FrameFixture, TimeScaleChangeTakesEffectFromTheNextFrame) {
    struct Setter : Behaviour {
        const char* className() const override { return "Setter"; }
        void onUpdate() override {
            // Writes the scale once, in the setter's first frame, so that the two recorded deltas
            // fall on either side of the change.
            if (context().frameCount() == 2) {
                context().setTimeScale(0.5f);
                readBack = context().timeScale();
            }
        }
        void onLateUpdate() override { deltas.push_back(context().deltaTime()); }
        float readBack = -1;
        std::vector<float> deltas;
    };
    Setter* s = f.ctx().create("s")->add<Setter>();
    f.steps(2, 0.1);
    EXPECT_EQ(s->readBack, 0.5f);  // the last writer's value reads back at once
    ASSERT_EQ(s->deltas.size(), 2u);
    EXPECT_FLOAT_EQ(s->deltas[0], 0.1f);  // frame 2 keeps the scale it began with
    EXPECT_FLOAT_EQ(s->deltas[1], 0.05f);
}

TEST_F(FrameFixture, PredicateThatStartsSequencesWhileTestedIsSafe) {
    // The test runs while the scheduler walks its waits; the sequences it starts add waits meanwhile.
    struct Starter : Behaviour {
        const char* className() const override { return "Starter"; }
        Task watch(std::function<bool()> p) { co_await until(p); }
        Task idle() { co_await seconds(100); }
        int tested = 0;
        std::string seen;
    };
    auto* s = w->object().add<Starter>();
    // A small capture, held inside the wait itself rather than on the heap.
    s->startSequence(s->watch([s] {
        // The first test answers false to keep the wait pending; the next one starts the 200
        // sequences and then reads the captured pointer again, which fails if adding waits moved
        // the predicate being run.
        if (s->tested++ == 0) return false;
        for (int i = 0; i < 200; ++i) s->startSequence(s->idle());
        s->seen = s->className();
        return true;
    }));
    f.step();
    EXPECT_EQ(s->seen, "Starter");
    // Just the 200 idle sequences are left, each waiting 100 seconds; the watching one has ended.
    EXPECT_EQ(f.ctx().scheduler().runningCount(), 200u);
}

TEST(SequenceHandles, OutliveTheirContext) {
    // Lives outside the block so that it is still held after the fixture and its scheduler are
    // gone.
    SequenceHandle h;
    {
        Journal j;
        Fixture f;
        Waiter* w = nullptr;
        f.build([&](Context& ctx) { w = ctx.create("w")->add<Waiter>(j); });
        h = w->startSequence(w->forever());
        EXPECT_TRUE(h.running());
    }
    EXPECT_FALSE(h.running());
    // Stopping through a handle whose context is gone must do nothing.
    h.stop();
}
