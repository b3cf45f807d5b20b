#pragma once
// The advert service of the context: owns the provider and the queue of its callbacks. Every callback (initialise,
// load, reward, closed) is delivered on the main thread at the end of phase 3, in queue order; one queued during a
// frame after that point arrives in the next frame, and none runs inside the call that caused it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdProvider.h"
#include "engine/core/Context.h"

namespace engine {

/// The error text of the offline provider's loads.
inline constexpr const char* kAdsNetworkUnavailable = "network unavailable";

class Ads : public System {
public:
    using InitialiseCallback = std::function<void(bool success)>;
    /// advert is set on a fill, else error holds the reason.
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> advert, const std::string& error)>;

    /// Picks the provider from the engine setting "ads": "simulated", else the offline provider ("offline" or
    /// unset; any other value warns).
    explicit Ads(Context& ctx);
    ~Ads() override;

    /// Replaces the provider; callbacks the old one already queued still arrive.
    void setProvider(std::unique_ptr<AdProvider> provider);
    /// Makes and installs a provider, returning it (tests: the scripted provider).
    template <class P, class... Args>
    P& install(Args&&... args) {
        auto owned = std::make_unique<P>(std::forward<Args>(args)...);
        P& ref = *owned;
        setProvider(std::move(owned));
        return ref;
    }
    AdProvider& provider() { return *provider_; }

    /// Main thread. done(success) is queued; with an owner it runs only while the owner lives.
    void initialise(InitialiseCallback done) { initialise(CallbackOwner::none(), std::move(done)); }
    void initialise(Ref<Component> owner, InitialiseCallback done) { initialise(CallbackOwner::of(std::move(owner)), std::move(done)); }
    /// Main thread. done(advert or error) is queued; with an owner it runs only while the owner lives. An empty unit
    /// id fails with a warning.
    void loadRewarded(const std::string& unitId, LoadCallback done) {
        loadRewarded(CallbackOwner::none(), unitId, std::move(done));
    }
    void loadRewarded(Ref<Component> owner, const std::string& unitId, LoadCallback done) {
        loadRewarded(CallbackOwner::of(std::move(owner)), unitId, std::move(done));
    }

    /// Callbacks waiting for delivery.
    size_t pendingCallbacks() const { return channel_->queue.pending(); }

    void services() override;

private:
    void initialise(CallbackOwner owner, InitialiseCallback done);
    void loadRewarded(CallbackOwner owner, const std::string& unitId, LoadCallback done);

    std::shared_ptr<AdChannel> channel_;
    std::unique_ptr<AdProvider> provider_;
    std::vector<std::weak_ptr<RewardedAd>> adverts_;
};

}  // namespace engine
