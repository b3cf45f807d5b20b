#pragma once
// Keeps an object that follows the hand holder out of walls: after every frame a sphere of sphereRadius is cast
// against obstacleLayers from the eye (the main camera, inside the player's body) to the hand holder. The
// follower goes to the hand holder, or, on a hit, to where the sphere stopped, offset back along the way, so
// that its whole volume stays on the near side of the wall; it takes the hand holder's rotation. Casting from
// the eye rather than from where the follower last stood means a follower resting against a wall never
// starts the next cast inside it.
#include <cstdint>

#include "engine/core/Object.h"

namespace game {

class HeldObjectCollisionFix : public engine::Behaviour {
public:
    const char* className() const override { return "HeldObjectCollisionFix"; }

    /// The point to follow.
    engine::Ref<engine::Object> handHolder;
    /// Metres.
    float sphereRadius = 0.1f;
    uint32_t obstacleLayers = 0;
    /// Metres kept from a hit surface.
    float offset = 0.05f;

protected:
    void onLateUpdate() override;
};

}  // namespace game
