#pragma once
// The advert service interface. A provider may complete its callbacks from any thread at any later time; the
// Ads system queues every completion for the main thread, so no provider needs to care.
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdChannel.h"
#include "engine/ads/RewardedAd.h"

namespace engine {

class AdProvider {
public:
    using InitialiseDone = std::function<void(bool success)>;
    /// Exactly one of advert and error is set.
    using LoadDone = std::function<void(std::shared_ptr<RewardedAd> advert, std::string error)>;

    virtual ~AdProvider() = default;
    virtual const char* name() const = 0;
    /// Calls done once, from any thread, now or later.
    virtual void initialise(InitialiseDone done) = 0;
    /// Calls done once with a filled advert or an error text, from any thread, now or later.
    virtual void loadRewarded(const std::string& unitId, LoadDone done) = 0;
    /// Main thread, phase 3, just before the queued callbacks are delivered: the provider's own timers.
    virtual void update() {}

protected:
    /// The channel adverts of this provider post to; set when the provider is installed.
    const std::shared_ptr<AdChannel>& channel() const { return channel_; }
    /// Main thread; nullptr before installation or once the context is gone.
    Context* context() const { return channel_ ? channel_->context : nullptr; }

private:
    friend class Ads;
    std::shared_ptr<AdChannel> channel_;
};

}  // namespace engine
