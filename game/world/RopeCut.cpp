/*
 * Runs the rope's single cut as a state change followed by a timed sequence. TryCut checks the
 * held item, sets both flags and starts the sound and animation. ResetAnimationState then waits
 * out the clip and hands over to the lock and the carried bodies. Since isCut is never cleared,
 * the whole path runs at most once per instance.
 */
#include "game/world/RopeCut.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/world/ItemMatch.h"
#include "game/world/LockOpen.h"

namespace game {

void RopeCut::onCreate() {
    if (!ropeAnimator) ropeAnimator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    if (!ropeAnimator) context().log().warning("[RopeCut] " + object().name() + " has no animation state machine");
}

void RopeCut::onStart() {
    if (LockOpen* lock = lockOpenScript.get()) lock->setEnabled(false);
    if (engine::AudioSource* loop = loopAudioSource.get()) {
        loop->setLoop(true);
        if (!loop->isPlaying()) loop->play();
    }
}

void RopeCut::TryCut(engine::Object* heldObject, const ShowMessage& showMessage) {
    if (isCut || isAnimating) return;
    if (!ItemMatch::ByObjectName(heldObject, kRequiredItem)) {
        if (showMessage) showMessage(kNeedMachetaMessage);
        return;
    }
    // Both flags are set before the sequence starts, so a second use during the wait is turned
    // away by the guard above.
    isCut = true;
    isAnimating = true;
    if (engine::AudioSource* loop = loopAudioSource.get(); loop && loop->isPlaying()) loop->stop();
    if (engine::AudioSource* sound = cutAudioSource.get()) sound->play();
    double wait = 0;
    if (engine::Animator* machine = ropeAnimator.get()) {
        // Without an animator, or when the state has no known length, wait stays 0 and the
        // sequence goes on to its release steps without a clip to wait for.
        machine->play(kCutState, 0, 0);
        // The length of the cut itself: the machine still reports the hanging state until its next update.
        wait = machine->stateLength(kCutState).value_or(0);
    }
    startSequence(ResetAnimationState(wait));
}

engine::Task RopeCut::ResetAnimationState(double wait) {
    co_await engine::seconds(wait);
    isAnimating = false;
    if (LockOpen* lock = lockOpenScript.get()) lock->setEnabled(true);
    ReleaseCarriedBodies();
    if (engine::Object* repeller = pickableRepellerObject.get()) repeller->setActive(false);
}

void RopeCut::ReleaseCarriedBodies() {
    engine::Object* zone = safeCarryZoneObject.get();
    if (!zone) return;
    if (const auto* volume = zone->get<engine::Collider>()) {
        const engine::Bounds bounds = volume->worldBounds();
        auto& physics = context().system<engine::Physics>();
        // A body with several colliders can turn up more than once here; that is harmless, as both
        // writes give the same result when repeated. Colliders without a body are skipped.
        for (const engine::Ref<engine::Collider>& found :
             physics.overlapBox(bounds.center, bounds.extents, zone->transform().rotation(), ~0u, engine::QueryTriggers::Ignore)) {
            engine::Collider* collider = found.get();
            engine::RigidBody* body = collider ? collider->attachedBody() : nullptr;
            if (!body) continue;
            body->setUseGravity(true);
            body->setVelocity(engine::Vec3::zero());
        }
    }
    // Reached even when the zone has no collider to query with.
    zone->setActive(false);
}

}  // namespace game
