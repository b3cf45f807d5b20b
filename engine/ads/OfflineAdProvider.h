#pragma once
// The default provider: a phone without network. Initialise succeeds; every load fails with "network unavailable".
#include "engine/ads/AdProvider.h"

namespace engine {

class OfflineAdProvider : public AdProvider {
public:
    const char* name() const override { return "offline"; }
    void initialise(InitialiseDone done) override;
    void loadRewarded(const std::string& unitId, LoadDone done) override;
};

}  // namespace engine
