#pragma once
// The timeline facility: advances every live director in phase 8, after the animation machines.
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Context.h"

namespace engine {

class PlayableDirector;

class Timeline : public System {
public:
    explicit Timeline(Context& ctx) : System(ctx) {}
    int order() const override { return order::kTimeline; }
    /// Phase 8: live directors in creation order; one switched off or inactive keeps its time and state.
    void advance() override;
    void hashState(uint64_t& hash) const override;
    /// Live directors in creation order.
    const std::vector<PlayableDirector*>& directors() const { return live_.items(); }

private:
    friend class PlayableDirector;
    LiveList<PlayableDirector> live_;
};

}  // namespace engine
