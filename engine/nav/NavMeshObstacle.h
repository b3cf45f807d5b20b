#pragma once
// A box that carves the navigation mesh while it is switched on and on an active object.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

/// The box lives in the object's space: its centre and size (metres, full edge lengths) are scaled and
/// placed by the object's transform, and the carve turns about y by the object's world yaw plus yaw()
/// (degrees). Changes (switch, activation, moves, shape) re-carve before the next navigation query or
/// agent step. Non-finite or negative values are refused with a warning. A box carves every mesh tile and
/// storey it covers, however wide or tall: one over more than 8 tile layers (9.6 m squares by default) takes
/// a slot of the scene's obstacle limit (128 by default) for each piece it is cut into. It carves whole or
/// not at all: when the free slots cannot take it, it does not carve, says so once, and carves as soon as
/// enough slots come free.
class NavMeshObstacle : public Component {
public:
    const char* className() const override { return "NavMeshObstacle"; }

    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    float yaw() const { return yaw_; }
    void setYaw(float degrees);

    /// The carve box in world space: centre, half extents and yaw in degrees.
    struct WorldBox {
        Vec3 centre;
        Vec3 halfExtents;
        float yaw = 0;
        bool operator==(const WorldBox&) const = default;
    };
    WorldBox worldBox() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;
    void onObjectChanged() override;

private:
    void changed();
    Vec3 center_;
    Vec3 size_ = Vec3::one();
    float yaw_ = 0;
    bool registered_ = false;
};

}  // namespace engine
