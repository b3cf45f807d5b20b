/*
 * The contact callbacks keep a flag, and onUpdate compares the body's speed with the threshold
 * only while that flag is set. onContactEnd has to silence the source itself, because onUpdate
 * returns early once the flag is cleared.
 */
#include "game/world/BoxRustle.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"

namespace game {

void BoxRustle::addRequired(engine::Object& o) {
    if (!o.get<engine::RigidBody>()) o.add<engine::RigidBody>();
    if (!o.get<engine::AudioSource>()) o.add<engine::AudioSource>();
}

void BoxRustle::onCreate() {
    rb = engine::Ref<engine::RigidBody>(object().get<engine::RigidBody>());
    audioSrc = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
}

void BoxRustle::onContactBegin(const engine::ContactNotice& notice) {
    if (notice.otherInfo.tag == playerTag) touchedByPlayer = true;
}

void BoxRustle::onContactEnd(const engine::ContactNotice& notice) {
    if (notice.otherInfo.tag != playerTag) return;
    touchedByPlayer = false;
    if (engine::AudioSource* rustle = audioSrc.get(); rustle && rustle->isPlaying()) rustle->stop();
}

void BoxRustle::onUpdate() {
    if (!touchedByPlayer) return;
    const engine::RigidBody* body = rb.get();
    engine::AudioSource* rustle = audioSrc.get();
    if (!body || !rustle) return;
    const bool moving = body->speed() > velocityThreshold;
    // The isPlaying check keeps a rustle under way from restarting every frame. A speed exactly at
    // the threshold counts as still.
    if (moving && !rustle->isPlaying()) rustle->play();
    if (!moving && rustle->isPlaying()) rustle->stop();
}

}  // namespace game
