/*
 * Derives the world-space carve box from the object's transform and tells Navigation whenever that
 * box may have changed. Setters, switching and object changes all go through changed(), which
 * stays silent until the first enable has registered the obstacle. Registration outlasts disabling
 * and ends only in onRelease().
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/nav/Navigation.h"

namespace engine {

void NavMeshObstacle::setCenter(Vec3 c) {
    if (!c.isFinite()) {
        context().log().warning(format("NavMeshObstacle on '{0}': refused centre {1}", object().name(), c));
        return;
    }
    center_ = c;
    changed();
}

void NavMeshObstacle::setSize(Vec3 s) {
    if (!s.isFinite() || s.x < 0 || s.y < 0 || s.z < 0) {
        context().log().warning(format("NavMeshObstacle on '{0}': refused size {1}", object().name(), s));
        return;
    }
    size_ = s;
    changed();
}

void NavMeshObstacle::setYaw(float degrees) {
    if (!std::isfinite(degrees)) {
        context().log().warning(format("NavMeshObstacle on '{0}': refused yaw {1}", object().name(), degrees));
        return;
    }
    yaw_ = degrees;
    changed();
}

NavMeshObstacle::WorldBox NavMeshObstacle::worldBox() const {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    WorldBox box;
    box.centre = t.transformPoint(center_);
    // A mirrored axis has a negative scale, so the absolute value keeps extents positive: size 2
    // at scale -3 gives a half extent of 3.
    box.halfExtents = Vec3{std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y), std::fabs(size_.z * scale.z)} * 0.5f;
    // The carve turns about y only: the object's heading (its forward projected on the ground) plus yaw.
    const Vec3 fwd = t.forward().horizontal();
    // Forward along +x gives atan2(1, 0), a heading of 90 degrees; a forward pointing straight up
    // or down has no heading and counts as 0.
    const float heading = fwd.length() > kNormaliseEpsilon ? std::atan2(fwd.x, fwd.z) * kRad2Deg : 0.0f;
    box.yaw = heading + yaw_;
    return box;
}

void NavMeshObstacle::changed() {
    if (registered_) context().system<Navigation>().obstacleChanged();
}

void NavMeshObstacle::onEnable() {
    if (!registered_) {
        context().system<Navigation>().addObstacle(this);
        registered_ = true;
    }
    changed();
}

// The obstacle stays registered, so this notice still gets through and the next enable does not
// add it twice.
void NavMeshObstacle::onDisable() { changed(); }

void NavMeshObstacle::onObjectChanged() { changed(); }

void NavMeshObstacle::onRelease() {
    if (!registered_) return;
    if (Navigation* n = context().findSystem<Navigation>()) n->removeObstacle(this);
    registered_ = false;
}

}  // namespace engine
