/*
 * Keeps a body's settings and steers each call either to the Bullet body or to fields held here. A
 * helper named live decides which: it yields the Bullet body while the component is live and null
 * otherwise, in which case velocities are read from and written to the fields. Changes to mass,
 * kinematic state or centre of mass only mark the body as changed for Physics, while gravity,
 * continuous collision and constraints are pushed straight through configureBody. Continuous
 * forces and move targets gather in pending_, whereas impulses change the velocity during the
 * call.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

const char* enumName(ForceMode m) {
    switch (m) {
        case ForceMode::Force: return "Force";
        case ForceMode::Acceleration: return "Acceleration";
        case ForceMode::Impulse: return "Impulse";
        case ForceMode::VelocityChange: return "VelocityChange";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "Force";
}

namespace {
btRigidBody* live(const RigidBody& b, Physics& p);

bool finiteScalar(float v) { return std::isfinite(v); }

// One factor per axis, 0 when frozen and 1 when free. Flags 5 (position X and Z) give (0, 1, 0),
// so multiplying a velocity by it keeps only Y.
btVector3 linearFactor(uint32_t c) {
    return {c & kFreezePositionX ? 0.0f : 1.0f, c & kFreezePositionY ? 0.0f : 1.0f, c & kFreezePositionZ ? 0.0f : 1.0f};
}
btVector3 angularFactor(uint32_t c) {
    return {c & kFreezeRotationX ? 0.0f : 1.0f, c & kFreezeRotationY ? 0.0f : 1.0f, c & kFreezeRotationZ ? 0.0f : 1.0f};
}
}  // namespace

// Runs again on bodies already in the world, so each choice writes both its on and its off state;
// otherwise a setting switched off would linger from the previous call.
void configureBody(btRigidBody& rb, const RigidBody& body, Vec3 gravity) {
    rb.setDamping(0, 0);  // ours is applied after each step
    rb.setLinearFactor(linearFactor(body.constraints()));
    rb.setAngularFactor(angularFactor(body.constraints()));
    if (body.useGravity() && !body.isKinematic()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(toBt(gravity));
    } else {
        // The flag stops the Bullet world from giving the body its own gravity, which would
        // overwrite the zero set below.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (body.continuousCollision()) {
        btVector3 lo, hi;
        // Measured under the identity transform, so the body's current rotation does not change
        // the size.
        rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // Half the thinnest side, halved again below: a 1 x 0.2 x 2 box gives 0.1 here, then 0.05
        // for threshold and radius. The 0.01 floor matters for flat shapes, since Bullet reads a
        // zero threshold as continuous collision off.
        const float smallest = std::max(0.01f, std::min(size.x(), std::min(size.y(), size.z())) * 0.5f);
        rb.setCcdMotionThreshold(smallest * 0.5f);
        rb.setCcdSweptSphereRadius(smallest * 0.5f);
    } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }
}

RigidBody::~RigidBody() = default;

bool RigidBody::usable(const char* what) const {
    if (!alive()) {
        context().log().warning(format("{0} ignored: the body on {1} is destroyed", what, object().name()));
        return false;
    }
    return true;
}

// Raises the revision even when there is no Physics system, so the change is still recorded on the
// body.
void RigidBody::dirty() {
    ++revision_;
    if (Physics* p = context().findSystem<Physics>()) p->structureChanged();
}

void RigidBody::setMass(float m) {
    // The finite test is needed beside the range test, because NaN <= 0 is false and would pass.
    // addForce later divides by this mass.
    if (!finiteScalar(m) || m <= 0) {
        context().log().warning(format("Mass {0} refused for {1}: a body needs a finite mass above 0 (make it kinematic "
                                       "to hold it still)",
                                       m, object().name()));
        return;
    }
    mass_ = m;
    dirty();
}

void RigidBody::setLinearDamping(float d) {
    if (!finiteScalar(d) || d < 0) {
        context().log().warning(format("Linear damping {0} refused for {1}", d, object().name()));
        return;
    }
    // Nothing is pushed to Bullet, whose own damping configureBody holds at zero.
    linearDamping_ = d;
}

void RigidBody::setAngularDamping(float d) {
    if (!finiteScalar(d) || d < 0) {
        context().log().warning(format("Angular damping {0} refused for {1}", d, object().name()));
        return;
    }
    angularDamping_ = d;
}

void RigidBody::setMaxAngularSpeed(float w) {
    if (!finiteScalar(w) || w < 0) {
        context().log().warning(format("Maximum angular speed {0} refused for {1}", w, object().name()));
        return;
    }
    maxAngularSpeed_ = w;
}

void RigidBody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    Physics& p = context().system<Physics>();
    if (btRigidBody* rb = live(*this, p)) {
        configureBody(*rb, *this, p.gravity());
        // Bullet applies no gravity to a sleeping body, so without this a resting body would hang
        // in place after gravity returns.
        rb->activate(true);
    }
}

void RigidBody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    // Takes effect here at once: addForce and addTorque ignore the body from now on, even before
    // Physics handles the change.
    kinematic_ = on;
    dirty();
}

void RigidBody::setContinuousCollision(bool on) {
    if (ccd_ == on) return;
    ccd_ = on;
    Physics& p = context().system<Physics>();
    if (btRigidBody* rb = live(*this, p)) configureBody(*rb, *this, p.gravity());
}

void RigidBody::setConstraints(uint32_t flags) {
    // Bits outside the six flags are dropped: 0x45 becomes 0x05, position X and Z.
    constraints_ = flags & kFreezeAll;
    Physics& p = context().system<Physics>();
    if (btRigidBody* rb = live(*this, p)) {
        configureBody(*rb, *this, p.gravity());
        // Bullet's factors scale forces and impulses, not velocity already present. With X newly
        // frozen, (3, -2, 1) must become (0, -2, 1) or the body would keep drifting along X.
        rb->setLinearVelocity(rb->getLinearVelocity() * linearFactor(constraints_));
        rb->setAngularVelocity(rb->getAngularVelocity() * angularFactor(constraints_));
    }
}

Vec3 RigidBody::velocity() const {
    if (btRigidBody* rb = live(*this, context().system<Physics>())) return fromBt(rb->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (!v.isFinite()) {
        context().log().warning(format("Velocity refused for {0}: it is not finite", object().name()));
        return;
    }
    if (!usable("Velocity")) return;
    if (btRigidBody* rb = live(*this, context().system<Physics>())) {
        // A live kinematic body ignores the write without a warning; one out of the world still
        // stores it.
        if (kinematic_) return;
        // setLinearVelocity does not apply the factor itself, so frozen axes are cleared here.
        rb->setLinearVelocity(toBt(v) * rb->getLinearFactor());
        rb->activate(true);
        return;
    }
    velocity_ = v;
}

Vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* rb = live(*this, context().system<Physics>())) return fromBt(rb->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!w.isFinite()) {
        context().log().warning(format("Angular velocity refused for {0}: it is not finite", object().name()));
        return;
    }
    if (!usable("Angular velocity")) return;
    if (btRigidBody* rb = live(*this, context().system<Physics>())) {
        if (kinematic_) return;
        rb->setAngularVelocity(toBt(w) * rb->getAngularFactor());
        rb->activate(true);
        return;
    }
    angularVelocity_ = w;
}

void RigidBody::setCenterOfMass(Vec3 local) {
    if (!local.isFinite()) {
        context().log().warning(format("Centre of mass refused for {0}: it is not finite", object().name()));
        return;
    }
    centerOfMass_ = local;
    dirty();
}

// Uses position and rotation but no scale: an object at (1, 0, 0) turned 180 degrees about Z with
// offset (0, 2, 0) gives (1, -2, 0).
Vec3 RigidBody::worldCenterOfMass() const { return transform().position() + transform().rotation() * centerOfMass_; }

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    if (!f.isFinite()) {
        context().log().warning(format("Force refused for {0}: it is not finite", object().name()));
        return;
    }
    if (!usable("Force") || kinematic_) return;
    switch (mode) {
        // Summed apart from accelerations because only forces depend on mass.
        case ForceMode::Force: pending_.force += f; break;
        case ForceMode::Acceleration: pending_.acceleration += f; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of 10 on a mass of 2 adds 5.
            const Vec3 dv = mode == ForceMode::Impulse ? f / mass_ : f;
            btRigidBody* rb = live(*this, context().system<Physics>());
            // Finite inputs can still overflow when added or divided by a tiny mass. Testing
            // before the write leaves the old velocity intact on refusal.
            if (!(velocity() + dv).isFinite()) {
                context().log().warning(format("Force refused for {0}: the velocity would not be finite", object().name()));
                return;
            }
            if (rb)
                rb->setLinearVelocity(rb->getLinearVelocity() + toBt(dv) * rb->getLinearFactor());
            else
                velocity_ += dv;
            break;
        }
    }
    wakeUp();
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
    if (!t.isFinite()) {
        context().log().warning(format("Torque refused for {0}: it is not finite", object().name()));
        return;
    }
    if (!usable("Torque") || kinematic_) return;
    switch (mode) {
        case ForceMode::Force: pending_.torque += t; break;
        case ForceMode::Acceleration: pending_.angularAcceleration += t; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            btRigidBody* rb = live(*this, context().system<Physics>());
            btVector3 dw = toBt(t);  // out of the world there is no inertia tensor: an impulse is kept as a velocity change
            if (rb && mode == ForceMode::Impulse) {
                // The world inverse inertia is cached for an orientation, so it is refreshed
                // before the impulse is turned into a velocity change.
                rb->updateInertiaTensor();
                dw = rb->getInvInertiaTensorWorld() * toBt(t);
            }
            if (!(angularVelocity() + fromBt(dw)).isFinite()) {
                context().log().warning(format("Torque refused for {0}: the angular velocity would not be finite", object().name()));
                return;
            }
            if (rb)
                rb->setAngularVelocity(rb->getAngularVelocity() + dw * rb->getAngularFactor());
            else
                angularVelocity_ += fromBt(dw);
            break;
        }
    }
    wakeUp();
}

void RigidBody::addRelativeTorque(Vec3 t, ForceMode mode) { addTorque(transform().rotation() * t, mode); }

void RigidBody::addExplosionForce(float strength, Vec3 center, float radius, ForceMode mode) {
    if (!std::isfinite(strength) || !std::isfinite(radius) || !center.isFinite()) {
        context().log().warning(format("Explosion force refused for {0}: a non-finite argument", object().name()));
        return;
    }
    // Also keeps the division by radius below away from zero.
    if (radius <= 0) return;
    const Vec3 offset = worldCenterOfMass() - center;
    const float d = offset.length();
    if (d >= radius) return;
    const Vec3 dir = offset.normalised();
    // With the centre on the centre of mass there is no direction to push in, so nothing is
    // applied.
    if (dir == Vec3::zero()) return;
    // Strength 100, radius 10 and distance 4 give 60. A negative strength pulls inwards.
    addForce(dir * (strength * (1.0f - d / radius)), mode);
}

// Targets replace each other rather than add up, so the last call wins. Kinematic bodies are
// accepted, unlike in addForce.
void RigidBody::movePosition(Vec3 p) {
    if (!p.isFinite()) {
        context().log().warning(format("Move position refused for {0}: it is not finite", object().name()));
        return;
    }
    if (!usable("Move position")) return;
    pending_.hasMove = true;
    pending_.movePosition = p;
    wakeUp();
}

void RigidBody::moveRotation(Quat q) {
    if (!q.isFinite()) {
        context().log().warning(format("Move rotation refused for {0}: it is not finite", object().name()));
        return;
    }
    if (!usable("Move rotation")) return;
    pending_.hasRotate = true;
    pending_.moveRotation = q.normalised();
    wakeUp();
}

void RigidBody::wakeUp() {
    if (btRigidBody* rb = live(*this, context().system<Physics>()))
        if (!kinematic_) rb->activate(true);
}

void RigidBody::sleep() {
    if (btRigidBody* rb = live(*this, context().system<Physics>())) {
        if (kinematic_) return;
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // Forced, because Bullet's plain state setter is ignored while deactivation is disabled on
        // the body.
        rb->forceActivationState(ISLAND_SLEEPING);
    }
}

bool RigidBody::isSleeping() const {
    if (btRigidBody* rb = live(*this, context().system<Physics>()))
        return !kinematic_ && rb->getActivationState() == ISLAND_SLEEPING;
    return false;
}

void RigidBody::onEnable() {
    context().system<Physics>().registerBody(this);
    dirty();
}

void RigidBody::onDisable() {
    // Out of the world at once, and back with zero velocities.
    if (Physics* p = context().findSystem<Physics>()) p->bodyLeaving(this);
}

void RigidBody::onRelease() {
    if (Physics* p = context().findSystem<Physics>()) p->releaseBody(this);
}

namespace {
// Null means destroyed or out of the world, and callers then fall back to stored values or do
// nothing. The cast is unchecked, so bulletBody must hand back a btRigidBody or null for a live
// body.
btRigidBody* live(const RigidBody& b, Physics& p) {
    if (!b.alive() || !b.isLive()) return nullptr;
    return static_cast<btRigidBody*>(p.bulletBody(&b));
}
}  // namespace

}  // namespace engine
