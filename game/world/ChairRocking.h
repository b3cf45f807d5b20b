#pragma once
// A chair that sways by itself: the model's local rotation becomes a turn of rockingAngle × sin(phase) degrees
// about its vertical axis, the phase growing by rockingSpeed radians per second; its creak loops.
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace game {

class ChairRocking : public engine::Behaviour {
public:
    const char* className() const override { return "ChairRocking"; }

    engine::Ref<engine::Object> chairModel;
    float rockingSpeed = 1;
    /// Degrees to each side.
    float rockingAngle = 5;
    engine::Ref<engine::AudioSource> audioSource;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    float timer = 0;
};

}  // namespace game
