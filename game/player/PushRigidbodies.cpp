#include "game/player/PushRigidbodies.h"

#include "engine/physics/Physics.h"

namespace game {

void PushRigidbodies::onControllerHit(const engine::ControllerHit& hit) {
    engine::Object* other = hit.object.get();
    engine::RigidBody* body = hit.body.get();
    if (!other || !body || !other->compareTag(kPushableTag)) return;
    if (other->isSelfOrDescendantOf(&object())) return;
    if (body->isKinematic()) return;
    // Flattened before normalising, so that an item above or below the pusher gets the whole push.
    engine::Vec3 direction = other->transform().position() - transform().position();
    direction.y = 0;
    body->addForce(direction.normalised() * pushForce, engine::ForceMode::Impulse);
}

}  // namespace game
