/*
 * Starts an advert's show and delivers its outcome. show() stores the callback and numbers the
 * show before present() runs; the queued reward and closed notices carry that number to the main
 * thread, where repeats are dropped. Each posted closure holds the advert, keeping it alive until
 * delivery.
 */
#include "engine/ads/RewardedAd.h"


#include "engine/core/Context.h"

namespace engine {

RewardedAd::RewardedAd(std::shared_ptr<AdChannel> channel, std::string unitId)
    : channel_(std::move(channel)), unitId_(std::move(unitId)) {}

void RewardedAd::show(CallbackOwner owner, RewardCallback onReward) {
    Context* ctx = channel_->context;
    if (!ctx) return;
    if (!canShow_.load()) {
        ctx->log().warning(format("Rewarded advert {0} cannot be shown", unitId_));
        return;
    }
    canShow_ = false;
    showing_ = true;
    onReward_ = std::move(onReward);
    rewardOwner_ = std::move(owner);
    // Must precede present(), which may queue a notice at once: number 0 means no show yet, and
    // such notices are ignored.
    currentShow_.fetch_add(1);
    present();
}

void RewardedAd::queueReward() {
    const uint64_t show = currentShow_.load();
    if (show == 0) return;
    channel_->queue.post([self = shared_from_this(), show] { self->deliverReward(show); });
}

void RewardedAd::queueClosed() {
    const uint64_t show = currentShow_.load();
    if (show == 0) return;
    channel_->queue.post([self = shared_from_this(), show] { self->deliverClosed(show); });
}

void RewardedAd::deliverReward(uint64_t show) {
    // The first reward of show 1 raises rewardedShow_ from 0 to 1; a second finds 1 >= 1 and
    // stops.
    if (rewardedShow_ >= show) return;
    rewardedShow_ = show;
    RewardCallback callback = std::move(onReward_);
    onReward_ = nullptr;
    if (callback && rewardOwner_.allows()) callback();
}

void RewardedAd::deliverClosed(uint64_t show) {
    if (closedShow_ >= show) return;
    closedShow_ = show;
    showing_ = false;
    closed_.dispatch();
}

void RewardedAd::release() {
    onReward_ = nullptr;
    closed_.clear();
}

}  // namespace engine
