#pragma once
// Lets the hand lag behind turns of the camera: each frame the camera's change of yaw and pitch (the shortest
// signed angles) pushes the local pose against the turn, blended at smoothSpeed per second, so the hand eases
// back once the camera stops.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class HandSway : public engine::Behaviour {
public:
    const char* className() const override { return "HandSway"; }

    /// The camera followed; the main camera's object when unset.
    engine::Ref<engine::Object> cameraTransform;
    float positionAmount = 0.05f;
    float rotationAmount = 2;
    float smoothSpeed = 8;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    /// The camera's world yaw and pitch in degrees, each in (−180, 180].
    static engine::Vec2 YawPitch(const engine::Object& camera);

    engine::Vec3 initialLocalPos;
    engine::Quat initialLocalRot;
    float lastYaw = 0;
    float lastPitch = 0;
};

}  // namespace game
