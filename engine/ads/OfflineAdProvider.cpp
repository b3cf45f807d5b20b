/*
 * Answers both requests at once, inside the call; Ads queues the results for later delivery.
 */
#include "engine/ads/OfflineAdProvider.h"

#include "engine/ads/Ads.h"

namespace engine {

void OfflineAdProvider::initialise(InitialiseDone done) { done(true); }

void OfflineAdProvider::loadRewarded(const std::string& /*unitId*/, LoadDone done) {
    done(nullptr, kAdsNetworkUnavailable);
}

}  // namespace engine
