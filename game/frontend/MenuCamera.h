#pragma once
// The main menu's camera never stands still: its position drifts around a start pose by smooth noise, within
// positionRadius along each of its own axes, and, while it has a look target, its view sways by noise and
// leans toward the target. Both follow their aims at a rate per second of scaled time.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class MenuCamera : public engine::Behaviour {
public:
    const char* className() const override { return "MenuCamera"; }

    // ---- settings ----
    /// The point the view sways toward; without one the rotation is left alone.
    engine::Ref<engine::Object> lookTarget;
    /// When set, the camera takes its pose before the first frame.
    engine::Ref<engine::Object> startPositionOverride;
    /// Metres of drift at most along each axis.
    float positionRadius = 0.5f;
    float positionSpeed = 0.15f;
    /// Degrees of noise at most about each axis.
    float rotationAmount = 8;
    float rotationSpeed = 0.1f;
    /// Share of the look-at rotation in the aimed rotation, 0 to 1.
    float targetLookStrength = 0.6f;
    /// Follow rates, per second.
    float movementSmooth = 1.5f;
    float rotationSmooth = 2;

    /// Centres the drift on the present pose from the present running time on.
    void ResetStartTransform();

    engine::Vec3 StartPosition() const { return startPosition; }
    engine::Quat StartRotation() const { return startRotation; }
    /// Where the drift aims this frame (the last computed).
    engine::Vec3 AimedPosition() const { return aimedPosition; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    engine::Vec3 startPosition;
    engine::Quat startRotation;
    engine::Vec3 noiseOffset;
    double timeOffset = 0;
    engine::Vec3 aimedPosition;
};

}  // namespace game
