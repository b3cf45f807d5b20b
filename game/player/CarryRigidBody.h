#pragma once
// On a moving surface: the bodies in contact with it (listed on contact begin, dropped on contact end or once
// destroyed) are moved every physics step by the surface's own displacement since the step before, so what
// rests on it rides along. The first step moves nothing: the last position starts at the surface's own.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RigidBody;
}

namespace game {

class CarryRigidBody : public engine::Behaviour {
public:
    const char* className() const override { return "CarryRigidBody"; }

    size_t CarriedCount() const { return carriedRigidbodies.size(); }

protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onContactBegin(const engine::ContactNotice& notice) override;
    void onContactEnd(const engine::ContactNotice& notice) override;

private:
    engine::Vec3 lastPosition;
    std::vector<engine::Ref<engine::RigidBody>> carriedRigidbodies;
};

}  // namespace game
