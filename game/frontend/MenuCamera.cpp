/*
 * Drifts the transform around a recorded rest pose by smooth noise. onStart and
 * ResetStartTransform record that pose and the moment elapsed time counts from, and onUpdate reads
 * both each frame. The position is written before the rotation, because the look direction is
 * measured from the place the camera has just moved to.
 */
#include "game/frontend/MenuCamera.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Random.h"

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

/// Noise about 0.5 stretched to [-amount, +amount].
float swing(float x, float y, float amount) { return (engine::perlinNoise(x, y) - 0.5f) * 2 * amount; }

}  // namespace

void MenuCamera::onStart() {
    // The override pose has to be applied before the next lines read the transform, as they take
    // the rest pose from it.
    if (const engine::Object* start = startPositionOverride.get())
        transform().setPositionAndRotation(start->transform().position(), start->transform().rotation());
    startPosition = transform().position();
    startRotation = transform().rotation();
    engine::Random& random = context().random();
    // Random offsets make each run sample the noise elsewhere, and differing ones keep the axes
    // from moving in step.
    noiseOffset.x = random.range(0.0f, 100.0f);
    noiseOffset.y = random.range(0.0f, 100.0f);
    noiseOffset.z = random.range(0.0f, 100.0f);
    timeOffset = context().time();
    aimedPosition = startPosition;
}

// The noise offsets are kept, so with elapsed time back at zero the drift repeats from its first
// sample, now around the new pose.
void MenuCamera::ResetStartTransform() {
    startPosition = transform().position();
    startRotation = transform().rotation();
    timeOffset = context().time();
}

void MenuCamera::onUpdate() {
    const float dt = context().deltaTime();
    // The subtraction is done in double and narrowed afterwards, so a long running time costs the
    // small difference no precision.
    const float elapsed = static_cast<float>(context().time() - timeOffset);
    const float t = elapsed * positionSpeed;
    const float r = positionRadius;
    // With a radius of 0.5, a noise value of 0.75 gives (0.75 - 0.5) * 2 * 0.5 = 0.25 along that
    // axis.
    const Vec3 local{swing(t + noiseOffset.x, 0, r), swing(t + noiseOffset.y, 100, r), swing(t + noiseOffset.z, 200, r)};
    aimedPosition = startPosition + transform().rotation() * local;
    const Vec3 present = transform().position();
    // Covers a share of the remaining distance: at a rate of 1.5 and a 0.02 s frame, 3 percent.
    // The clamp keeps a long frame from carrying the camera past its aim.
    transform().setPosition(present + (aimedPosition - present) * std::clamp(dt * movementSmooth, 0.0f, 1.0f));

    const engine::Object* target = lookTarget.get();
    if (!target) return;
    const float tr = elapsed * rotationSpeed;
    const float a = rotationAmount;
    const Quat noisy = startRotation * Quat::euler(swing(tr + noiseOffset.x + 300, 0, a), swing(tr + noiseOffset.y + 400, 0, a),
                                                   swing(tr + noiseOffset.z + 500, 0, a));
    const Quat look = Quat::lookRotation(target->transform().position() - transform().position(), Vec3::up());
    const Quat aimed = Quat::slerp(noisy, look, targetLookStrength);
    transform().setRotation(Quat::slerp(transform().rotation(), aimed, dt * rotationSmooth));
}

}  // namespace game
