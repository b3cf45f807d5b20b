#pragma once
// A weapon holder that trails the camera: after every frame it moves toward the point positionOffset along the
// camera's right, up and forward at followSpeed per second, takes the camera's rotation and, with fixScaling,
// forces the weapon's (or its own) local scale to forcedScale.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class WeaponFollow : public engine::Behaviour {
public:
    const char* className() const override { return "WeaponFollow"; }

    /// The main camera's object when unset.
    engine::Ref<engine::Object> cameraTransform;
    engine::Vec3 positionOffset{0.3f, -0.2f, 0.5f};
    float followSpeed = 20;
    bool fixScaling = true;
    engine::Vec3 forcedScale{1, 1, 1};

    /// Parents the weapon to this holder at local zero with the identity rotation and the forced scale.
    void AttachWeapon(engine::Object* weapon);

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    void ForceScale();

    engine::Ref<engine::Object> _weapon;
};

}  // namespace game
