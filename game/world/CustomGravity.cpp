/*
 * Writes one scaled gravity vector into the physics system at creation.
 */
#include "game/world/CustomGravity.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace game {

void CustomGravity::onCreate() {
    // Stops infinities as well as NaN from reaching the physics system.
    if (!std::isfinite(gravityMultiplier)) {
        context().log().warning("CustomGravity: the gravity multiplier is not a number; gravity is left as it is");
        return;
    }
    // The default multiplier of 10 gives (0, -98.1, 0).
    const engine::Vec3 gravity{0, -9.81f * gravityMultiplier, 0};
    context().system<engine::Physics>().setGravity(gravity);
    context().log().info(engine::format("Global gravity set to: {0}", gravity));
}

}  // namespace game
