#pragma once
// The animation facility: advances every live Animator in phase 8, after navigation and before directors.
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Context.h"

namespace engine {

class Animator;

class Animation : public System {
public:
    explicit Animation(Context& ctx) : System(ctx) {}
    int order() const override { return order::kAnimation; }
    /// Phase 8: each live machine, in creation order, updates with the scaled delta × its speed. A machine
    /// switched off or destroyed by an earlier one's event is skipped; one switched on meanwhile waits a frame.
    void advance() override;
    void hashState(uint64_t& hash) const override;

    /// Live machines in creation order.
    const std::vector<Animator*>& machines() const { return live_.items(); }

private:
    friend class Animator;
    LiveList<Animator> live_;
};

}  // namespace engine
