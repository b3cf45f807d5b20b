#pragma once
// A provider for tests: the test decides what initialise and each load return, and on which frames a show's
// reward and closed notice arrive. Frames are counted by the context's frame count: "after n frames" of a call
// made in frame F means queued in phase 3 of frame F + n (n < 1 reads as 1). Completion by hand works from any
// thread.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/AdProvider.h"

namespace engine {

/// The result of one load.
struct ScriptedLoad {
    bool fills = true;
    std::string error = "no fill";
    int afterFrames = 1;
};

/// How every show plays out.
struct ScriptedShow {
    /// Leaves the reward and closed notice to rewardShown()/closeShown().
    bool manual = false;
    bool reward = true;
    /// Queues the reward twice; the advert delivers it once.
    bool duplicateReward = false;
    int rewardAfterFrames = 1;
    int closedAfterFrames = 1;
};

class ScriptedAdProvider : public AdProvider {
public:
    ScriptedAdProvider() = default;
    ScriptedAdProvider(const ScriptedAdProvider&) = delete;
    ScriptedAdProvider& operator=(const ScriptedAdProvider&) = delete;
    const char* name() const override { return "scripted"; }

    /// Initialise answers success after n frames; default true after 1.
    void setInitialise(bool success, int afterFrames = 1);
    /// Results of the next loads, in order. A load with nothing scripted stays pending until completeLoad.
    void scriptLoad(ScriptedLoad load);
    /// Any thread: completes the oldest pending load at once; false when none is pending.
    bool completeLoad(bool fills, const std::string& error = "no fill");
    size_t pendingLoads() const;
    void setShow(ScriptedShow show) { show_ = show; }

    /// Any thread: queue the reward / closed notice of the advert shown last (manual shows). False when none.
    bool rewardShown();
    bool closeShown();

    int initialiseCalls() const { return initialiseCalls_; }
    /// Unit ids of the loads, in call order.
    std::vector<std::string> loadedUnits() const;
    int showCalls() const;

    void initialise(InitialiseDone done) override;
    void loadRewarded(const std::string& unitId, LoadDone done) override;
    void update() override;

private:
    class Advert;
    struct Event {
        uint64_t frame;
        std::function<void()> fire;
    };
    void schedule(int afterFrames, std::function<void()> fire);
    void shown(const std::shared_ptr<Advert>& advert);

    mutable std::mutex mutex_;  // guards the members below that a test thread may reach
    std::deque<ScriptedLoad> scripted_;
    std::deque<std::pair<std::string, LoadDone>> pending_;
    std::vector<std::string> loadedUnits_;
    std::shared_ptr<Advert> lastShown_;
    int showCalls_ = 0;

    // Main thread only.
    bool initialiseResult_ = true;
    int initialiseAfter_ = 1;
    int initialiseCalls_ = 0;
    ScriptedShow show_;
    std::vector<Event> events_;  // in scheduling order
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
