/*
 * Breaks a block into prepared fragments when the held object has the right name. The fragments
 * wait inactive and kinematic from onStart, and Break detaches, shows and frees each one before
 * pushing it. The block's own object goes inactive last, after the sound, the fragments and the
 * alert have used it.
 */
#include "game/world/Block01.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/RigidBody.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

void Block01::onStart() {
    for (const engine::Ref<engine::Object>& ref : fragments) {
        engine::Object* fragment = ref.get();
        if (!fragment) continue;
        fragment->setActive(false);
        if (auto* body = fragment->get<engine::RigidBody>()) body->setKinematic(true);
    }
    PuzzleSupport::FindKillerWhenMissing(context(), killerAI);
}

void Block01::TryBreak(engine::Object* heldItem, const ShowMessage& showMessage) {
    if (ItemMatch::ByObjectName(heldItem, requiredItemName)) {
        Break();
        return;
    }
    if (showMessage) showMessage(needItemMessage);
}

void Block01::Break() {
    isCleared = true;
    if (engine::AudioSource* sound = breakSound.get()) sound->play();
    const engine::Vec3 centre = transform().position();
    for (const engine::Ref<engine::Object>& ref : fragments) {
        engine::Object* fragment = ref.get();
        if (!fragment) continue;
        // An inactive parent hides its children, so a fragment left under the block would vanish
        // with it. The second argument keeps its place in the world.
        fragment->setParent(nullptr, true);
        fragment->setActive(true);
        if (auto* body = fragment->get<engine::RigidBody>()) {
            // A kinematic body does not respond to forces, so this must come before the explosion
            // and the spin.
            body->setKinematic(false);
            body->addExplosionForce(kExplosionForce, centre, kExplosionRadius, engine::ForceMode::Force);
            body->addTorque(context().random().insideUnitSphere() * kSpinImpulse, engine::ForceMode::Impulse);
        }
    }
    PuzzleSupport::Alert(killerAI, centre);
    object().setActive(false);
}

}  // namespace game
