/*
 * Sets the hand each late update as an offset from the local position stored at start, so offsets
 * do not add up over frames. Walking and idling run on separate timers: the walking branch writes
 * the pose outright, the idle branch eases from wherever walking left it.
 */
#include "game/player/HandBob.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "game/player/PlayerMovement.h"

namespace game {

void HandBob::onStart() {
    startLocalPos = transform().localPosition();
    playerMovement = engine::Ref<PlayerMovement>(object().getInParent<PlayerMovement>());
    if (!playerMovement) context().log().error(kNoBodyError);
}

void HandBob::onLateUpdate() {
    const PlayerMovement* body = playerMovement.get();
    if (!body) return;
    const float dt = context().deltaTime();
    const float s = body->currentSpeedFactor;
    if (!body->isIdle && s > kWalkingFactor) {
        timer += s * dt * body->bobSpeed * bobSpeedMultiplier;
        const float crouch = body->IsCrouching() ? bobAmountCrouchModifier : 1.0f;
        // The sideways phase runs at half the vertical one: two dips for each full swing.
        transform().setLocalPosition(startLocalPos + engine::Vec3(0.8f * s * std::cos(timer * 0.5f) * swayAmount,
                                                                  crouch * s * std::sin(timer) * bobAmount, 0));
        return;
    }
    idleTimer += dt * idleSpeed;
    const engine::Vec3 target =
        startLocalPos + engine::Vec3(idleSwayAmount * std::sin(0.75f * idleTimer), idleBobAmount * std::sin(idleTimer), 0);
    // A frame of 0.02 s blends by 0.14; the clamp keeps a long frame from overshooting.
    transform().setLocalPosition(engine::Vec3::lerp(transform().localPosition(), target, std::clamp(kIdleEase * dt, 0.0f, 1.0f)));
}

}  // namespace game
