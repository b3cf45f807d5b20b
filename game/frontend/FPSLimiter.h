#pragma once
// Frame pacing for the run: when its object is created it switches vertical sync off and caps the frame rate
// at 60 frames a second. Both are global and outlast the scene; the window's frame loop honours them.
#include "engine/core/Object.h"

namespace game {

class FPSLimiter : public engine::Behaviour {
public:
    const char* className() const override { return "FPSLimiter"; }
    static constexpr int kTargetFrameRate = 60;

protected:
    void onCreate() override;
};

}  // namespace game
