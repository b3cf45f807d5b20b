/*
 * Pushes tagged bodies out of the volume sideways, at a strength that does not depend on distance.
 */
#include "game/player/PickableRepeller.h"

#include "engine/physics/Physics.h"

namespace game {

void PickableRepeller::onTriggerStay(const engine::TriggerNotice& notice) {
    const engine::Object* other = notice.otherObject.get();
    engine::RigidBody* body = notice.otherBody.get();
    if (!other || !body || !other->compareTag(kPickableTag)) return;
    engine::Vec3 direction = other->transform().position() - transform().position();
    // Dropped before normalising: offset (3, 5, 4) gives (0.6, 0, 0.8).
    direction.y = 0;
    body->addForce(direction.normalised() * repellingForce, engine::ForceMode::Acceleration);
}

}  // namespace game
