#include "game/frontend/AdManager.h"

#include "engine/ads/Ads.h"
#include "engine/core/Context.h"
#include "game/common/Singleton.h"

namespace game {

AdManager* AdManager::Instance(engine::Context& ctx) { return InstanceOf<AdManager>(ctx); }

void AdManager::onCreate() {
    if (!ClaimInstance(*this)) return;
    context().keepAcrossLoads(&object());
}

void AdManager::onStart() {
    // The service answers on a later frame; the first advert is asked for once it is ready.
    context().system<engine::Ads>().initialise(ref(), [this](bool) { LoadRewarded(); });
}

void AdManager::onUpdate() {
    retryTimer += context().deltaTime();
    if (retryTimer < RETRY_INTERVAL) return;
    retryTimer = 0;
    // A request still under way will answer; another one would only race it.
    if (!IsRewardedReady() && pendingLoads == 0) LoadRewarded();
}

bool AdManager::IsRewardedReady() const { return rewardedAd && rewardedAd->canShow(); }

bool AdManager::IsShowingRewarded() const { return shownAd && shownAd->showing(); }

void AdManager::LoadRewarded() {
    const uint64_t request = ++lastRequest;
    ++pendingLoads;
    context().system<engine::Ads>().loadRewarded(
        ref(), rewardedUnitId,
        [this, request](std::shared_ptr<engine::RewardedAd> advert, const std::string& error) { OnLoaded(request, std::move(advert), error); });
}

void AdManager::OnLoaded(uint64_t request, std::shared_ptr<engine::RewardedAd> advert, const std::string& error) {
    if (pendingLoads > 0) --pendingLoads;
    if (!advert) {
        context().log().info(kLoadFailedPrefix + error);
        return;
    }
    // An older request answering late keeps its hands off a fresher advert that can still be shown.
    if (request < rewardedAdRequest && IsRewardedReady()) return;
    rewardedAd = std::move(advert);
    rewardedAdRequest = request;
}

void AdManager::ShowRewarded(engine::Ref<engine::Component> owner, std::function<void()> onRewarded) {
    Show(engine::CallbackOwner::of(std::move(owner)), std::move(onRewarded));
}

void AdManager::ShowRewarded(std::function<void()> onRewarded) { Show(engine::CallbackOwner::none(), std::move(onRewarded)); }

void AdManager::Show(engine::CallbackOwner owner, std::function<void()> onRewarded) {
    if (!IsRewardedReady()) {
        context().log().info(kNotReadyLog);
        return;
    }
    std::shared_ptr<engine::RewardedAd> advert = rewardedAd;
    if (shownAd && closedSubscription) shownAd->closed().unsubscribe(closedSubscription);
    shownAd = advert;
    // Weak: the subscription lives inside the advert, which must not keep itself alive through it.
    closedSubscription = advert->closed().subscribe(ref(), [this, weak = std::weak_ptr<engine::RewardedAd>(advert)] {
        if (auto closed = weak.lock()) OnClosed(closed);
    });
    auto rewarded = std::make_shared<bool>(false);
    advert->show(ref(), [this, rewarded, owner = std::move(owner), onRewarded = std::move(onRewarded)] {
        // One reward per show, whatever the service sends.
        if (*rewarded) return;
        *rewarded = true;
        startSequence(HandOverReward(owner, onRewarded));
    });
}

engine::Task AdManager::HandOverReward(engine::CallbackOwner owner, std::function<void()> onRewarded) {
    co_await engine::nextFrame();
    co_await engine::endOfFrame();
    if (onRewarded && owner.allows()) onRewarded();
}

void AdManager::OnClosed(const std::shared_ptr<engine::RewardedAd>& advert) {
    if (closedSubscription && advert == shownAd) {
        advert->closed().unsubscribe(closedSubscription);
        closedSubscription = 0;
    }
    LoadRewarded();
}

}  // namespace game
