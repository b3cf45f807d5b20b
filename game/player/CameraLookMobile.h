#pragma once
// Touch look: drags that start in the look zone pitch the player camera and yaw the player body.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

/// First-person look by touch drags. While switched on it holds the input's touch tracking. Every frame it
/// takes the movement of the last-listed touch whose start position lies in the look zone, smooths it and
/// turns the camera (pitch, local rotation) and the body (yaw, world rotation). Angles are in degrees, drag
/// movement in screen pixels, rates per second of scaled frame time.
class CameraLookMobile : public engine::Behaviour {
public:
    const char* className() const override { return "CameraLookMobile"; }

    // ---- settings ----
    /// The player object, turned by yaw.
    engine::Ref<engine::Object> playerBody;
    /// The player camera, pitched through its local rotation.
    engine::Ref<engine::Object> cameraTransform;
    /// Yaw degrees per pixel of smoothed drag, before the look sensitivity.
    float horizontalSensitivity = 2;
    /// Pitch degrees per pixel of smoothed drag, before the look sensitivity.
    float verticalSensitivity = 1.8f;
    /// The overall multiplier. Replaced before the first frame by the stored "CameraSensitivity" (or the
    /// default when absent or non-finite) and later by UpdateSensitivity.
    float lookSensitivity = 0.15f;
    /// Pitch limit, both ways.
    float maxVerticalAngle = 80;
    /// True: an upward drag turns the view down.
    bool invertY = true;
    float inputSmoothing = 12;
    float rotationSmoothing = 14;
    /// Share of the screen width that forms the look zone.
    float touchZoneWidth = 0.5f;
    /// The zone lies at the right edge of the screen (else at the left edge).
    bool useRightSide = true;
    float recoilVerticalAmount = 2;
    float recoilHorizontalAmount = 1;
    float recoilReturnSpeed = 8;
    /// Longest drag movement taken in one frame, in pixels.
    float maxDeltaPerFrame = 50;
    /// Longest frame (seconds) whose drag is used; a longer frame drops the drag.
    float maxAllowedDeltaTime = 0.1f;

    // ---- public state ----
    /// While set (and full camera control is off) the look does nothing.
    bool lockCameraInput = false;
    /// Yaw turns the camera instead of the body, and the lock is ignored.
    bool fullCameraControlEnabled = false;

    // ---- operations ----
    /// The look sensitivity from now on, unclamped. A non-finite value is refused with a warning.
    void UpdateSensitivity(float newSensitivity);
    /// One shot's kick: pitch target + recoilVerticalAmount, yaw target + a uniform draw in
    /// [-recoilHorizontalAmount, +recoilHorizontalAmount]; both decay back to 0.
    void ApplyRecoil();
    /// Re-synchronises with a camera and body moved by something else: inputs and recoil 0, pitch taken from
    /// the camera (in (-180, 180]), body target from the body. The lock and full control stay.
    void ResetCameraRotation();
    void EnableFullCameraControl(bool enable) { fullCameraControlEnabled = enable; }
    /// Lock and full control off; inputs, recoil and pitch 0; camera local rotation identity.
    void FullReset();

    // ---- read-only state ----
    float currentLookSensitivity() const { return lookSensitivity; }
    float xRotation() const { return xRotation_; }
    engine::Vec2 smoothedInput() const { return smoothedInput_; }
    engine::Vec2 rawInput() const { return rawInput_; }
    engine::Quat targetBodyRotation() const { return targetBodyRotation_; }
    float recoilVertical() const { return recoilVertical_; }
    float recoilHorizontal() const { return recoilHorizontal_; }

    /// The stored-settings key read when the component starts.
    static constexpr const char* kSensitivityKey = "CameraSensitivity";
    /// The sensitivity used when nothing is stored and no slider gives a default.
    static constexpr float kFallbackSensitivity = 0.2f;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

private:
    bool inLookZone(engine::Vec2 startPosition) const;
    /// The camera's local pitch in (-180, 180].
    float cameraPitch() const;

    float xRotation_ = 0;
    engine::Vec2 smoothedInput_;
    engine::Vec2 rawInput_;
    engine::Quat targetBodyRotation_;
    float recoilVertical_ = 0;
    float recoilHorizontal_ = 0;
    bool trackingTouches_ = false;
};

}  // namespace game
