/*
 * Moves touching bodies along with a surface by its displacement per physics step. Contact notices
 * maintain the list, onStart sets the baseline position and each step replaces it.
 */
#include "game/player/CarryRigidBody.h"

#include <algorithm>

#include "engine/physics/Physics.h"

namespace game {

void CarryRigidBody::onStart() { lastPosition = transform().position(); }

void CarryRigidBody::onPhysicsStep() {
    const engine::Vec3 now = transform().position();
    // Only translation is carried; a surface turning about its own position yields zero.
    const engine::Vec3 moved = now - lastPosition;
    std::erase_if(carriedRigidbodies, [](const engine::Ref<engine::RigidBody>& b) { return !b; });
    for (const engine::Ref<engine::RigidBody>& ref : carriedRigidbodies)
        if (engine::RigidBody* body = ref.get()) body->movePosition(body->transform().position() + moved);
    lastPosition = now;
}

void CarryRigidBody::onContactBegin(const engine::ContactNotice& notice) {
    const engine::Ref<engine::RigidBody> body = notice.otherBody;
    if (!body) return;
    // A body listed twice would be moved twice in one step.
    if (std::find(carriedRigidbodies.begin(), carriedRigidbodies.end(), body) == carriedRigidbodies.end())
        carriedRigidbodies.push_back(body);
}

void CarryRigidBody::onContactEnd(const engine::ContactNotice& notice) {
    const engine::Ref<engine::RigidBody> body = notice.otherBody;
    std::erase_if(carriedRigidbodies, [&](const engine::Ref<engine::RigidBody>& b) { return !b || b == body; });
}

}  // namespace game
