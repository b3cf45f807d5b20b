#pragma once
// The video facility: advances every live player in phase 8 on real time, after audio.
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Context.h"

namespace engine {

class VideoPlayer;

class Video : public System {
public:
    explicit Video(Context& ctx) : System(ctx) {}
    int order() const override { return order::kVideo; }
    /// Phase 8: live players in creation order; pending errors fire, playing ones move on by the real delta.
    void advance() override;
    /// Live players in creation order.
    const std::vector<VideoPlayer*>& players() const { return live_.items(); }

private:
    friend class VideoPlayer;
    LiveList<VideoPlayer> live_;
};

}  // namespace engine
