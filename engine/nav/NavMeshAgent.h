#pragma once
// A navigation agent: our own locomotion on the navigation mesh (no crowd, no avoidance, no physics).
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/nav/Navigation.h"

namespace engine {

/// Moves its object along mesh paths in phase 8 (Navigation::advance), by the scaled delta: the desired
/// velocity points at the next corner at speed (with auto braking at most sqrt(2 a (remaining - stopping)));
/// the velocity moves toward it by at most acceleration x dt; the agent then goes |velocity| x dt along the
/// corridor, through as many corners as that reaches and never past the path's end, on the mesh surface.
/// With update-rotation the yaw turns toward the horizontal velocity (the rotation is written as a pure
/// yaw). Radius and height are kept for the game: the mesh is baked for the scene's agent size and agents
/// ignore each other.
/// Units: distances in metres, speeds in m/s, accelerations in
/// m/s^2, turning in degrees per second. A switched-off or off-mesh agent does not move and every call on
/// it is a harmless no-op (set-destination also warns); non-finite arguments log a warning and change
/// nothing. The agent writes its object's world position (mesh point + base offset up) and, with
/// update-rotation, its yaw; a position written by code is adopted at the next step (re-bind, re-plan).
class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;
    const char* className() const override { return "NavMeshAgent"; }

    float speed() const { return speed_; }
    /// Negative or non-finite values are refused with a warning (as for every setter below).
    void setSpeed(float v);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float v);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v);
    bool autoBraking() const { return autoBraking_; }
    void setAutoBraking(bool on) { autoBraking_ = on; }
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    /// Height of the object's origin above the mesh point, metres (any finite value).
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float v);
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }

    /// Stopped: no steering, the velocity brakes at the acceleration to zero, the path is kept (also within
    /// the stopping distance: the agent arrives once resumed). Setting it on a switched-off or off-mesh
    /// agent changes nothing.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);

    /// Projects p within (2, 4, 2) and computes the path at once. True for a complete or partial path
    /// (has-path true); false when no path exists (path cleared, status invalid); false with a warning and
    /// no change on a switched-off or off-mesh agent.
    bool setDestination(Vec3 p);
    /// The projected target of the last successful set-destination; the agent's position after
    /// reset-path or warp (and before any destination).
    Vec3 destination() const;
    bool hasPath() const;
    /// True while a computed path waits for publication (the navigation's readiness delay); until then the
    /// previous path, if any, is still the one followed and reported.
    bool pathPending() const;
    /// Along the corners from the agent's position; 0 without a path.
    float remainingDistance() const;
    /// The current straight path from the agent's position to the path's end; empty without a path.
    std::vector<Vec3> corners() const;
    /// Complete after reset-path, warp and arrival; partial or invalid from the last set-destination.
    NavPathStatus pathStatus() const;
    Vec3 velocity() const { return velocity_; }
    /// Taken as the current velocity (zero stops at once); non-finite is refused with a warning; ignored
    /// on a switched-off or off-mesh agent.
    void setVelocity(Vec3 v);
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    /// Moves to projected p: path cleared, velocity zero, true. False with a warning when p has no
    /// polygon within (2, 4, 2), or on a switched-off agent. An off-mesh live agent can be warped onto it.
    bool warp(Vec3 p);
    /// Live and bound to a polygon.
    bool isOnNavMesh() const;
    /// Clears the path: has-path false, status complete, destination reads the position.
    void resetPath();
    /// The mesh point the agent stands on (the object's position less the base offset when bound).
    Vec3 meshPosition() const { return position_; }

    // Engine-side.
    /// Phase 8: one step by dt scaled seconds.
    void step(float dt);
    /// Binds to the nearest polygon of the current mesh and snaps there (warning when none); a path in
    /// progress is planned again from there.
    void bind();
    void unbind();
    void hashInto(uint64_t& hash) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    struct State;
    Navigation& nav() const;
    bool checkFinite(Vec3 v, const char* what) const;
    /// Writes v into field unless it is non-finite (or negative without allowNegative): then a warning.
    bool assign(float& field, float v, const char* what, bool allowNegative = false);
    void writeTransform();
    bool adoptTransform();
    bool plan(Vec3 target, bool publishNow);
    void publishPending();
    void clearPath();
    void followPath(float dt);
    void computeCorners();
    void syncMesh();
    /// Binds to the nearest polygon around at; off the mesh (path cleared, warning) when there is none.
    bool snapTo(NavWorld* world, Vec3 at);
    bool moveOnSurface(Vec3 to);
    /// After a move toward to that did not stir: moves a centimetre into the furthest corridor polygon that
    /// holds the agent's point, which becomes its own; false (nothing changed) when that does not move it.
    bool moveWhenPinned(Vec3 to);
    /// The corridor's furthest polygon that holds the agent's point becomes its own (the polygons before it
    /// dropped); false when no later one holds it.
    bool skipToFurthestHolding();
    void coast(float dt);
    void turn(float dt);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    bool autoBraking_ = true;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    bool updateRotation_ = true;
    bool stopped_ = false;

    Vec3 position_;
    Vec3 velocity_;
    Vec3 desiredVelocity_;
    Vec3 destination_;
    bool hasDestination_ = false;
    NavPathStatus status_ = NavPathStatus::Complete;
    bool registered_ = false;
    std::unique_ptr<State> state_;
};

}  // namespace engine
