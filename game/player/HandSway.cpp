/*
 * Turns the change in the camera's angles since the last frame into a small offset from the stored
 * rest pose and blends the local pose toward it. With no turn the target is the rest pose itself,
 * which brings the hand back. The last angles carry over between frames: onStart seeds them and
 * onUpdate replaces them after use.
 */
#include "game/player/HandSway.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
float signedDegrees(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

engine::Vec2 HandSway::YawPitch(const engine::Object& camera) {
    const engine::Vec3 euler = camera.transform().eulerAngles();
    return {signedDegrees(euler.y), signedDegrees(euler.x)};
}

void HandSway::onStart() {
    initialLocalPos = transform().localPosition();
    initialLocalRot = transform().localRotation();
    if (!cameraTransform)
        if (engine::Camera* main = engine::Camera::main(context())) cameraTransform = main->object().ref();
    // Without this seed the first update would measure the turn from 0, and a camera starting at
    // yaw 90 would kick the hand.
    if (const engine::Object* camera = cameraTransform.get()) {
        const engine::Vec2 now = YawPitch(*camera);
        lastYaw = now.x;
        lastPitch = now.y;
    }
}

void HandSway::onUpdate() {
    const engine::Object* camera = cameraTransform.get();
    if (!camera) return;
    const engine::Vec2 now = YawPitch(*camera);
    // From 179 to −179 this gives 2 degrees, not −358.
    const float deltaYaw = engine::math::deltaAngle(lastYaw, now.x);
    const float deltaPitch = engine::math::deltaAngle(lastPitch, now.y);
    const float blend = std::clamp(context().deltaTime() * smoothSpeed, 0.0f, 1.0f);
    const engine::Vec3 targetPos = initialLocalPos + engine::Vec3(-positionAmount * deltaYaw, positionAmount * deltaPitch, 0);
    transform().setLocalPosition(engine::Vec3::lerp(transform().localPosition(), targetPos, blend));
    const engine::Quat targetRot = initialLocalRot * engine::Quat::euler(-deltaPitch * rotationAmount, -deltaYaw * rotationAmount, 0);
    transform().setLocalRotation(engine::Quat::slerp(transform().localRotation(), targetRot, blend));
    lastYaw = now.x;
    lastPitch = now.y;
}

}  // namespace game
