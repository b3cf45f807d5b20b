#pragma once
// On the player: each controller hit on an object tagged "Painting", "Pickable" or "Untagged" whose own body is
// not kinematic gives that body a continuous force of pushForce along the player's forward direction (its
// vertical part included), with angular damping 5 and linear damping 1 while it is pushed. The body's own
// damping comes back once a frame passes without a hit on it, or when this component is switched off.
#include <array>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class RigidBody;
}

namespace game {

class PlayerPush : public engine::Behaviour {
public:
    static constexpr std::array<const char*, 3> kPushedTags{"Painting", "Pickable", "Untagged"};
    static constexpr float kPushAngularDamping = 5;
    static constexpr float kPushLinearDamping = 1;

    const char* className() const override { return "PlayerPush"; }

    /// Newtons, applied in the continuous force mode once per hit notice.
    float pushForce = 5;

    /// Bodies being pushed now (their damping is the push's).
    size_t PushedCount() const { return pushed.size(); }

protected:
    void onControllerHit(const engine::ControllerHit& hit) override;
    void onLateUpdate() override;
    void onDisable() override;

private:
    struct Pushed {
        engine::Ref<engine::RigidBody> body;
        float linearDamping = 0;
        float angularDamping = 0;
        uint64_t lastFrame = 0;
    };
    void Restore(const Pushed& entry);

    std::vector<Pushed> pushed;
};

}  // namespace game
