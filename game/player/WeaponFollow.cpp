/*
 * Keeps a weapon holder trailing the camera: position is smoothed, rotation is copied outright,
 * and scale is forced on the attached weapon or, without one, on the holder itself.
 */
#include "game/player/WeaponFollow.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/render/Camera.h"

namespace game {

void WeaponFollow::onStart() {
    if (!cameraTransform)
        if (engine::Camera* main = engine::Camera::main(context())) cameraTransform = main->object().ref();
    if (fixScaling) ForceScale();
}

void WeaponFollow::AttachWeapon(engine::Object* weapon) {
    // Passing null only forgets the weapon; it stays under its present parent.
    _weapon = weapon ? weapon->ref() : engine::Ref<engine::Object>();
    if (!weapon) return;
    weapon->setParent(&object(), true);
    weapon->transform().setLocalPosition(engine::Vec3::zero());
    weapon->transform().setLocalRotation(engine::Quat::identity());
    weapon->transform().setLocalScale(forcedScale);
}

void WeaponFollow::onLateUpdate() {
    const engine::Object* camera = cameraTransform.get();
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    const engine::Vec3 target =
        eye.position() + eye.forward() * positionOffset.z + eye.right() * positionOffset.x + eye.up() * positionOffset.y;
    // At followSpeed 20, a 0.016 s frame covers 0.32 of the remaining gap; from 0.05 s up the
    // blend is 1, so a long frame lands on the target rather than past it.
    const float blend = std::clamp(followSpeed * context().deltaTime(), 0.0f, 1.0f);
    transform().setPosition(engine::Vec3::lerp(transform().position(), target, blend));
    transform().setRotation(eye.rotation());
    if (fixScaling) ForceScale();
}

void WeaponFollow::ForceScale() {
    engine::Object* weapon = _weapon.get();
    (weapon ? weapon : &object())->transform().setLocalScale(forcedScale);
}

}  // namespace game
