/*
 * Swaps an intact door for loose pieces. onStart hides the pieces and holds their bodies
 * kinematic; TryBreak checks the held item and hands over to Break, which wakes each piece, throws
 * it outward and hides the door last.
 */
#include "game/world/BreakableDoor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/RigidBody.h"
#include "game/world/ItemMatch.h"

namespace game {

void BreakableDoor::onStart() {
    for (const engine::Ref<engine::Object>& ref : doorFragments) {
        engine::Object* fragment = ref.get();
        if (!fragment) continue;
        fragment->setActive(false);
        if (auto* body = fragment->get<engine::RigidBody>()) body->setKinematic(true);
    }
}

void BreakableDoor::TryBreak(engine::Object* heldItem, const ShowMessage& showMessage) {
    if (ItemMatch::ByObjectName(heldItem, requiredItemName)) {
        Break();
        return;
    }
    if (showMessage) showMessage(needItemMessage);
}

void BreakableDoor::Break() {
    // Two presses in one frame reach a door that is hidden only from the next look ray on.
    if (isBroken) return;
    isBroken = true;
    if (engine::AudioSource* sound = breakSound.get()) sound->play();
    const engine::Vec3 centre = transform().position();
    for (const engine::Ref<engine::Object>& ref : doorFragments) {
        engine::Object* fragment = ref.get();
        if (!fragment) continue;
        // A fragment kept under the door would go with it.
        if (fragment->isSelfOrDescendantOf(&object())) fragment->setParent(nullptr, true);
        fragment->setActive(true);
        if (auto* body = fragment->get<engine::RigidBody>()) {
            // Forces do not move a kinematic body, so it is released before the push and the spin.
            body->setKinematic(false);
            body->addExplosionForce(kExplosionForce, centre, kExplosionRadius);
            // The random vector is at most 1 long, so the spin impulse is at most 5, about a
            // different axis for each fragment.
            body->addTorque(context().random().insideUnitSphere() * kSpinImpulse, engine::ForceMode::Impulse);
        }
    }
    object().setActive(false);
}

}  // namespace game
