/*
 * Drives the advert system with the offline, simulated and scripted providers and checks what its
 * callbacks report and when they run. A test makes requests on Ads, steps the fixture's frames and
 * compares what the Journal recorded: text, frame, phase and thread. Results are queued and not
 * handed over inside the request, so a frame must be stepped before one can arrive. Caller
 * components serve as owners, and a callback is dropped once its owner is gone. Scripted ties a
 * fixture, journal, provider and owner together for tests that need exact frames or finish an
 * advert by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/ScriptedAdProvider.h"
#include "engine/ads/SimulatedAdProvider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UserInterface.h"
#include "tests/support/UiBuild.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::withAds;

namespace {

// Runs a hook in its per-frame update (phase 5), as the game's advert manager does.
class Caller : public Behaviour {
public:
    const char* className() const override { return "Caller"; }
    void onUpdate() override {
        // A Caller often serves only as an owner with no hook set, and calling an empty
        // std::function would throw.
        if (hook) hook();
    }
    std::function<void()> hook;
};

// Where and when a callback ran.
struct Arrival {
    std::string what;
    uint64_t frame;
    Phase phase;
    std::thread::id thread;
};

// Keeps arrivals in the order they ran. It refers to the context without owning it, and callbacks
// capture the journal by reference, so it is declared after its fixture and before the requests
// that use it.
struct Journal {
    explicit Journal(Context& c) : ctx(c) {}
    // Frame, phase and thread are read at the moment of the call, so this has to be called from
    // inside the callback being observed. The vector has no lock and relies on callbacks coming
    // one at a time.
    void note(std::string what) { arrivals.push_back({std::move(what), ctx.frameCount(), ctx.phase(), std::this_thread::get_id()}); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Arrival& a : arrivals) out.push_back(a.what);
        return out;
    }
    Context& ctx;
    std::vector<Arrival> arrivals;
};

TEST(OfflineAds, InitialiseSucceedsAndEveryLoadFailsWithNetworkUnavailable) {
    Fixture f;
    Journal j(f.ctx());
    Ads& ads = f.ctx().system<Ads>();
    EXPECT_STREQ(ads.provider().name(), "offline");
    ads.initialise([&](bool ok) { j.note(ok ? "init ok" : "init failed"); });
    for (const char* unit : {"rewarded_hint", "rewarded_other", "x"})
        ads.loadRewarded(unit, [&, unit](std::shared_ptr<RewardedAd> advert, const std::string& error) {
            // The unit is captured by value because the loop variable has moved on, and is out of
            // scope, by the time the callback runs in the next frame.
            j.note(std::string(unit) + ": " + (advert ? "filled" : error));
        });
    EXPECT_TRUE(j.arrivals.empty()) << "no callback runs inside the call that caused it";
    f.step();
    // Results come out in the order of the calls: the initialise result first, then the three
    // loads.
    EXPECT_EQ(j.names(), (std::vector<std::string>{"init ok", "rewarded_hint: network unavailable",
                                                   "rewarded_other: network unavailable", "x: network unavailable"}));
    for (const Arrival& a : j.arrivals) {
        EXPECT_EQ(a.frame, 1u);
        EXPECT_EQ(a.phase, Phase::Input);
    }
    // Further frames would show a callback delivered twice. The count stays at one initialise plus
    // three loads.
    f.steps(5);
    EXPECT_EQ(j.arrivals.size(), 4u);
}

TEST(AdsQueue, CallbacksArriveInPhaseThreeOfTheNextFrameInQueueOrder) {
    Fixture f;
    Journal j(f.ctx());
    Ads& ads = f.ctx().system<Ads>();
    auto* caller = f.ctx().create("AdManager")->add<Caller>();
    caller->hook = [&] {
        // The hook runs in every frame's update, so this limits the requests to frame 2. Updates
        // come after the input phase, so frame 2's delivery point has already passed and the
        // results wait for frame 3.
        if (f.ctx().frameCount() != 2) return;
        ads.loadRewarded("first", [&](std::shared_ptr<RewardedAd>, const std::string&) {
            j.note("first");
            // Queued during phase 3 after the delivery point: next frame.
            ads.loadRewarded("chained", [&](std::shared_ptr<RewardedAd>, const std::string&) { j.note("chained"); });
        });
        // Placed between two loads to show that initialise and load results share one queue and
        // keep their order.
        ads.initialise([&](bool) { j.note("init"); });
        ads.loadRewarded("second", [&](std::shared_ptr<RewardedAd>, const std::string&) { j.note("second"); });
    };
    f.steps(2);
    EXPECT_TRUE(j.arrivals.empty());
    f.step();
    ASSERT_EQ(j.names(), (std::vector<std::string>{"first", "init", "second"}));
    for (const Arrival& a : j.arrivals) EXPECT_EQ(a.frame, 3u);
    // The chained load was requested while frame 3 was delivering. It must wait for frame 4 and
    // not join the batch being delivered.
    f.step();
    ASSERT_EQ(j.arrivals.size(), 4u);
    EXPECT_EQ(j.arrivals[3].what, "chained");
    EXPECT_EQ(j.arrivals[3].frame, 4u);
    EXPECT_EQ(j.arrivals[3].phase, Phase::Input);
}

TEST(AdsQueue, CallbackOfADeadOwnerIsSkipped) {
    Fixture f;
    Ads& ads = f.ctx().system<Ads>();
    auto* keeper = f.ctx().create("Keeper")->add<Caller>();
    auto* doomed = f.ctx().create("Doomed")->add<Caller>();
    int kept = 0, dropped = 0, unowned = 0;
    auto* deadAlready = f.ctx().create("Gone")->add<Caller>();
    // The ref is taken before the object is destroyed, since the component pointer must not be
    // used afterwards. The request made with it below starts out with a lost owner.
    Ref<Component> deadRef = deadAlready->ref();
    f.ctx().destroy(&deadAlready->object());
    int deadAtCall = 0;
    ads.initialise(keeper->ref(), [&](bool) { ++kept; });
    ads.initialise(doomed->ref(), [&](bool) { ++dropped; });
    ads.initialise([&](bool) { ++unowned; });
    ads.initialise(deadRef, [&](bool) { ++deadAtCall; });
    ads.loadRewarded(doomed->ref(), "hint", [&](std::shared_ptr<RewardedAd>, const std::string&) { ++dropped; });
    // Both requests of this owner are already queued, so checking the owner at request time is not
    // enough: it has to be checked again at delivery. The count covers an initialise and a load.
    f.ctx().destroy(&doomed->object());
    f.step();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(unowned, 1);
    EXPECT_EQ(deadAtCall, 0);
}

TEST(AdsSetting, ChoosesTheProvider) {
    // The temporary fixture lives until the whole expression ends, so the provider still exists
    // while its name is compared.
    EXPECT_STREQ(Fixture(withAds("simulated")).ctx().system<Ads>().provider().name(), "simulated");
    EXPECT_STREQ(Fixture(withAds("offline")).ctx().system<Ads>().provider().name(), "offline");
    // An unknown setting falls back to the offline provider and leaves one warning.
    Fixture odd(withAds("carrier-pigeon"));
    EXPECT_STREQ(odd.ctx().system<Ads>().provider().name(), "offline");
    EXPECT_EQ(odd.log().count(LogLevel::Warning), 1);
}

// The whole simulated run on real time, at time scale 0 as during a paused game.
TEST(SimulatedAds, FillsAfterOneSecondAndRewardsOnceAfterFiveSecondsOfRealTime) {
    Fixture f(withAds("simulated"));
    f.ctx().setTimeScale(0);
    Journal j(f.ctx());
    Ads& ads = f.ctx().system<Ads>();
    // A cast to a reference throws std::bad_cast on a mismatch, so the test stops here if the
    // setting picked another provider.
    auto& provider = dynamic_cast<SimulatedAdProvider&>(ads.provider());
    std::shared_ptr<RewardedAd> advert;
    ads.initialise([&](bool ok) { j.note(ok ? "init" : "init failed"); });
    ads.loadRewarded("hint", [&](std::shared_ptr<RewardedAd> a, const std::string& error) {
        j.note(a ? "filled" : error);
        advert = std::move(a);
    });
    const double dt = 0.1;
    // Nine frames of 0.1 s stay short of the one-second fill, so only the initialise result is in.
    // The two frames after that pass the mark.
    f.runFor(0.9, dt);
    EXPECT_EQ(j.names(), std::vector<std::string>{"init"});
    f.runFor(0.2, dt);
    ASSERT_TRUE(advert) << f.logText();
    EXPECT_TRUE(advert->canShow());
    EXPECT_EQ(f.ctx().time(), 0) << "scaled time stood still";

    auto* manager = f.ctx().create("AdManager")->add<Caller>();
    // The manager owns the closed and reward handlers. The scene build further down would
    // otherwise remove it, and both callbacks would be skipped.
    f.ctx().keepAcrossLoads(&manager->object());
    advert->closed().subscribe(manager->ref(), [&] { j.note("closed"); });
    advert->show(manager->ref(), [&] { j.note("reward"); });
    EXPECT_FALSE(advert->canShow());
    EXPECT_TRUE(provider.placeholderShown());
    const double shownAt = f.ctx().realTime();
    // Dropping the game's handle does not cancel the show.
    std::weak_ptr<RewardedAd> weak = advert;
    advert.reset();

    // The placeholder covers the screen above everything and takes every touch.
    Object* placeholder = f.ctx().find("Advert placeholder");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->get<Canvas>()->sortingOrder(), 32767);
    // Sorting order 30000 is high for a game canvas but still below the placeholder's 32767, so
    // the hit tests must find the advert and not this panel.
    auto* game = testing_support::makeCanvas(f.ctx(), "Game UI", 30000);
    testing_support::makeFullImage(&game->object(), "Game panel");
    // The first pixel, the centre and the last pixel of a 1920 by 1080 screen.
    for (Vec2 pixel : {Vec2{0, 0}, Vec2{960, 540}, Vec2{1919, 1079}}) {
        Graphic* hit = f.ctx().system<UserInterface>().hitTest(pixel);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object().name(), "Advert");
    }
    // A scene load during the show leaves the placeholder up.
    f.build([](Context&) {});
    EXPECT_EQ(f.ctx().find("Advert placeholder"), placeholder);

    // At 4.8 s the reward is still outstanding. Another 0.4 s brings the show to 5.2 s, past its
    // five seconds.
    f.runFor(4.8, dt);
    EXPECT_EQ(j.names(), (std::vector<std::string>{"init", "filled"}));
    EXPECT_TRUE(provider.placeholderShown());
    f.runFor(0.4, dt);
    EXPECT_FALSE(f.ctx().find("Advert placeholder"));
    ASSERT_EQ(j.names(), (std::vector<std::string>{"init", "filled", "reward", "closed"}));
    EXPECT_FALSE(provider.placeholderShown());
    const Arrival& reward = j.arrivals[2];
    // The tolerance allows for rounding, as the clock is a sum of 0.1 s steps that binary cannot
    // hold exactly.
    EXPECT_GE(f.ctx().realTime() - shownAt, SimulatedAdProvider::kShowSeconds - 1e-9);
    EXPECT_EQ(reward.thread, std::this_thread::get_id());
    EXPECT_EQ(reward.phase, Phase::Input);
    EXPECT_EQ(j.arrivals[3].frame, reward.frame);

    // Longer than another whole show, so a repeated reward or closed callback would turn up as a
    // fifth arrival.
    f.runFor(6, dt);
    EXPECT_EQ(j.arrivals.size(), 4u);

    // The show kept the advert alive until it closed; then it is freed.
    EXPECT_TRUE(weak.expired());
}

// The clock sums frame deltas, so 10 frames of 0.1 s read a hair under 1 s: the fill and the end of the show still
// come in the frame in which the real clock reaches them, as the engine's real-second waits do.
TEST(SimulatedAds, FillAndRewardComeInTheFrameTheRealClockReachesThem) {
    for (double dt : {0.1, 1.0 / 60, 0.02, 1.0 / 30}) {
        Fixture f(withAds("simulated"));
        Journal j(f.ctx());
        Ads& ads = f.ctx().system<Ads>();
        auto* owner = f.ctx().create("AdManager")->add<Caller>();
        ads.loadRewarded(owner->ref(), "hint", [&](std::shared_ptr<RewardedAd> a, const std::string&) {
            j.note("filled");
            // The show starts inside the fill callback, so its five seconds count from that frame.
            // The advert is not stored anywhere by the test, so the running show has to keep it
            // alive.
            if (a) a->show(owner->ref(), [&] { j.note("reward"); });
        });
        // Rounded because 1 / dt may land just beside the whole number. With dt 0.02 it gives 50:
        // the fill is due in frame 50 and the reward in frame 300, and 350 frames are run.
        const auto perSecond = static_cast<uint64_t>(std::lround(1 / dt));
        f.steps(static_cast<int>(7 * perSecond), dt);
        ASSERT_EQ(j.names(), (std::vector<std::string>{"filled", "reward"})) << "dt " << dt;
        EXPECT_EQ(j.arrivals[0].frame, perSecond) << "dt " << dt;
        EXPECT_EQ(j.arrivals[1].frame, perSecond * 6) << "dt " << dt;
    }
}

// The members are initialised in the order they are declared, and that order matters: the journal,
// ads and owner need the fixture, and the provider needs ads. Callbacks capture the address of
// this struct, so it has to stay in place while any are queued.
struct Scripted {
    Fixture f;
    Journal j{f.ctx()};
    Ads& ads = f.ctx().system<Ads>();
    ScriptedAdProvider& provider = ads.install<ScriptedAdProvider>();
    Caller* owner = f.ctx().create("AdManager")->add<Caller>();
    std::shared_ptr<RewardedAd> advert;

    void load(const std::string& unit = "hint") {
        ads.loadRewarded(unit, [this](std::shared_ptr<RewardedAd> a, const std::string& error) {
            // The unit is read before the pointer is moved from. A failed load only leaves a note
            // and keeps the advert of an earlier load.
            j.note(a ? "filled " + a->unitId() : "failed: " + error);
            if (a) advert = std::move(a);
        });
    }
    void show() {
        // Needs an advert from a filled load. Subscribing before the show starts means that no
        // close can come before its handler.
        advert->closed().subscribe(owner->ref(), [this] { j.note("closed"); });
        advert->show(owner->ref(), [this] { j.note("reward"); });
    }
};

TEST(ScriptedAds, InitialiseAndLoadResultsAsScripted) {
    Scripted s;
    s.provider.setInitialise(false, 3);
    // Scripted results are used up in the order of the loads: this one answers "a" and the next
    // answers "b". The shorter wait lets "b" arrive first, in frame 1, then "a" in frame 2 and the
    // initialise result in frame 3.
    s.provider.scriptLoad({.fills = false, .error = "no fill", .afterFrames = 2});
    s.provider.scriptLoad({.fills = true, .error = "", .afterFrames = 1});
    s.ads.initialise([&](bool ok) { s.j.note(ok ? "init ok" : "init failed"); });
    s.load("a");
    s.load("b");
    s.f.steps(3);
    EXPECT_EQ(s.j.names(), (std::vector<std::string>{"filled b", "failed: no fill", "init failed"}));
    EXPECT_EQ(s.j.arrivals[0].frame, 1u);
    EXPECT_EQ(s.j.arrivals[1].frame, 2u);
    EXPECT_EQ(s.j.arrivals[2].frame, 3u);
    EXPECT_EQ(s.provider.loadedUnits(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.provider.initialiseCalls(), 1);
}

TEST(ScriptedAds, DuplicateRewardIsDeliveredOnceOnTheScriptedFrames) {
    Scripted s;
    s.provider.scriptLoad({});
    // The provider reports the reward twice, and only one may reach the game.
    s.provider.setShow({.manual = false, .reward = true, .duplicateReward = true, .rewardAfterFrames = 3, .closedAfterFrames = 5});
    s.load();
    s.f.step();
    ASSERT_TRUE(s.advert);
    s.show();
    // Showing happens between frames, so this is still the frame just finished, 1. The reward is
    // then due in frame 4 and the close in frame 6, and the ten frames leave room for a late
    // duplicate.
    const uint64_t shownIn = s.f.ctx().frameCount();
    s.f.steps(10);
    ASSERT_EQ(s.j.names(), (std::vector<std::string>{"filled hint", "reward", "closed"}));
    EXPECT_EQ(s.j.arrivals[1].frame, shownIn + 3);
    EXPECT_EQ(s.j.arrivals[2].frame, shownIn + 5);
    EXPECT_FALSE(s.advert->showing());
}

TEST(ScriptedAds, ClosedWithoutRewardAndClosedSubscriptions) {
    Scripted s;
    s.provider.scriptLoad({});
    s.provider.setShow({.manual = false, .reward = false, .duplicateReward = false, .rewardAfterFrames = 1, .closedAfterFrames = 2});
    s.load();
    s.f.step();
    // A separate owner, so that destroying it silences one subscription and leaves those of the
    // shared owner alone.
    auto* owner = s.f.ctx().create("Owner")->add<Caller>();
    int twice = 0, removed = 0, ownerGone = 0;
    auto handler = [&] { ++twice; };
    s.advert->closed().subscribe(s.owner->ref(), handler);
    // Subscribing the same handler again adds a second subscription, so one close calls it twice.
    s.advert->closed().subscribe(s.owner->ref(), handler);
    const uint64_t id = s.advert->closed().subscribe(s.owner->ref(), [&] { ++removed; });
    s.advert->closed().subscribe(owner->ref(), [&] { ++ownerGone; });
    s.advert->closed().unsubscribe(id);
    s.f.ctx().destroy(&owner->object());
    s.advert->show([&] { s.j.note("reward"); });
    s.f.steps(4);
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(ownerGone, 0);
    EXPECT_EQ(s.j.names(), std::vector<std::string>{"filled hint"});
}

TEST(ScriptedAds, DeliveryFromAnotherThreadArrivesOnTheMainThreadInPhaseThree) {
    Scripted s;
    // With no scripted result the load stays pending until completeLoad answers it.
    s.load("threaded");
    s.f.step();
    ASSERT_EQ(s.provider.pendingLoads(), 1u);
    std::thread network([&] { EXPECT_TRUE(s.provider.completeLoad(true)); });
    // Joined before the journal is read, so the result is certainly queued and the threads do not
    // overlap.
    network.join();
    EXPECT_TRUE(s.j.arrivals.empty()) << "queued, not delivered on the network thread";
    s.f.step();
    ASSERT_EQ(s.j.names(), std::vector<std::string>{"filled threaded"});
    EXPECT_EQ(s.j.arrivals[0].thread, std::this_thread::get_id());
    EXPECT_EQ(s.j.arrivals[0].phase, Phase::Input);
    EXPECT_EQ(s.j.arrivals[0].frame, 2u);

    // A manual show rewarded by two threads at once, then closed from a third: one reward, then closed.
    s.provider.setShow({.manual = true, .reward = true, .duplicateReward = false, .rewardAfterFrames = 1, .closedAfterFrames = 1});
    s.show();
    std::thread a([&] { s.provider.rewardShown(); });
    std::thread b([&] { s.provider.rewardShown(); });
    a.join();
    b.join();
    // Started only after both reward threads have ended, which fixes the order: the reward is
    // queued before the close.
    std::thread c([&] { s.provider.closeShown(); });
    c.join();
    s.f.step();
    EXPECT_EQ(s.j.names(), (std::vector<std::string>{"filled threaded", "reward", "closed"}));
    for (const Arrival& arrival : s.j.arrivals) EXPECT_EQ(arrival.thread, std::this_thread::get_id());
}

TEST(ScriptedAds, ShowThatCannotShowWarnsAndQueuesNothing) {
    Scripted s;
    s.provider.scriptLoad({});
    s.load();
    s.f.step();
    s.provider.setShow({.manual = true, .reward = true, .duplicateReward = false, .rewardAfterFrames = 1, .closedAfterFrames = 1});
    // A manual show stays open until told otherwise, so the second call finds the advert already
    // showing. It warns and does not reach the provider, whose call count stays at 1.
    s.advert->show([&] { s.j.note("reward"); });
    s.advert->show([&] { s.j.note("second"); });
    EXPECT_EQ(s.f.log().count(LogLevel::Warning), 1) << s.f.logText();
    EXPECT_EQ(s.provider.showCalls(), 1);
    EXPECT_EQ(s.ads.pendingCallbacks(), 0u);
    // The refused show left the first one intact: its handler still gets the reward, and "second"
    // is not noted.
    s.provider.rewardShown();
    s.f.step();
    EXPECT_EQ(s.j.names(), (std::vector<std::string>{"filled hint", "reward"}));
}

// An advert whose handlers hold the advert itself is freed with the context (checked under the leak checker).
TEST(ScriptedAds, AdvertHoldingItselfIsReleasedAtShutdown) {
    Scripted s;
    s.provider.scriptLoad({});
    s.load();
    s.f.step();
    std::shared_ptr<RewardedAd> self = s.advert;
    std::weak_ptr<RewardedAd> weak = self;
    // The advert holds the handler and the handler holds the advert, so dropping the outside
    // pointers does not bring the count to zero. The check below confirms that the cycle still
    // keeps it alive before the context goes.
    self->closed().subscribe(s.owner->ref(), [self] { (void)self; });
    self.reset();
    s.advert.reset();
    EXPECT_FALSE(weak.expired());
}

}  // namespace
