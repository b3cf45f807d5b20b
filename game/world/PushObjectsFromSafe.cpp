/*
 * Gives a tagged collider that has a body one impulse on entry, with no further push while it
 * stays inside.
 */
#include "game/world/PushObjectsFromSafe.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace game {

void PushObjectsFromSafe::onTriggerEnter(const engine::TriggerNotice& notice) {
    engine::Collider* other = notice.other.get();
    engine::RigidBody* body = notice.otherBody.get();
    if (!other || !body || !other->object().compareTag(pickableTag)) return;
    const engine::Vec3 offset = other->transform().position() - transform().position();
    // Normalised in three dimensions, then flattened without normalising again.
    engine::Vec3 direction = offset.length() > 1e-5f ? offset.normalised() : engine::Vec3::zero();
    // An offset of (3, 4, 0) gives (0.6, 0.8, 0) and then (0.6, 0, 0), so a pushForce of 6 pushes
    // sideways with 3.6.
    direction.y = 0;
    body->addForce(direction * pushForce + engine::Vec3::up() * upwardForce, engine::ForceMode::Impulse);
}

}  // namespace game
