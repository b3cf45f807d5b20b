#pragma once
// A clock's second hand: while switched on it steps by stepDegrees about axis (its own axes) once a second of
// scaled time, the first step at once, playing tick and tack in turn. Switching it off stops the stepping;
// switching it on again starts one stepping loop, never a second beside the first.
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class ClockSecondHand : public engine::Behaviour {
public:
    static constexpr double kStepSeconds = 1;
    const char* className() const override { return "ClockSecondHand"; }

    engine::Vec3 axis{0, 0, 1};
    float stepDegrees = 6;
    engine::Ref<engine::AudioSource> audioSource;
    /// Played on even steps; tackClip on odd ones.
    engine::AudioClipRef tickClip;
    engine::AudioClipRef tackClip;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Task TickLoop();
    void Step();

    int clipIndex = 0;
    engine::SequenceHandle loop;
};

}  // namespace game
