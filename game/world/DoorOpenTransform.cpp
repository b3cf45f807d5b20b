/*
 * Counts broken planks, then turns the door a little each frame. onStart fixes the end rotation,
 * NotifyPlankBroken raises isOpening, and onUpdate acts on it until hasOpened is set.
 */
#include "game/world/DoorOpenTransform.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"

namespace game {

void DoorOpenTransform::onStart() {
    initialRotation = transform().rotation();
    // A turn on the left is made about the world's axes.
    targetRotation = engine::Quat::euler(0, openAngle, 0) * initialRotation;
}

void DoorOpenTransform::NotifyPlankBroken() {
    ++brokenPlanks;
    if (brokenPlanks < totalPlanks || hasOpened) return;
    isOpening = true;
    if (engine::AudioSource* sound = openSound.get()) sound->play();
}

void DoorOpenTransform::onUpdate() {
    if (!isOpening || hasOpened) return;
    // The turn is at a constant rate: 90 degrees at 2 degrees per second take about 45 seconds.
    const engine::Quat now =
        engine::Quat::rotateTowards(transform().rotation(), targetRotation, openSpeed * context().deltaTime());
    transform().setRotation(now);
    if (engine::Quat::angle(now, targetRotation) < kDoneDegrees) {
        transform().setRotation(targetRotation);
        hasOpened = true;
    }
}

}  // namespace game
