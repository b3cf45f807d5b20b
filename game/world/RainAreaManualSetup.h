#pragma once
// Fits the scene's rain particle system, once before the first frame, to this object's box: the emitter
// sits on the box's top face with the box's full size, and starts. The rain stays where it was placed.
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class RainAreaManualSetup : public engine::Behaviour {
public:
    static constexpr const char* kNoRainError = "Assign the rain particle system from scene!";

    /// The rain area is a box collider on the same object; one is added when missing.
    static void addRequired(engine::Object& o);
    const char* className() const override { return "RainAreaManualSetup"; }

    /// The rain particle system already placed in the scene.
    engine::Ref<engine::ParticleSystem> rainParticleInScene;

protected:
    void onStart() override;
};

}  // namespace game
