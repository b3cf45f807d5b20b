#pragma once
// Before its first frame: activates the first display and, where there is one, the second, and makes the
// main camera draw to the first. The game has no first-person controller package whose camera look it
// could switch on, so that step finds nothing to do.
#include "engine/core/Object.h"

namespace game {

class ForceDisplay : public engine::Behaviour {
public:
    const char* className() const override { return "ForceDisplay"; }

protected:
    void onStart() override;
};

}  // namespace game
