// The advert service: kept for the run, one advert loaded, a retry every 10 s of running time while none is
// ready, and the reward handed over once, at the end of the frame after the reward notice, to a live owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/ScriptedAdProvider.h"
#include "engine/scene/Scenes.h"
#include "game/frontend/AdManager.h"
#include "tests/support/Fixture.h"

namespace {

using engine::LogLevel;
using game::AdManager;
using testing_support::Fixture;

constexpr double kDt = 0.1;

/// Something that asks for the reward and can die before it comes.
class Asker : public engine::Behaviour {
public:
    const char* className() const override { return "Asker"; }
};

/// A service in a scene of its own, over the scripted provider when asked.
struct Service {
    explicit Service(bool scripted) {
        if (scripted) provider = &f.ctx().system<engine::Ads>().install<engine::ScriptedAdProvider>();
        f.build([](engine::Context& ctx) { ctx.create("AdManager")->add<AdManager>(); });
        ads = AdManager::Instance(f.ctx());
    }
    /// The scripted service with one advert loaded.
    void loadOne() {
        provider->scriptLoad({});
        f.steps(3, kDt);  // initialise, its answer and the load, the fill
    }
    int failures(const std::string& error) { return f.log().count(LogLevel::Info, AdManager::kLoadFailedPrefix + error); }

    Fixture f;
    engine::ScriptedAdProvider* provider = nullptr;
    AdManager* ads = nullptr;
};

TEST(AdManager, OfflineEveryLoadFailsAndIsTriedAgainEveryTenSecondsOfRunningTime) {
    Service s(false);
    ASSERT_TRUE(s.ads);
    s.f.steps(3, kDt);
    EXPECT_EQ(s.failures(engine::kAdsNetworkUnavailable), 1) << s.f.logText();
    EXPECT_FALSE(s.ads->IsRewardedReady());

    s.f.runFor(30, kDt);
    EXPECT_EQ(s.failures(engine::kAdsNetworkUnavailable), 4);
    // Frozen, as under the hint panel or the pause window: no retry.
    s.f.ctx().setTimeScale(0);
    s.f.runFor(40, kDt);
    EXPECT_EQ(s.failures(engine::kAdsNetworkUnavailable), 4);
    s.f.ctx().setTimeScale(1);
    s.f.runFor(10.05, kDt);
    EXPECT_EQ(s.failures(engine::kAdsNetworkUnavailable), 5);

    s.ads->ShowRewarded([] { FAIL() << "no advert, no reward"; });
    EXPECT_TRUE(s.f.hasLog(LogLevel::Info, AdManager::kNotReadyLog));
    s.f.steps(5, kDt);
}

TEST(AdManager, TheRewardReachesItsOwnerOnceAtTheEndOfTheNextFrameAlsoWhileFrozen) {
    Service s(true);
    s.loadOne();
    ASSERT_TRUE(s.ads->IsRewardedReady()) << s.f.logText();
    // The service answers twice for the one show.
    s.provider->setShow({.duplicateReward = true, .rewardAfterFrames = 1, .closedAfterFrames = 2});
    s.f.ctx().setTimeScale(0);
    auto* asker = s.f.ctx().create("Asker")->add<Asker>();
    std::vector<std::pair<uint64_t, engine::Phase>> rewards;
    s.ads->ShowRewarded(asker->ref(), [&] { rewards.push_back({s.f.ctx().frameCount(), s.f.ctx().phase()}); });
    EXPECT_FALSE(s.ads->IsRewardedReady());
    EXPECT_TRUE(s.ads->IsShowingRewarded());
    const uint64_t shownIn = s.f.ctx().frameCount();
    s.f.step(kDt);  // the reward notice
    EXPECT_TRUE(rewards.empty());
    s.f.step(kDt);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].first, shownIn + 2) << "the frame after the notice";
    EXPECT_EQ(rewards[0].second, engine::Phase::EndOfFrame);
    s.f.steps(10, kDt);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(s.ads->IsShowingRewarded());
}

TEST(AdManager, ARewardThatComesAfterItsOwnerIsGoneRunsNothing) {
    // Gone with its scene while the advert shows, and destroyed between the reward notice and the hand-over.
    for (bool sceneLoad : {true, false}) {
        Service s(true);
        s.loadOne();
        s.provider->setShow({.rewardAfterFrames = 1, .closedAfterFrames = 1});
        auto* asker = s.f.ctx().create("Asker")->add<Asker>();
        int rewards = 0;
        s.ads->ShowRewarded(asker->ref(), [&] { ++rewards; });
        if (sceneLoad) {
            s.f.ctx().system<engine::Scenes>().add("Next", [](engine::Context& ctx) { ctx.create("Next"); });
            s.f.ctx().system<engine::Scenes>().load("Next");
        } else {
            s.f.step(kDt);  // the notice; the hand-over waits for the end of the next frame
            s.f.ctx().destroy(&asker->object());
        }
        s.f.steps(5, kDt);
        EXPECT_EQ(rewards, 0) << (sceneLoad ? "scene load" : "destroyed");
        EXPECT_EQ(AdManager::Instance(s.f.ctx()), s.ads) << "the service outlives the load";
    }
}

TEST(AdManager, AShownAdvertIsNotReadyUntilTheNextLoadAfterItsCloseFills) {
    Service s(true);
    s.loadOne();
    s.provider->setShow({.manual = true});
    s.ads->ShowRewarded([] {});
    s.f.steps(2, kDt);
    EXPECT_FALSE(s.ads->IsRewardedReady());
    EXPECT_EQ(s.provider->loadedUnits().size(), 1u);
    s.provider->scriptLoad({.afterFrames = 3});
    s.provider->closeShown();
    s.f.step(kDt);  // the closed notice asks for the next advert
    EXPECT_EQ(s.provider->loadedUnits().size(), 2u);
    EXPECT_EQ(s.provider->loadedUnits().back(), AdManager::kDefaultRewardedUnitId);
    s.f.steps(2, kDt);
    EXPECT_FALSE(s.ads->IsRewardedReady());
    s.f.step(kDt);
    EXPECT_TRUE(s.ads->IsRewardedReady());
}

TEST(AdManager, NoRetryWhileALoadIsUnderWayAndALateOlderFillKeepsOffTheNewerAdvert) {
    Service s(true);
    s.f.steps(2, kDt);  // the first load is asked for and nothing answers it
    ASSERT_EQ(s.provider->loadedUnits().size(), 1u);
    EXPECT_EQ(s.ads->PendingLoads(), 1);
    s.f.runFor(35, kDt);
    EXPECT_EQ(s.provider->loadedUnits().size(), 1u) << "the pending load is not raced";
    s.provider->completeLoad(false, "timeout");
    s.f.step(kDt);
    EXPECT_EQ(s.failures("timeout"), 1);
    EXPECT_EQ(s.ads->PendingLoads(), 0);

    // An older request that answers after a newer one filled leaves the newer advert in place.
    s.ads->rewardedUnitId = "older";
    s.ads->LoadRewarded();  // stays pending
    s.provider->scriptLoad({});
    s.ads->rewardedUnitId = "newer";
    s.ads->LoadRewarded();  // fills in the next frame
    s.f.step(kDt);
    ASSERT_TRUE(s.ads->LoadedAdvert());
    EXPECT_EQ(s.ads->LoadedAdvert()->unitId(), "newer");
    s.provider->completeLoad(true);
    s.f.step(kDt);
    EXPECT_EQ(s.ads->LoadedAdvert()->unitId(), "newer");
    EXPECT_EQ(s.ads->PendingLoads(), 0);

    // Once the newer one is shown, a late fill is welcome.
    s.provider->setShow({.manual = true});
    s.ads->ShowRewarded([] {});
    s.ads->rewardedUnitId = "later";
    s.ads->LoadRewarded();
    s.ads->rewardedUnitId = "latest";
    s.provider->scriptLoad({.fills = false, .error = "no fill"});
    s.ads->LoadRewarded();
    s.f.step(kDt);
    s.provider->completeLoad(true);
    s.f.step(kDt);
    EXPECT_EQ(s.ads->LoadedAdvert()->unitId(), "later");
    EXPECT_TRUE(s.ads->IsRewardedReady());
}

TEST(AdManager, ALaterCopyDestroysItselfAndTheFirstKeepsItsAdvert) {
    Service s(true);
    s.loadOne();
    ASSERT_TRUE(s.ads->IsRewardedReady());
    auto& scenes = s.f.ctx().system<engine::Scenes>();
    scenes.add("Menu", [](engine::Context& ctx) { ctx.create("AdManager")->add<AdManager>(); });
    scenes.load("Menu");
    s.f.steps(3, kDt);
    EXPECT_EQ(AdManager::Instance(s.f.ctx()), s.ads);
    EXPECT_EQ(s.f.ctx().findAll<AdManager>(true).size(), 1u);
    EXPECT_TRUE(s.ads->IsRewardedReady());
    EXPECT_EQ(s.provider->initialiseCalls(), 1);
}

}  // namespace
