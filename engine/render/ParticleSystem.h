#pragma once
// Particle emitters. Particles are not simulated headless: the component holds whether it plays and the size
// of its box emitter, which the window build spawns particles in.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class ParticleSystem : public Component {
public:
    const char* className() const override { return "ParticleSystem"; }

    /// Starts emitting; playing again while playing does nothing. Allowed while switched off or inactive.
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    /// True from play until stop, or until the emitter stops being live (switched off, deactivated, destroyed).
    bool isPlaying() const { return playing_; }

    /// Box emitter size in metres, centred on the object; each component >= 0. Others are refused with a warning.
    Vec3 boxSize() const { return boxSize_; }
    void setBoxSize(Vec3 size);

protected:
    void onDisable() override { playing_ = false; }

private:
    bool playing_ = false;
    Vec3 boxSize_ = Vec3::one();
};

}  // namespace engine
