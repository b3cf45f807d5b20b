/*
 * Emits drops on a timer and gives each one its own behaviours, so the emitter keeps no list of
 * them. MakeDrop assembles the object, BillboardBehaviour turns it each frame, and DropLife waits,
 * fades and destroys it.
 */
#include "game/world/WaterDrip.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void WaterDrip::onUpdate() {
    timer += context().deltaTime();
    if (timer < std::max(interval, kMinInterval)) return;
    // Time past the interval is not carried over, so one long frame makes a single drop. The timer
    // restarts even when no spawn point is set.
    timer = 0;
    MakeDrop();
}

engine::Object* WaterDrip::MakeDrop() {
    const engine::Object* spawn = spawnPoint.get();
    if (!spawn) return nullptr;
    engine::Object* drop = context().create(kDropName);
    drop->transform().setPosition(spawn->transform().position());
    drop->transform().setLocalScale(dropScale);
    auto* sprite = drop->add<engine::SpriteRenderer>(waterDropSprite);
    sprite->setColour(dropColor);
    sprite->setSortingOrder(kSortingOrder);
    drop->add<engine::RigidBody2D>()->setGravityScale(dropGravity);
    drop->add<engine::CircleCollider2D>();
    drop->add<BillboardBehaviour>()->cam = mainCamera;
    if (engine::AudioSource* source = audioSource.get(); source && waterDropSound) source->playOneShot(waterDropSound, soundVolume);
    drop->add<DropLife>()->Begin(dropLifetime);
    return drop;
}

void WaterDrip::BillboardBehaviour::onUpdate() {
    // The camera's own rotation looks along its forward (and keeps the sprite upright on the screen) without a
    // look rotation computed per drop.
    const engine::Camera* camera = cam.get();
    if (!camera) return;
    const engine::Quat facing = camera->transform().rotation();
    // Writes the rotation only when it differs, which spares the transform a change on frames
    // where the camera has not turned.
    if (facing != transform().rotation()) transform().setRotation(facing);
}

void WaterDrip::DropLife::Begin(float lifetime) { startSequence(Live(lifetime)); }

engine::Task WaterDrip::DropLife::Live(float lifetime) {
    // The fade is part of the lifetime: 5 s means 4.7 s of falling and 0.3 s of fading. A lifetime
    // of 0.3 s or less starts the fade at once.
    const float wait = lifetime - kFadeSeconds;
    if (wait > 0) co_await engine::seconds(wait);
    auto* sprite = object().get<engine::SpriteRenderer>();
    if (!sprite) {
        context().destroy(&object());
        co_return;
    }
    if (auto* body = object().get<engine::RigidBody2D>()) {
        body->setVelocity({});
        // Kinematic, so gravity no longer pulls the drop while it fades in place.
        body->setKinematic(true);
    }
    const engine::Colour start = sprite->colour();
    float elapsed = 0;
    while (elapsed < kFadeSeconds) {
        elapsed += context().deltaTime();
        engine::Colour c = start;
        // Scales the sprite's starting alpha, so a half-transparent drop fades from 0.5: after
        // 0.15 s it stands at 0.25. The clamp keeps a long last frame from going below 0.
        c.a = start.a * (1 - std::clamp(elapsed / kFadeSeconds, 0.0f, 1.0f));
        sprite->setColour(c);
        co_await engine::nextFrame();
    }
    context().destroy(&object());
}

}  // namespace game
