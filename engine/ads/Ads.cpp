/*
 * Passes advert requests to a replaceable provider and brings the answers back to the main thread.
 * Each request wraps its callback in a closure that the provider may call from any thread; the
 * closure only posts to the shared channel's queue, and services() later runs what was posted. The
 * channel is shared, so a late completion still finds a queue after this system is gone.
 */
#include "engine/ads/Ads.h"

#include <atomic>

#include "engine/ads/OfflineAdProvider.h"
#include "engine/ads/SimulatedAdProvider.h"

namespace engine {

Ads::Ads(Context& ctx) : System(ctx), channel_(std::make_shared<AdChannel>()) {
    channel_->context = &ctx;
    const std::string choice = ctx.engineSetting("ads", "offline");
    if (choice == "simulated") {
        setProvider(std::make_unique<SimulatedAdProvider>());
    } else {
        if (choice != "offline") ctx.log().warning(format("Unknown advert provider \"{0}\"; using offline", choice));
        setProvider(std::make_unique<OfflineAdProvider>());
    }
}

Ads::~Ads() {
    channel_->context = nullptr;
    // A closed queue ignores posts, so completions arriving later are dropped and their delivery
    // code never touches this object.
    channel_->queue.close();
    // Handlers held by adverts may hold the adverts themselves; dropping them breaks such cycles.
    for (const auto& weak : adverts_)
        if (auto advert = weak.lock()) advert->release();
}

void Ads::setProvider(std::unique_ptr<AdProvider> provider) {
    if (!provider) {
        context().log().warning("Advert provider must not be empty; keeping the current one");
        return;
    }
    provider->channel_ = channel_;
    provider_ = std::move(provider);
}

void Ads::initialise(CallbackOwner tie, InitialiseCallback done) {
    auto fired = std::make_shared<std::atomic<bool>>(false);
    provider_->initialise([channel = channel_, done = std::move(done), tie = std::move(tie), fired](bool success) {
        // A provider that completes twice gets one delivery: the first exchange returns false,
        // later ones true.
        if (fired->exchange(true)) return;
        channel->queue.post([done, tie, success] {
            if (done && tie.allows()) done(success);
        });
    });
}

void Ads::loadRewarded(CallbackOwner tie, const std::string& unitId, LoadCallback done) {
    if (unitId.empty()) {
        context().log().warning("Rewarded advert load needs a unit id");
        channel_->queue.post([done = std::move(done), tie] {
            if (done && tie.allows()) done(nullptr, "unit id is empty");
        });
        return;
    }
    auto fired = std::make_shared<std::atomic<bool>>(false);
    // The delivery closure runs inside services(), so `this` is alive when it does.
    provider_->loadRewarded(unitId, [this, channel = channel_, done = std::move(done), tie, fired](
                                        std::shared_ptr<RewardedAd> advert, std::string error) {
        if (fired->exchange(true)) return;
        channel->queue.post([this, done, tie, advert = std::move(advert), error = std::move(error)] {
            // Recorded even when the owner has died, because the destructor has to reach adverts
            // still alive; expired entries go first so the list does not keep growing.
            if (advert) {
                std::erase_if(adverts_, [](const std::weak_ptr<RewardedAd>& w) { return w.expired(); });
                adverts_.push_back(advert);
            }
            if (done && tie.allows()) done(advert, advert ? std::string() : error);
        });
    });
}

void Ads::services() {
    // Updating first lets completions the provider posts here go out in the same drain.
    provider_->update();
    channel_->queue.drain();
}

}  // namespace engine
