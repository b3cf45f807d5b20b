#pragma once
// A button that pulses in size on real time, so it goes on pulsing while the game is frozen: its x and y scale
// swing by pulseAmount about the scale it had at start, one cycle every 2 pi / pulseSpeed seconds.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class PulseButton : public engine::Behaviour {
public:
    const char* className() const override { return "PulseButton"; }

    // ---- settings ----
    float pulseSpeed = 1.5f;
    float pulseAmount = 0.1f;

protected:
    void onStart() override { originalScale = transform().localScale(); }
    void onUpdate() override;

private:
    engine::Vec3 originalScale = engine::Vec3::one();
};

}  // namespace game
