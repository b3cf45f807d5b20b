/*
 * Places the follower from the main camera and the hand holder alone, keeping no state between
 * frames; without a holder it stays put, and without a camera it goes straight to the holder.
 */
#include "game/player/HeldObjectCollisionFix.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace game {

void HeldObjectCollisionFix::onLateUpdate() {
    const engine::Object* holder = handHolder.get();
    if (!holder) return;
    const engine::Vec3 target = holder->transform().position();
    engine::Vec3 place = target;
    if (const engine::Camera* eye = engine::Camera::main(context())) {
        const engine::Vec3 origin = eye->transform().position();
        const engine::Vec3 way = target - origin;
        const float distance = way.length();
        // An eye and holder in the same spot give no direction, and the division would be by zero.
        if (distance > 1e-5f) {
            const engine::Vec3 direction = way / distance;
            const auto hit = context().system<engine::Physics>().sphereCast(origin, sphereRadius, direction, distance, obstacleLayers,
                                                                           engine::QueryTriggers::Ignore);
            // Where the sphere stopped is its centre at the touch: the whole sphere is still outside.
            if (hit) place = origin + direction * std::max(0.0f, hit->distance - offset);
        }
    }
    transform().setPositionAndRotation(place, holder->transform().rotation());
}

}  // namespace game
