#pragma once
// The trigger volume that carries loose bodies with the hanging strongbox: a body that comes in loses its
// gravity and is moved every physics step to where it lay in the strongbox's space; it gets its gravity back
// when it leaves. Only free bodies ride: a body that turns kinematic (taken into the hand) is let go.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RigidBody;
}

namespace game {

class SafeCarryZone : public engine::Behaviour {
public:
    const char* className() const override { return "SafeCarryZone"; }

    /// A carried body and where it lay in the strongbox's local space when it came in. colliders counts the
    /// body's colliders inside the volume: it leaves with the last of them.
    struct CarriedObject {
        engine::Ref<engine::RigidBody> rb;
        engine::Vec3 localOffset;
        int colliders = 1;
    };

    // ---- settings ----
    /// The strongbox, whose movement the carried bodies follow.
    engine::Ref<engine::Object> safeTransform;

    const std::vector<CarriedObject>& CarriedObjects() const { return carriedObjects; }

protected:
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;
    void onPhysicsStep() override;
    /// Switched off (the cut): every body it still carries gets its gravity back.
    void onDisable() override;

private:
    void Release(CarriedObject& carried);
    std::vector<CarriedObject> carriedObjects;
};

}  // namespace game
