/*
 * Swaps an intact model for fragments prepared beforehand. onCreate hides the fragments and holds
 * them still; BreakVase shows them, gives each its sound and push, and schedules its removal.
 */
#include "game/world/Vase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/RigidBody.h"

namespace game {

void Vase::onCreate() {
    for (const engine::Ref<engine::Object>& ref : vaseDestroyed) {
        engine::Object* fragment = ref.get();
        if (!fragment) continue;
        fragment->setActive(false);
        if (auto* body = fragment->get<engine::RigidBody>()) body->setKinematic(true);
    }
    if (engine::Object* model = vaseFull.get()) model->setTag(vaseTag);
}

void Vase::BreakVase() {
    if (isBroken) return;
    // Set before anything else, and it is this flag, not the disabled state, that stops a second
    // direct call.
    isBroken = true;
    engine::Context& ctx = context();
    if (engine::Object* model = vaseFull.get()) model->setActive(false);
    for (const engine::Ref<engine::Object>& ref : vaseDestroyed) {
        engine::Object* fragment = ref.get();
        if (!fragment) continue;
        fragment->setActive(true);
        auto* source = fragment->get<engine::AudioSource>();
        // A fragment that already has a source keeps its own settings; only an added one is set up
        // here.
        if (!source) {
            source = fragment->add<engine::AudioSource>();
            source->setPlayOnCreate(false);
            source->setSpatialBlend(1);
            source->setVolume(1);
        }
        if (breakSound) source->playOneShot(breakSound);
        if (auto* body = fragment->get<engine::RigidBody>()) {
            // The body was made kinematic in onCreate, so it must be freed before the impulse can
            // move it.
            body->setKinematic(false);
            body->setConstraints(engine::kFreezeNone);
            auto& random = ctx.random();
            const float x = random.range(-1.0f, 1.0f);
            const float y = random.range(0.5f, 1.5f);
            const float z = random.range(-1.0f, 1.0f);
            // y is at least 0.5, so the vector is never zero and always points partly upward.
            // Normalising makes the strength the same for each fragment: (0, 1, 0) with a force of
            // 5 gives (0, 5, 0).
            body->addForce(engine::Vec3(x, y, z).normalised() * explosionForce, engine::ForceMode::Impulse);
        }
        ctx.destroy(fragment, fragmentsLifetime);
    }
    setEnabled(false);
}

}  // namespace game
