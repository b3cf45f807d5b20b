/*
 * Checks the animation state machine by stepping fixed frames and reading the state, pose, log and
 * event calls that result. Tests build an AnimatorController with states, clips, tracks, events
 * and transitions, and DoorScene puts it on a door with a hinge child. A play request is only
 * noted when made; the Animator's next update applies it, advances time, poses the objects and
 * fires events. Most steps are 0.25 s, so the expected times can be worked out by counting
 * updates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

constexpr double kDt = 0.25;  // exact in binary, so state times compare exactly

// A door: "Closed" (1 s, default), "Open" (2 s) with a hinge track, "Swing" (0.5 s, looping).
std::shared_ptr<AnimatorController> doorController() {
    auto c = std::make_shared<AnimatorController>("Door");
    // The states below set no length of their own and take it from their clip.
    c->addClip("door_closed", 1).addClip("door_open", 2).addClip("door_swing", 0.5f);
    AnimState closed{.name = "Closed", .clip = "door_closed"};
    // A single key at the origin makes "Closed" put the hinge back whenever it is posed, which the
    // rebind test relies on.
    closed.tracks.push_back({"Hinge", {{0, Vec3(0, 0, 0), Quat::identity()}}});
    AnimState open{.name = "Open", .clip = "door_open"};
    // The hinge rises 2 units and turns 90 degrees over 2 s, so its height equals the seconds
    // spent in "Open".
    open.tracks.push_back({"Hinge", {{0, Vec3(0, 0, 0), Quat::identity()}, {2, Vec3(0, 2, 0), Quat::euler(0, 90, 0)}}});
    c->addState(closed).addState(open).addState({.name = "Swing", .clip = "door_swing", .loop = true});
    c->setDefaultState("Closed");
    return c;
}

// Counts the operations an animation event calls on it.
class Receiver : public Behaviour {
public:
    const char* className() const override { return "Receiver"; }
    void onCreate() override {
        // The frame number is part of the entry, so a test can check both which event fired and in
        // which update, as in "Creak@1".
        registerOperation("Creak", [this] { calls.push_back("Creak@" + std::to_string(frame())); });
        registerOperation("Slam", [this] { calls.push_back("Slam@" + std::to_string(frame())); });
    }
    uint64_t frame() const { return context().frameCount(); }
    std::vector<std::string> calls;
};

// Runs a hook in its per-frame update (phase 5), before the machines advance.
class Driver : public Behaviour {
public:
    const char* className() const override { return "Driver"; }
    void onUpdate() override {
        // The hook is empty until a test sets one and again after a test clears it.
        if (hook) hook();
    }
    std::function<void()> hook;
};

// One door with one hinge child. The names matter: tracks find the child by "Hinge", and warnings
// quote the object as 'Door'. The controller is shared with the caller, so a test that keeps its
// pointer can change it later.
struct DoorScene {
    Fixture f;
    Object* door = nullptr;
    Object* hinge = nullptr;
    Animator* anim = nullptr;

    explicit DoorScene(std::shared_ptr<AnimatorController> c = doorController()) {
        f.build([&](Context& ctx) {
            door = ctx.create("Door");
            hinge = ctx.create("Hinge", door);
            anim = door->add<Animator>(c);
        });
    }
};

}  // namespace

TEST(Animator, PlayRequestBecomesCurrentAtTheNextUpdateAndLengthReadsThePreviousState) {
    DoorScene s;
    auto* driver = s.door->add<Driver>();
    float lengthAfterPlay = -1;
    std::optional<float> requestedLength;
    driver->hook = [&] {
        // Called during the updates, before the machine's own turn, so the current state still
        // reads as "Closed" with its 1 s length.
        s.anim->play("Open");
        lengthAfterPlay = s.anim->currentState().length;
        requestedLength = s.anim->stateLength("Open");
        driver->hook = nullptr;
    };
    s.f.step(kDt);
    EXPECT_EQ(lengthAfterPlay, 1.0f) << "the request applies in phase 8, after the updates";
    EXPECT_EQ(requestedLength, 2.0f) << "the state asked for is read by name at once";
    EXPECT_FALSE(s.anim->stateLength("Ajar")) << "no such state";
    EXPECT_TRUE(s.anim->isInState("Open"));
    EXPECT_EQ(s.anim->currentState().length, 2.0f);
    // The request is applied and advanced in the same update: 0.25 s of a 2 s state is 0.125.
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 0.125f);

    // Outside the frame the request waits for the next update too; the latest one wins, also at time scale 0.
    s.f.ctx().setTimeScale(0);
    s.f.step(kDt);
    s.anim->play("Swing");
    // The last argument is the normalised time to start at. At time scale 0 nothing advances it,
    // so it still reads 0.5 after the update.
    s.anim->play("Closed", 0, 0.5f);
    EXPECT_TRUE(s.anim->isInState("Open"));
    EXPECT_EQ(s.anim->pendingState(), "Closed");
    s.f.step(kDt);
    EXPECT_TRUE(s.anim->isInState("Closed"));
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 0.5f);
    EXPECT_EQ(s.anim->pendingState(), "");
}

TEST(Animator, UnknownStateOrLayerWarnsAndKeepsTheEarlierRequest) {
    DoorScene s;
    s.anim->play("Open");
    s.anim->play("Ajar");
    // Repeated to show that the same unknown state is reported once and not at each call.
    s.anim->play("Ajar");
    EXPECT_EQ(s.f.log().count(LogLevel::Warning, "Animator on 'Door': no state 'Ajar' to play"), 1);
    // Only the layer number is ignored. The request itself counts and replaces "Open", so the
    // machine ends up in "Swing".
    s.anim->play("Swing", 2);
    EXPECT_TRUE(s.f.hasLog(LogLevel::Warning, "Animator on 'Door': layer 2 ignored, this machine has layer 0 only"));
    s.f.step(kDt);
    EXPECT_TRUE(s.anim->isInState("Swing"));
}

TEST(Animator, TracksPoseChildrenClampedWhenNotLoopingAndLengthIgnoresSpeed) {
    DoorScene s;
    s.anim->setSpeed(2);
    s.anim->play("Open");
    s.f.step(kDt);  // 0.5 s into "Open"
    EXPECT_NEAR(s.hinge->transform().localPosition().y, 0.5f, 1e-5f);
    EXPECT_EQ(s.anim->currentState().length, 2.0f);
    s.f.steps(4, kDt);  // 2.5 s: past the end, the pose holds the last key
    // Normalised time is not clamped for a state that does not loop: 2.5 s over 2 s reads 1.25,
    // while the pose stays at the last key.
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 1.25f);
    EXPECT_NEAR(s.hinge->transform().localPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(s.hinge->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST(Animator, RootTrackMovesTheObjectAlongItsEntryHeading) {
    auto c = std::make_shared<AnimatorController>("Ladder");
    AnimState climb{.name = "Climb", .clip = "climb", .length = 1};
    // Each root key holds a time, an offset and a heading: over 1 s the object climbs 2, goes 1
    // forward and turns 90 degrees.
    climb.root = RootTrack{{{0, Vec3(0, 0, 0), 0}, {1, Vec3(0, 2, 1), 90}}};
    // No default is set, so the machine starts in the first state added, "Idle".
    c->addState({.name = "Idle"}).addState(climb);
    DoorScene s(c);
    // Facing 90 degrees turns the track's forward z into world x. After a quarter of the climb the
    // object is at x 5.25 and y 0.5.
    s.door->transform().setPositionAndRotation(Vec3(5, 0, 0), Quat::euler(0, 90, 0));
    s.anim->play("Climb");
    s.f.step(kDt);
    // The entry heading (facing +x) carries the whole climb, though the object turns on the way.
    EXPECT_NEAR(s.door->transform().position().x, 5.25f, 1e-4f);
    EXPECT_NEAR(s.door->transform().position().y, 0.5f, 1e-4f);
    // Six updates in all make 1.5 s, past the end of the track. The object stops at the last key:
    // x 5 + 1, y 2 and heading 90 + 90 = 180.
    s.f.steps(5, kDt);
    const Vec3 p = s.door->transform().position();
    EXPECT_NEAR(p.x, 6.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(s.door->transform().eulerAngles().y, 180.0f, 1e-3f);

    // Rebinding poses at time 0 of the default state without moving the object back.
    s.anim->rebind();
    EXPECT_NEAR(s.door->transform().position().x, 6.0f, 1e-4f);
    EXPECT_TRUE(s.anim->isInState("Idle"));
}

TEST(Animator, LoopingRootTrackKeepsAddingAcrossLoops) {
    auto c = std::make_shared<AnimatorController>("Walk");
    AnimState walk{.name = "Walk", .clip = "walk", .length = 0.5f, .loop = true};
    walk.root = RootTrack{{{0, Vec3(0, 0, 0), 0}, {0.5f, Vec3(0, 0, 1), 0}}};
    c->addState(walk);
    DoorScene s(c);
    s.f.steps(5, kDt);  // 1.25 s = two and a half loops, each worth 1 m
    EXPECT_NEAR(s.door->transform().position().z, 2.5f, 1e-4f);
    // Loops stay in the normalised time: 1.25 s over 0.5 s reads 2.5 and is not wrapped to 0.5.
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 2.5f);
}

TEST(Animator, EventsCallTheirOperationOnceIncludingAtZeroOnEntry) {
    auto c = doorController();
    // Event times are seconds in the clip. "Slam" at 1.5 is reached by the sixth update of 0.25 s,
    // and the event at 0 fires in the first.
    c->addEvent("door_open", 0, "Creak").addEvent("door_open", 1.5f, "Slam").addEvent("door_swing", 0.25f, "Creak");
    // No receiver registers this operation, so it only leaves a warning.
    c->addEvent("door_open", 1.0f, "Rattle");
    DoorScene s(c);
    auto* rx = s.door->add<Receiver>();
    // A second receiver on the same object, switched off: an event goes to both.
    auto* off = s.door->add<Receiver>();
    off->setEnabled(false);
    s.anim->play("Open");
    s.f.steps(12, kDt);  // 3 s: "Open" runs past its end, so every event fires once
    EXPECT_EQ(rx->calls, (std::vector<std::string>{"Creak@1", "Slam@6"}));
    EXPECT_EQ(off->calls, rx->calls) << "a switched-off component still takes animation events";
    EXPECT_EQ(s.f.log().count(LogLevel::Warning, "Animator on 'Door': no receiver for animation event 'Rattle'"), 1);

    // A looping clip fires its events once per loop crossed, also several in one long update.
    rx->calls.clear();
    s.anim->play("Swing");
    s.f.step(kDt);           // 0 to 0.25: the event at 0.25
    s.f.step(1.0);           // capped at 1/3 s: 0.25 to 0.583, no event
    // Advances the machine directly by the time given, without the cap that a frame's step has.
    s.anim->evaluate(1.0f);  // 0.583 to 1.583: the events at 0.75 and 1.25
    EXPECT_EQ(rx->calls.size(), 3u);
}

TEST(Animator, TransitionsTable) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // All cases share this controller, yet each gets its own scene. Parameter values belong to the
    // Animator, so what one case sets does not reach the next.
    auto c = std::make_shared<AnimatorController>("Box");
    c->addState({.name = "Idle", .length = 1})
        .addState({.name = "Open", .length = 1})
        .addState({.name = "Run", .length = 1})
        .addState({.name = "Hit", .length = 1})
        .addState({.name = "Done", .length = 1});
    c->addBool("open").addFloat("speed", 0).addTrigger("hit").addTrigger("unused");
    // Order matters here: with both "open" and "speed" satisfied, the transition added first wins.
    c->addTransition({.from = "Idle", .to = "Open", .conditions = {Condition::isTrue("open")}});
    c->addTransition({.from = "Idle", .to = "Run", .conditions = {Condition::greater("speed", 0.5f)}});
    // It has an exit time and no conditions, so it is taken once "Idle" has run its full length.
    c->addTransition({.from = "Idle", .to = "Done", .exitTime = 1.0f});
    // Without a source state it applies from any state, and it is tried before the current state's
    // own transitions.
    c->addTransition({.to = "Hit", .conditions = {Condition::trigger("hit")}});
    // The comparison with "speed" is strict, so exactly 0.5 stays in "Idle". One update of 0.25 s
    // is too short for the exit time to interfere.
    const std::vector<Case> cases = {
        {"nothing set stays", [](Animator&) {}, "Idle"},
        {"bool", [](Animator& a) { a.setBool("open", true); }, "Open"},
        {"float above", [](Animator& a) { a.setFloat("speed", 0.6f); }, "Run"},
        {"float not above", [](Animator& a) { a.setFloat("speed", 0.5f); }, "Idle"},
        {"declaration order", [](Animator& a) { a.setBool("open", true); a.setFloat("speed", 1); }, "Open"},
        {"any state first", [](Animator& a) { a.setBool("open", true); a.setTrigger("hit"); }, "Hit"},
        {"reset trigger", [](Animator& a) { a.setTrigger("hit"); a.resetTrigger("hit"); }, "Idle"},
    };
    for (const Case& k : cases) {
        DoorScene s(c);
        k.set(*s.anim);
        s.f.step(kDt);
        EXPECT_TRUE(s.anim->isInState(k.expected)) << k.name << ": in " << s.anim->currentState().name;
    }

    DoorScene s(c);
    s.anim->setTrigger("hit");
    s.f.step(kDt);
    EXPECT_TRUE(s.anim->isInState("Hit"));
    EXPECT_FALSE(s.anim->isTriggerSet("hit")) << "a trigger is used up by its transition";
    s.f.step(kDt);
    EXPECT_TRUE(s.anim->isInState("Hit")) << "an any-state transition does not re-enter its own target";
    // Transitions are decided before time advances, so "Hit" gets 0.25 s in the update that enters
    // it and 0.5 s after the next. Entering again would have read 0.25.
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 0.5f);

    DoorScene e(c);
    e.f.steps(4, kDt);
    EXPECT_TRUE(e.anim->isInState("Idle")) << "exit time 1 is reached at the end of the fourth update";
    // Time reaches 1 only after the fourth update has made its choice, so the fifth is the first
    // to see the exit time met.
    e.f.step(kDt);
    EXPECT_TRUE(e.anim->isInState("Done"));
}

TEST(Animator, ParameterMistakesWarnOncePerName) {
    auto c = std::make_shared<AnimatorController>("Box");
    c->addState({.name = "Idle"}).addBool("open");
    DoorScene s(c);
    // "open" is a bool, so the value is refused and the bool stays false. The second call shows
    // that the warning is not repeated.
    s.anim->setFloat("open", 1);
    s.anim->setFloat("open", 2);
    s.anim->setTrigger("nope");
    EXPECT_EQ(s.f.log().count(LogLevel::Warning, "Animator on 'Door': parameter 'open' is not a float"), 1);
    EXPECT_EQ(s.f.log().count(LogLevel::Warning, "Animator on 'Door': no parameter 'nope'"), 1);
    EXPECT_FALSE(s.anim->getBool("open"));
}

TEST(Animator, RebindAndControllerSwapResetEverythingAtOnce) {
    DoorScene s;
    auto c = doorController();
    c->addBool("locked", true);
    s.anim->setController(c);
    // Moved away from its default of true, so that the rebind has something to restore.
    s.anim->setBool("locked", false);
    s.anim->play("Open");
    // Four updates bring "Open" to 1 s, which puts the hinge at height 1.
    s.f.steps(4, kDt);
    ASSERT_NEAR(s.hinge->transform().localPosition().y, 1.0f, 1e-5f);
    // Left pending on purpose: the rebind must drop this request as well.
    s.anim->play("Swing");

    s.anim->rebind();
    EXPECT_TRUE(s.anim->isInState("Closed"));
    EXPECT_EQ(s.anim->currentState().normalisedTime, 0.0f);
    EXPECT_TRUE(s.anim->getBool("locked"));
    EXPECT_EQ(s.anim->pendingState(), "");
    EXPECT_EQ(s.hinge->transform().localPosition().y, 0.0f) << "the default state's pose applies at once";

    auto other = std::make_shared<AnimatorController>("Crate");
    AnimState shut{.name = "Shut", .length = 3};
    shut.tracks.push_back({"Hinge", {{0, Vec3(0, -1, 0), Quat::identity()}}});
    // The clip belongs to the controller, but "Shut" does not use it. It is therefore listed among
    // the clips and missing from the current ones.
    other->addState(shut).addClip("crate_open", 0.75f);
    s.anim->setController(other);
    EXPECT_TRUE(s.anim->isInState("Shut"));
    EXPECT_EQ(s.hinge->transform().localPosition().y, -1.0f);
    ASSERT_EQ(s.anim->clips().size(), 1u);
    EXPECT_EQ(s.anim->clipLength("crate_open"), 0.75f);
    EXPECT_FALSE(s.anim->clipLength("door_open"));
    EXPECT_TRUE(s.anim->currentClips().empty());
    s.anim->evaluate(1.5f);
    // 1.5 s of the 3 s state.
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 0.5f);

    s.anim->removeController();
    // With no controller there is no state to enter: the request has no effect and the current
    // state has an empty name.
    s.anim->play("Shut");
    s.f.step(kDt);
    EXPECT_EQ(s.anim->currentState().name, "");
}

TEST(Animator, SwitchedOffMachineKeepsItsPoseAndRequest) {
    DoorScene s;
    s.anim->setEnabled(false);
    // Accepted while the machine is off and kept until it is switched on again. Meanwhile the
    // animation system does not list the machine.
    s.anim->play("Open");
    s.f.steps(3, kDt);
    EXPECT_TRUE(s.anim->isInState("Closed"));
    EXPECT_TRUE(s.f.ctx().system<Animation>().machines().empty());
    s.anim->setEnabled(true);
    s.f.step(kDt);
    EXPECT_TRUE(s.anim->isInState("Open"));
    s.door->setActive(false);
    s.f.step(kDt);
    // Still the 0.25 s from the one update made while on. The inactive door did not advance it to
    // 0.25.
    EXPECT_FLOAT_EQ(s.anim->currentState().normalisedTime, 0.125f);
}

TEST(Animator, MachinesUpdateInCreationOrderAndSkipOnesSwitchedOffByAnEarlierEvent) {
    auto c = doorController();
    // Both machines start in "Closed", so each would fire this event at time 0 in its first
    // update.
    c->addEvent("door_closed", 0, "Creak");
    Fixture f;
    Animator* early = nullptr;
    Animator* late = nullptr;
    f.build([&](Context& ctx) {
        Object* a = ctx.create("A");
        Object* b = ctx.create("B");
        // Creation order decides the outcome: this Animator is made first, so its event comes
        // before the other machine's turn.
        early = a->add<Animator>(c);
        late = b->add<Animator>(c);
        a->add<Receiver>();
        b->add<Receiver>();
    });
    // Each machine's entry event switches the other one off: only the earlier-made machine gets its update.
    early->object().get<Receiver>()->registerOperation("Creak", [&] { late->setEnabled(false); });
    late->object().get<Receiver>()->registerOperation("Creak", [&] { early->setEnabled(false); });
    f.step(kDt);
    EXPECT_EQ(early->currentState().normalisedTime, 0.25f);
    // At time 0 the machine was not advanced, so it did not fire its own event and could not
    // switch the earlier one off.
    EXPECT_EQ(late->currentState().normalisedTime, 0.0f) << "switched off by an earlier machine's event";
    EXPECT_TRUE(early->isLive());
}

TEST(Animator, ControllerGrownAfterAssignmentIsReadSafely) {
    auto c = doorController();
    DoorScene s(c);
    AnimState lid{.name = "Closed", .clip = "door_closed"};
    lid.tracks.push_back({"Hinge", {{0, Vec3(0, 3, 0), Quat::identity()}}});
    lid.tracks.push_back({"Handle", {}});
    // Added under an existing name, the state takes the place of "Closed" in a controller already
    // in use. The next update must read the new track, which puts the hinge at 3 instead of 0.
    c->addState(lid).addFloat("late", 4);
    s.anim->setFloat("late", 5);
    EXPECT_EQ(s.anim->getFloat("late"), 5.0f);
    s.f.step(kDt);
    EXPECT_EQ(s.hinge->transform().localPosition().y, 3.0f);
    // A track whose child does not exist is reported and passed over, and the hinge track beside
    // it still applies.
    EXPECT_TRUE(s.f.hasLog(LogLevel::Warning, "Animator on 'Door': no child 'Handle' for a track of state 'Closed'"));
}

TEST(Animator, ZeroLengthStateReadsOneAndEventsPassTheirArgument) {
    auto c = std::make_shared<AnimatorController>("Lever");
    // Both states have a length of 0, which normalised time cannot divide by. It reads 1, as if
    // finished, even before the first update.
    c->addState({.name = "Up"}).addState({.name = "Pulled", .clip = "pull", .length = 0});
    c->addEvent("pull", 0, "Pulled", OperationArg(2.5));
    DoorScene s(c);
    auto* rx = s.door->add<Receiver>();
    double got = 0;
    // std::get throws on another type, so the argument has to arrive as the double it was given
    // as.
    rx->registerOperation("Pulled", [&](const OperationArg& a) { got = std::get<double>(a); });
    EXPECT_EQ(s.anim->currentState().normalisedTime, 1.0f);
    s.anim->play("Pulled");
    s.f.step(kDt);
    EXPECT_EQ(s.anim->currentState().normalisedTime, 1.0f);
    EXPECT_EQ(got, 2.5);
}

TEST(Animator, AStateEnteredPartWayFiresOnlyTheEventsAfterItsEntryTime) {
    struct Case {
        const char* name;
        float normalisedTime;  // of "Open" (2 s); one update of 0.25 s follows
        std::vector<std::string> fired;
    };
    // "Open" lasts 2 s, so 0.4375 enters at 0.875 s and one update reaches 1.125 s, crossing
    // "Slam" at 1 s. Entering at 0.5 starts exactly on that event, which then counts as past. Only
    // an entry at 0 includes its own instant.
    const std::vector<Case> cases = {
        {"entered at 0 counts its own instant", 0.0f, {"Creak"}},
        {"entered exactly at an event's time skips it", 0.5f, {}},
        {"entered before an event crosses it", 0.4375f, {"Slam"}},
        {"entered past every event", 0.75f, {}},
    };
    for (const Case& k : cases) {
        auto c = doorController();
        c->addEvent("door_open", 0, "Creak").addEvent("door_open", 1.0f, "Slam");
        DoorScene s(c);
        auto* rx = s.door->add<Receiver>();
        std::vector<std::string> fired;
        rx->registerOperation("Creak", [&] { fired.push_back("Creak"); });
        rx->registerOperation("Slam", [&] { fired.push_back("Slam"); });
        s.anim->play("Open", 0, k.normalisedTime);
        s.f.step(kDt);
        // Time now stands still for two more updates, so an event that fired again without time
        // passing would show up as an extra entry.
        s.f.ctx().setTimeScale(0);
        s.f.steps(2, kDt);
        EXPECT_EQ(fired, k.fired) << k.name;
    }
}
