#pragma once
// The trigger volume round the hanging strongbox that kicks loose items away from it: a collider tagged
// pickableTag that comes in with a body gets a horizontal impulse away from the volume's centre and the same
// upward impulse wherever it lands in it.
#include <string>

#include "engine/core/Object.h"

namespace game {

class PushObjectsFromSafe : public engine::Behaviour {
public:
    const char* className() const override { return "PushObjectsFromSafe"; }

    // ---- settings ----
    /// Horizontal impulse away from the volume's centre, and the upward impulse.
    float pushForce = 6;
    float upwardForce = 3;
    /// The tag of the colliders that are pushed.
    std::string pickableTag = "Pickable";

protected:
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
};

}  // namespace game
