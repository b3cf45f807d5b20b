#pragma once
// On a character with a controller: each controller hit on an object tagged "Pushable" that is not the pusher
// or one of its children, and whose attached body is not kinematic, gives that body an impulse of pushForce
// along the horizontal direction from the pusher to the hit collider's object.
#include "engine/core/Object.h"

namespace game {

class PushRigidbodies : public engine::Behaviour {
public:
    static constexpr const char* kPushableTag = "Pushable";
    const char* className() const override { return "PushRigidbodies"; }

    /// Newton-seconds per hit notice.
    float pushForce = 3;

protected:
    void onControllerHit(const engine::ControllerHit& hit) override;
};

}  // namespace game
