/*
 * Runs a repeatable fall and reset. ActivateFalling frees the body and schedules ResetPainting by
 * name; the reset freezes the body, restores the pose recorded in onCreate and switches the
 * collider off until the end of the frame. isFalling spans the time from one to the other and
 * blocks a second fall. colliderOffForReset lets onEnable finish the collider's return when the
 * sequence could not.
 */
#include "game/world/InteractablePainting.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
/// The first solid collider on the object, else its first collider.
engine::Collider* OwnCollider(const engine::Object& object) {
    // The prop may also carry its trigger volume, so the search passes over triggers before
    // settling for whatever comes first.
    for (engine::Collider* c : object.getAll<engine::Collider>())
        if (!c->isTrigger()) return c;
    return object.get<engine::Collider>();
}
}  // namespace

void InteractablePainting::onCreate() {
    if (!rb) rb = engine::Ref<engine::RigidBody>(object().get<engine::RigidBody>());
    if (!paintingCollider) paintingCollider = engine::Ref<engine::Collider>(OwnCollider(object()));
    // The pose is taken in world space before any fall can move the prop; each reset returns to
    // exactly this pose.
    initialPosition = transform().position();
    initialRotation = transform().rotation();
    if (!audioSource) {
        engine::AudioSource* source = object().get<engine::AudioSource>();
        if (!source) source = object().add<engine::AudioSource>();
        audioSource = engine::Ref<engine::AudioSource>(source);
    }
    audioSource->setVolume(volume);
    audioSource->setPitch(pitch);
    if (!rb) context().log().warning("InteractablePainting: the prop has no rigid body; it never falls");
    if (!paintingCollider) context().log().warning("InteractablePainting: the prop has no collider");
    if (startFrozen && rb) rb->setKinematic(true);
    // ActivateFalling invokes the reset by this name, so the two strings must stay the same.
    registerOperation("ResetPainting", [this] { ResetPainting(); });
}

void InteractablePainting::onEnable() {
    // Covers a prop that was deactivated between the reset and the end of that frame, or reset
    // while inactive: its collider comes back here.
    if (colliderOffForReset) {
        if (engine::Collider* c = paintingCollider.get()) c->setEnabled(true);
        colliderOffForReset = false;
    }
}

void InteractablePainting::onPhysicsStep() {
    // A kinematic body is skipped, so a hanging prop gets no push. At the default 30, a free one
    // gains 30 m/s of downward speed per second from this force alone.
    if (engine::RigidBody* body = rb.get(); body && !body->isKinematic())
        body->addForce({0, -fallGravity, 0}, engine::ForceMode::Acceleration);
}

void InteractablePainting::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != "Player") return;
    ActivateFalling();
}

void InteractablePainting::ActivateFalling() {
    // One fall at a time: a second entry (or call) during a fall would schedule a second reset.
    if (isFalling) return;
    engine::RigidBody* body = rb.get();
    // Without a body the method leaves before isFalling is set, so no sound plays and no reset is
    // scheduled.
    if (!body) return;
    isFalling = true;
    body->setKinematic(false);
    if (engine::AudioSource* source = audioSource.get(); source && fallSound) source->playOneShot(fallSound, volume);
    invoke("ResetPainting", resetTime);
}

void InteractablePainting::ResetPainting() {
    if (engine::RigidBody* body = rb.get()) {
        // The fall's speed is cleared as well, so the next release starts from rest.
        body->setKinematic(true);
        body->setVelocity(engine::Vec3::zero());
        body->setAngularVelocity(engine::Vec3::zero());
    }
    transform().setPositionAndRotation(initialPosition, initialRotation);
    if (engine::AudioSource* source = audioSource.get(); source && resetSound) source->playOneShot(resetSound, volume);
    if (engine::Collider* c = paintingCollider.get()) {
        c->setEnabled(false);
        colliderOffForReset = true;
        // A sequence is started only on an active object; for an inactive one the flag above
        // leaves the work to onEnable.
        if (object().activeInHierarchy()) startSequence(ColliderBackAtEndOfFrame());
    }
    isFalling = false;
}

engine::Task InteractablePainting::ColliderBackAtEndOfFrame() {
    co_await engine::endOfFrame();
    if (engine::Collider* c = paintingCollider.get()) c->setEnabled(true);
    colliderOffForReset = false;
}

}  // namespace game
