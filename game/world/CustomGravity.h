#pragma once
// Sets the physics gravity of the whole run when the level is created, ahead of every other component, so no
// body takes a step under another value. The value stays in force across level loads.
#include "engine/core/Object.h"

namespace game {

class CustomGravity : public engine::Behaviour {
public:
    const char* className() const override { return "CustomGravity"; }
    /// Created before every other component of a scene build.
    int executionPriority() const override { return -1000; }

    /// Gravity is (0, -9.81 x gravityMultiplier, 0).
    float gravityMultiplier = 10;

protected:
    void onCreate() override;
};

}  // namespace game
