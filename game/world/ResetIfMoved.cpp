/*
 * Returns a prop to its starting pose some time after it has moved. ActivateFalling frees the
 * body, onUpdate compares its pose with the one stored in onCreate, and StartReset schedules
 * ResetObject, which puts the prop back and makes it kinematic again. isResetting covers the delay
 * so that only one reset is pending at a time.
 */
#include "game/world/ResetIfMoved.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace game {

void ResetIfMoved::onCreate() {
    if (!rb) rb = engine::Ref<engine::RigidBody>(object().get<engine::RigidBody>());
    if (!objectCollider) objectCollider = engine::Ref<engine::Collider>(object().get<engine::Collider>());
    // This pose is both the reference for the movement check and the place the prop returns to, so
    // the prop must already be where it belongs when it is created.
    initialPosition = transform().position();
    initialRotation = transform().rotation();
    if (engine::RigidBody* body = rb.get()) body->setKinematic(startKinematic);
    registerOperation("ResetObject", [this] { ResetObject(); });
}

void ResetIfMoved::onEnable() {
    // A deactivation cancels the pending call by name; without this the prop would count as resetting for good
    // and never be checked again.
    if (isResetting && !isInvoking("ResetObject")) isResetting = false;
    // The collider is still off if its end-of-frame sequence did not run. The flag separates that
    // from a collider switched off for another reason, which is left alone.
    if (colliderOffForReset) {
        if (engine::Collider* c = objectCollider.get()) c->setEnabled(true);
        colliderOffForReset = false;
    }
}

void ResetIfMoved::onPhysicsStep() {
    if (engine::RigidBody* body = rb.get(); body && !body->isKinematic())
        body->addForce({0, -fallGravity, 0}, engine::ForceMode::Acceleration);
}

void ResetIfMoved::onUpdate() {
    const engine::RigidBody* body = rb.get();
    // A kinematic prop is not checked, so moving it on purpose in that state starts no reset.
    if (isResetting || !body || body->isKinematic()) return;
    const bool moved = engine::Vec3::distance(transform().position(), initialPosition) > positionThreshold;
    const bool turned = engine::Quat::angle(transform().rotation(), initialRotation) > rotationThreshold;
    if (moved || turned) StartReset();
}

void ResetIfMoved::ActivateFalling() {
    if (engine::RigidBody* body = rb.get()) body->setKinematic(false);
}

void ResetIfMoved::StartReset() {
    if (isResetting) return;
    isResetting = true;
    context().log().info("Tablou mișcat - resetare în " + engine::shortestFloat(resetDelay) + " secunde");
    // The name must match the one registered in onCreate and the one onEnable asks about.
    invoke("ResetObject", resetDelay);
}

void ResetIfMoved::ResetObject() {
    if (engine::RigidBody* body = rb.get()) {
        // This also stops the extra gravity in onPhysicsStep and the check in onUpdate until
        // ActivateFalling is called again.
        body->setKinematic(true);
        body->setVelocity(engine::Vec3::zero());
        body->setAngularVelocity(engine::Vec3::zero());
    }
    transform().setPositionAndRotation(initialPosition, initialRotation);
    if (engine::Collider* c = objectCollider.get()) {
        c->setEnabled(false);
        colliderOffForReset = true;
        // An inactive object starts no sequence; colliderOffForReset is already set, so onEnable
        // brings the collider back instead.
        if (object().activeInHierarchy()) startSequence(ColliderBackAtEndOfFrame());
    }
    isResetting = false;
    context().log().info("Tablou resetat complet");
}

engine::Task ResetIfMoved::ColliderBackAtEndOfFrame() {
    co_await engine::endOfFrame();
    if (engine::Collider* c = objectCollider.get()) c->setEnabled(true);
    colliderOffForReset = false;
}

}  // namespace game
