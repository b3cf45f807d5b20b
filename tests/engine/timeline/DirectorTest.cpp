/*
 * Plays a one-second cutscene through a PlayableDirector in fixed quarter-second frames and checks
 * its time, state, notices and the poses it leaves on the scene. Each test builds a fresh
 * Cutscene, whose constructor wires the tracks first and then subscribes to the played and stopped
 * notices. Control runs from a director call or a frame step into track evaluation, and from state
 * changes into the shared notice list. The order matters: play or pause is called first, then
 * frames are stepped, then time and objects are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Timeline.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// A quarter second is exact in binary, so four frames add up to exactly 1.0 and director times can
// be compared with EXPECT_EQ instead of a tolerance.
constexpr double kDt = 0.25;

// Stands in for a camera: any switchable component can be a camera track's target.
class ShotCamera : public Component {
public:
    const char* className() const override { return "ShotCamera"; }
};

// Owns subscriptions in the tests.
class Listener : public Behaviour {
public:
    const char* className() const override { return "Listener"; }
};

// A 1 s cutscene: a prop slides 2 m, camera A films [0, 0.5), camera B [0.5, 1], a door is there [0.25, 0.75).
struct Cutscene {
    Fixture f;
    Object* prop = nullptr;
    Object* door = nullptr;
    ShotCamera* camA = nullptr;
    ShotCamera* camB = nullptr;
    PlayableDirector* director = nullptr;
    Listener* owner = nullptr;
    std::vector<std::string> notices;

    // The scene is built completely before the subscriptions are made, because they need both the
    // director and a live owner. The handlers capture this, so a Cutscene must stay at the address
    // where it was constructed.
    Cutscene() {
        f.build([&](Context& ctx) {
            prop = ctx.create("Prop");
            door = ctx.create("Door");
            camA = ctx.create("CamA")->add<ShotCamera>();
            camB = ctx.create("CamB")->add<ShotCamera>();
            auto asset = std::make_shared<TimelineAsset>("Intro", 1.0);
            // Two keys one second apart give a straight slide: x is 0.5 at 0.25 s, 1 at 0.5 s and
            // 2 at the end.
            asset->addTransformTrack(prop->ref(), {{0, Vec3(0, 0, 0), Quat::identity()}, {1, Vec3(2, 0, 0), Quat::identity()}});
            // The shots share the boundary at 0.5. The first excludes its end and the second
            // includes its start, so exactly one camera is on at that time.
            asset->addCameraTrack(camA->ref(), 0, 0.5).addCameraTrack(camB->ref(), 0.5, 1.0);
            asset->addActivationTrack(door->ref(), 0.25, 0.75);
            director = ctx.create("Director")->add<PlayableDirector>(asset);
            owner = ctx.create("Owner")->add<Listener>();
        });
        director->played().subscribe(owner->ref(), [this](PlayableDirector& d) { notices.push_back("played@" + at(d)); });
        director->stopped().subscribe(owner->ref(), [this](PlayableDirector& d) { notices.push_back("stopped@" + at(d)); });
    }
    // Times are written as truncated hundredths, so 0.25 becomes "25" and the end of the timeline
    // "100". This keeps the expected notices short and free of decimal formatting.
    static std::string at(const PlayableDirector& d) { return std::to_string(static_cast<int>(d.time() * 100)); }
};

}  // namespace

TEST(Director, PlaysToTheEndThenStopsWithTheFinalPoseAndANotice) {
    Cutscene c;
    c.director->play();
    EXPECT_EQ(c.notices, (std::vector<std::string>{"played@0"})) << "the played notice fires inside the call";
    // The second call must neither restart the time nor add another "played" entry.
    c.director->play();
    EXPECT_EQ(c.notices.size(), 1u) << "play while playing does nothing";

    // At 0.25 the door's window has just opened, its start being inclusive, and the prop has
    // covered a quarter of its 2 m.
    c.f.step(kDt);
    EXPECT_TRUE(c.camA->enabled());
    EXPECT_FALSE(c.camB->enabled());
    EXPECT_TRUE(c.door->activeSelf());
    EXPECT_NEAR(c.prop->transform().localPosition().x, 0.5f, 1e-5f);
    c.f.step(kDt);
    EXPECT_FALSE(c.camA->enabled());
    EXPECT_TRUE(c.camB->enabled());
    // Frames three and four bring the time to 0.75 and then 1.0, where the default wrap stops the
    // director.
    c.f.steps(2, kDt);
    EXPECT_EQ(c.director->state(), DirectorState::Stopped);
    EXPECT_EQ(c.director->time(), 1.0);
    // The stopped notice reads the time as 1.0, so the director is already at its end when the
    // handler runs.
    EXPECT_EQ(c.notices, (std::vector<std::string>{"played@0", "stopped@100"}));
    EXPECT_NEAR(c.prop->transform().localPosition().x, 2.0f, 1e-5f);
    EXPECT_TRUE(c.camB->enabled()) << "a shot reaching the end stays on at the end";
    EXPECT_FALSE(c.door->activeSelf());

    // Played again from the end, it starts over from 0.
    c.director->play();
    // The time in the notice shows that the rewind happens before the handlers are called;
    // otherwise this would read "played@100".
    EXPECT_EQ(c.notices.back(), "played@0");
}

TEST(Director, StopFiresInsideTheCallAndKeepsTimeAndPoses) {
    Cutscene c;
    c.director->stop();
    EXPECT_TRUE(c.notices.empty()) << "stopping a stopped director fires nothing";
    c.director->play();
    c.f.step(kDt);
    // Pausing freezes the time at 0.25 through the next frame but is not a stop: no notice is
    // added until stop() is called.
    c.director->pause();
    c.f.step(kDt);
    EXPECT_EQ(c.director->time(), 0.25);
    EXPECT_EQ(c.director->state(), DirectorState::Paused);
    c.director->stop();
    EXPECT_EQ(c.notices, (std::vector<std::string>{"played@0", "stopped@25"}));
    EXPECT_EQ(c.director->time(), 0.25);
    EXPECT_TRUE(c.door->activeSelf()) << "objects stay as last evaluated";

    // A stopped director can still be posed by hand: setTime moves the clock and evaluate applies
    // the tracks, without starting playback.
    c.director->setTime(1.0);
    c.director->evaluate();
    EXPECT_NEAR(c.prop->transform().localPosition().x, 2.0f, 1e-5f);
    EXPECT_EQ(c.notices.size(), 2u) << "evaluate fires nothing";
    c.director->setTime(-1);
    EXPECT_TRUE(c.f.hasLog(LogLevel::Warning, "PlayableDirector on 'Director': time -1 refused"));
}

// With a length of 1 s, five frames reach 1.25, which Loop folds back to 0.25; nine reach 2.25 and
// fold to 0.25 again. None ends with two notices, played and stopped. Hold stays Playing at 1.0,
// and neither holding nor looping adds a notice.
TEST(Director, WrapModesAtTheEnd) {
    struct Case {
        DirectorWrap wrap;
        int frames;
        double time;
        DirectorState state;
        size_t notices;
    };
    const std::vector<Case> cases = {
        {DirectorWrap::None, 5, 1.0, DirectorState::Stopped, 2},
        {DirectorWrap::Hold, 6, 1.0, DirectorState::Playing, 1},
        {DirectorWrap::Loop, 5, 0.25, DirectorState::Playing, 1},
        {DirectorWrap::Loop, 9, 0.25, DirectorState::Playing, 1},
    };
    for (const Case& k : cases) {
        Cutscene c;
        c.director->setWrap(k.wrap);
        c.director->play();
        c.f.steps(k.frames, kDt);
        EXPECT_EQ(c.director->time(), k.time) << static_cast<int>(k.wrap) << " after " << k.frames;
        EXPECT_EQ(c.director->state(), k.state) << static_cast<int>(k.wrap);
        EXPECT_EQ(c.notices.size(), k.notices) << static_cast<int>(k.wrap);
    }
}

TEST(Director, UpdateModesAtTimeScaleZero) {
    struct Case {
        DirectorUpdateMode mode;
        double time;
    };
    for (const Case& k : {Case{DirectorUpdateMode::Scaled, 0}, Case{DirectorUpdateMode::Real, 0.5},
                          Case{DirectorUpdateMode::Manual, 0}}) {
        Cutscene c;
        c.f.ctx().setTimeScale(0);
        // Without this frame the first step after play() would still run at the old scale, and the
        // Scaled case would not stay at 0.
        c.f.step(kDt);  // the time scale counts from the next frame
        c.director->setUpdateMode(k.mode);
        c.director->play();
        // Two frames of 0.25 move the Real director to 0.5 although scaled time stands still.
        c.f.steps(2, kDt);
        EXPECT_EQ(c.director->time(), k.time) << static_cast<int>(k.mode);
    }
    // Manual directors still evaluate at the time they are given.
    Cutscene c;
    c.director->setUpdateMode(DirectorUpdateMode::Manual);
    c.director->play();
    c.director->setTime(0.5);
    c.f.step(kDt);
    EXPECT_NEAR(c.prop->transform().localPosition().x, 1.0f, 1e-5f);
}

TEST(Director, SwitchedOffOrInactiveDirectorKeepsItsTimeAndState) {
    Cutscene c;
    c.director->play();
    c.f.step(kDt);
    c.director->setEnabled(false);
    // Eight frames are 2 s, twice the timeline's length, so a director that kept running while
    // switched off would have stopped by now.
    c.f.steps(8, kDt);
    EXPECT_EQ(c.director->time(), 0.25);
    EXPECT_TRUE(c.director->isPlaying());
    c.director->setEnabled(true);
    c.director->object().setActive(false);
    c.f.steps(8, kDt);
    EXPECT_EQ(c.director->time(), 0.25);
    c.director->object().setActive(true);
    // No new play() is needed: the state stayed Playing, so one frame carries on from 0.25 to 0.5.
    c.f.step(kDt);
    EXPECT_EQ(c.director->time(), 0.5);
}

TEST(Director, SubscriptionsRemovedOrAddedDuringADispatch) {
    Cutscene c;
    std::vector<std::string> ran;
    auto& stopped = c.director->stopped();
    // Declared ahead of the first handler, which captures it by reference and needs the id that is
    // assigned only after that handler has been subscribed.
    uint64_t second = 0;
    auto handler = [&](PlayableDirector&) { ran.push_back("same"); };
    stopped.subscribe(c.owner->ref(), [&](PlayableDirector&) {
        ran.push_back("first");
        // Removal takes effect at once, so the second handler is skipped in the dispatch already
        // under way. The handler added next waits for a later dispatch.
        stopped.unsubscribe(second);
        stopped.subscribe(c.owner->ref(), [&](PlayableDirector&) { ran.push_back("late"); });
    });
    second = stopped.subscribe(c.owner->ref(), [&](PlayableDirector&) { ran.push_back("second"); });
    const uint64_t twice = stopped.subscribe(c.owner->ref(), handler);
    stopped.subscribe(c.owner->ref(), handler);

    c.director->play();
    c.director->stop();
    // The same handler subscribed twice runs twice, because each subscription has an id of its
    // own.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "same", "same"}));

    ran.clear();
    // Removing one id leaves the other copy in place; a repeated removal returns false.
    EXPECT_TRUE(stopped.unsubscribe(twice));
    EXPECT_FALSE(stopped.unsubscribe(twice));
    c.director->play();
    c.director->stop();
    // One "late" runs, the one added in the first dispatch. The first handler adds another during
    // this one, which again has to wait.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "same", "late"}));
}

TEST(Director, DeadOwnersSubscriptionIsDropped) {
    Cutscene c;
    Object* temp = c.f.ctx().create("Temp");
    auto* shortLived = temp->add<Listener>();
    int calls = 0;
    c.director->played().subscribe(shortLived->ref(), [&](PlayableDirector&) { ++calls; });
    // An owner may be a component or a whole object, and destroying the object ends both kinds of
    // subscription.
    c.director->played().subscribe(temp->ref(), [&](PlayableDirector&) { ++calls; });
    EXPECT_EQ(c.director->played().count(), 3u);
    c.f.ctx().destroy(temp);
    c.director->play();
    EXPECT_EQ(calls, 0);
    // Only the Cutscene's own subscription remains. The count is read after a dispatch, so the
    // test does not fix when dead entries are removed.
    EXPECT_EQ(c.director->played().count(), 1u);
    // An empty owner is refused with id 0, so callers can treat 0 as "not subscribed".
    EXPECT_EQ(c.director->played().subscribe(Ref<Component>(), [&](PlayableDirector&) { ++calls; }), 0u);
}

TEST(Director, FindByAssetName) {
    Cutscene c;
    Object* other = c.f.ctx().create("Other");
    auto* second = other->add<PlayableDirector>(std::make_shared<TimelineAsset>("Outro", 2.0));
    EXPECT_EQ(findDirector(c.f.ctx(), "Intro"), c.director);
    EXPECT_EQ(findDirector(c.f.ctx(), "Outro"), second);
    // The lookup goes by the asset's name, not the object's, and is case-sensitive.
    EXPECT_EQ(findDirector(c.f.ctx(), "outro"), nullptr);
    // A director on an inactive object is not found, even though it still exists.
    other->setActive(false);
    EXPECT_EQ(findDirector(c.f.ctx(), "Outro"), nullptr);
}
