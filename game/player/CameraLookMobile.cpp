/*
 * Turns one touch drag per frame into camera pitch and body yaw. onUpdate picks the raw drag,
 * smooths it, adds it to the running pitch, eases the transforms towards their targets and then
 * lets the recoil decay. Pitch and recoil are kept in separate fields, so a kick fades without
 * shifting the aim. Code that turns the camera by other means has to call ResetCameraRotation
 * afterwards, or the next update eases the view back to the old pitch.
 */
#include "game/player/CameraLookMobile.h"

#include <cmath>
#include <limits>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/settings/Settings.h"
#include "game/frontend/SensitivitySlider.h"

namespace game {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Object;

namespace {
/// An angle in [0, 360) read as one in (-180, 180].
float signedAngle(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }
}  // namespace

// The flag pairs each enable with exactly one disable, so this component never releases tracking
// it did not take.
void CameraLookMobile::onEnable() {
    if (trackingTouches_) return;
    context().system<engine::Input>().enableTouchTracking();
    trackingTouches_ = true;
}

void CameraLookMobile::onDisable() {
    if (!trackingTouches_) return;
    context().system<engine::Input>().disableTouchTracking();
    trackingTouches_ = false;
}

void CameraLookMobile::onStart() {
    // The default and the range are those of the first switched-on sensitivity slider, else the slider's own
    // defaults: a stored value outside the range is used as the slider shows it, clamped.
    const SensitivitySlider* slider = context().findFirst<SensitivitySlider>();
    const float fallback = slider ? slider->defaultSensitivity : kFallbackSensitivity;
    const float min = slider ? slider->minSensitivity : SensitivitySlider::kDefaultMin;
    const float max = slider ? slider->maxSensitivity : SensitivitySlider::kDefaultMax;
    lookSensitivity = SensitivitySlider::ReadStored(context(), min, max, fallback);
    Object* body = playerBody.get();
    targetBodyRotation_ = body ? body->transform().rotation() : Quat::identity();
}

void CameraLookMobile::UpdateSensitivity(float newSensitivity) {
    if (!std::isfinite(newSensitivity)) {
        context().log().warning("[CameraLookMobile] non-finite sensitivity refused");
        return;
    }
    lookSensitivity = newSensitivity;
}

void CameraLookMobile::ApplyRecoil() {
    recoilVertical_ += recoilVerticalAmount;
    recoilHorizontal_ += context().random().range(-recoilHorizontalAmount, recoilHorizontalAmount);
}

float CameraLookMobile::cameraPitch() const {
    Object* cam = cameraTransform.get();
    return cam ? signedAngle(cam->transform().localEulerAngles().x) : 0.0f;
}

void CameraLookMobile::ResetCameraRotation() {
    smoothedInput_ = Vec2::zero();
    rawInput_ = Vec2::zero();
    recoilVertical_ = 0;
    recoilHorizontal_ = 0;
    // The signed reading matters: a camera at 350 degrees gives -10, whereas a raw 350 would be
    // clamped to maxVerticalAngle by the next update.
    xRotation_ = cameraPitch();
    if (Object* body = playerBody.get()) targetBodyRotation_ = body->transform().rotation();
}

void CameraLookMobile::FullReset() {
    lockCameraInput = false;
    fullCameraControlEnabled = false;
    smoothedInput_ = Vec2::zero();
    rawInput_ = Vec2::zero();
    recoilVertical_ = 0;
    recoilHorizontal_ = 0;
    xRotation_ = 0;
    Object* body = playerBody.get();
    targetBodyRotation_ = body ? body->transform().rotation() : Quat::identity();
    if (Object* cam = cameraTransform.get()) cam->transform().setLocalRotation(Quat::identity());
}

// The start of the touch decides, so a drag may leave the zone and still count. On a screen 1000
// pixels wide with a share of 0.5, the right zone is x above 500.
bool CameraLookMobile::inLookZone(Vec2 startPosition) const {
    const float width = static_cast<float>(context().system<engine::Input>().screenWidth());
    if (useRightSide) return startPosition.x > width - touchZoneWidth * width;
    return startPosition.x < touchZoneWidth * width;
}

void CameraLookMobile::onUpdate() {
    // The lock also holds the smoothed input and the recoil where they are; they carry on from
    // there after the unlock unless a reset clears them.
    if (lockCameraInput && !fullCameraControlEnabled) return;
    engine::Context& ctx = context();
    const float dt = ctx.deltaTime();
    if (dt > maxAllowedDeltaTime) {
        smoothedInput_ = Vec2::zero();
        rawInput_ = Vec2::zero();
        return;
    }
    // At time scale 0 the view stands still: a drag held while the game is frozen would otherwise pile up
    // pitch every frame (the smoothing never decays at a delta of 0) and snap the view when time resumes.
    if (dt <= 0) return;

    // Stays zero when no touch qualifies, which lets the smoothed drag run out after the finger
    // lifts.
    rawInput_ = Vec2::zero();
    const auto& touches = ctx.system<engine::Input>().touches();
    for (auto it = touches.rbegin(); it != touches.rend(); ++it) {
        if (!inLookZone(it->startPosition)) continue;
        rawInput_ = Vec2::clampLength(it->delta, maxDeltaPerFrame);
        break;
    }

    // The exponential form makes smoothing independent of frame rate: at a rate of 12, one 1/30 s
    // frame takes 0.33 of the gap, the same as two 1/60 s frames at 0.18 each.
    const float smoothing = engine::math::clamp01(1.0f - std::exp(-inputSmoothing * dt));
    smoothedInput_ = Vec2::lerp(smoothedInput_, rawInput_, smoothing);
    // The decay alone would approach zero without a clear end, so tiny remainders are cut off.
    if (smoothedInput_.length() < 0.01f) smoothedInput_ = Vec2::zero();

    // No delta time here, as the drag is already movement per frame. A smoothed drag of 10 pixels
    // at sensitivity 0.2 gives 10 * 1.8 * 0.2 = 3.6 degrees.
    xRotation_ += lookSensitivity * verticalSensitivity * (invertY ? smoothedInput_.y : -smoothedInput_.y);
    // The limit covers the aimed pitch only; recoil is added later and may carry the target past
    // it, for example 80 + 2 = 82.
    xRotation_ = engine::math::clamp(xRotation_, -maxVerticalAngle, maxVerticalAngle);
    const float yaw = smoothedInput_.x * horizontalSensitivity * lookSensitivity;
    const float blend = rotationSmoothing * dt;

    Object* cam = cameraTransform.get();
    Object* body = playerBody.get();
    if (!fullCameraControlEnabled) {
        if (cam) {
            const Quat target = Quat::euler(xRotation_ + recoilVertical_, recoilHorizontal_, 0);
            cam->transform().setLocalRotation(Quat::slerp(cam->transform().localRotation(), target, blend));
        }
        if (body && std::fabs(yaw) > 0.001f) {
            const Quat current = body->transform().rotation();
            // Built from the present rotation, so a body turned by other code is not pulled back.
            // The body gets just the blend's share of the yaw: 4 degrees at a blend of 0.23 turn
            // it by about 0.9.
            targetBodyRotation_ = current * Quat::angleAxis(yaw, Vec3::up());
            body->transform().setRotation(Quat::slerp(current, targetBodyRotation_, blend));
        }
    } else if (cam) {
        // No field accumulates yaw in this mode; the camera's own local yaw is the running value.
        // At 350 degrees with a yaw of 4 it becomes -10 + 4 = -6.
        const float camYaw = engine::math::clamp(signedAngle(cam->transform().localEulerAngles().y) + yaw, -180.0f, 180.0f);
        const Quat target = Quat::euler(xRotation_ + recoilVertical_, recoilHorizontal_ + camYaw, 0);
        cam->transform().setLocalRotation(Quat::slerp(cam->transform().localRotation(), target, blend));
    }

    // Runs after the targets are built, so a fresh kick counts in full for one frame. The clamp
    // keeps a high return speed from overshooting zero and flipping the kick's sign.
    const float decay = engine::math::clamp01(recoilReturnSpeed * dt);
    recoilVertical_ = engine::math::lerp(recoilVertical_, 0.0f, decay);
    recoilHorizontal_ = engine::math::lerp(recoilHorizontal_, 0.0f, decay);
}

}  // namespace game
