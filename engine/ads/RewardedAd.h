#pragma once
// A loaded rewarded advert. Shown once: can-show turns false when the show starts. Its reward and closed
// notices are queued (from any thread) and delivered on the main thread at the end of phase 3.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdChannel.h"
#include "engine/core/Notice.h"

namespace engine {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    using RewardCallback = std::function<void()>;

    virtual ~RewardedAd() = default;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    /// True from the fill until a show starts.
    bool canShow() const { return canShow_.load(); }
    /// True from the start of a show until its closed notice is delivered.
    bool showing() const { return showing_; }

    /// Main thread. Starts the show; onReward runs at most once for it (with an owner, only while the owner lives).
    /// When the advert cannot show: a warning, and nothing is queued.
    void show(RewardCallback onReward) { show(CallbackOwner::none(), std::move(onReward)); }
    void show(Ref<Component> owner, RewardCallback onReward) { show(CallbackOwner::of(std::move(owner)), std::move(onReward)); }

    /// The closed notice, once per show, on the main thread (subscribe with an owner; see Notice).
    Notice<>& closed() { return closed_; }

    /// Drops the reward callback and every closed subscription (the Ads system does this at shutdown).
    void release();

protected:
    RewardedAd(std::shared_ptr<AdChannel> channel, std::string unitId);
    /// Main thread, inside show() once can-show is false: the provider starts its presentation.
    virtual void present() = 0;
    /// Any thread: queue the reward of the current show. Extra rewards for the same show are dropped on delivery.
    void queueReward();
    /// Any thread: queue the closed notice of the current show; delivered once per show.
    void queueClosed();
    Context* context() const { return channel_->context; }

private:
    void show(CallbackOwner owner, RewardCallback onReward);
    void deliverReward(uint64_t show);
    void deliverClosed(uint64_t show);

    std::shared_ptr<AdChannel> channel_;
    std::string unitId_;
    std::atomic<bool> canShow_{true};
    std::atomic<uint64_t> currentShow_{0};
    // Main-thread state.
    bool showing_ = false;
    uint64_t rewardedShow_ = 0;
    uint64_t closedShow_ = 0;
    RewardCallback onReward_;
    CallbackOwner rewardOwner_;
    Notice<> closed_;
};

}  // namespace engine
