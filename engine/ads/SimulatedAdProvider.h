#pragma once
// A provider that behaves like a live network on real time (so also at time scale 0): a load fills 1 s after the
// call; a show puts a full-screen placeholder up for 5 s, then queues the reward and right after it the closed
// notice. The placeholder is a kept root object "Advert placeholder" with a canvas of sorting order 32767 above
// every other, holding a full-screen touch-target image (so it blocks every touch) and a label.
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdProvider.h"

namespace engine {

class SimulatedAdProvider : public AdProvider {
public:
    static constexpr double kFillSeconds = 1.0;
    static constexpr double kShowSeconds = 5.0;
    static constexpr int kPlaceholderSortingOrder = 32767;

    SimulatedAdProvider() = default;
    SimulatedAdProvider(const SimulatedAdProvider&) = delete;
    SimulatedAdProvider& operator=(const SimulatedAdProvider&) = delete;
    const char* name() const override { return "simulated"; }
    void initialise(InitialiseDone done) override;
    void loadRewarded(const std::string& unitId, LoadDone done) override;
    void update() override;
    ~SimulatedAdProvider() override;

    /// True while any advert's show runs (its placeholder is up unless something destroyed it).
    bool placeholderShown() const;

private:
    class Advert;
    struct PendingLoad {
        std::string unitId;
        LoadDone done;
        double fillsAt;
    };
    using ShowList = std::vector<std::shared_ptr<Advert>>;
    std::vector<PendingLoad> loads_;
    // Adverts being shown, held strongly so a show ends with its reward even if the game dropped the advert.
    std::shared_ptr<ShowList> shows_ = std::make_shared<ShowList>();
};

}  // namespace engine
