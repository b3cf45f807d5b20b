#pragma once
// The radio: each accepted toggle steps through off, the first track, the second, ..., the last track and off
// again. Toggles closer than 0.25 s of game time to the last accepted one are ignored (the first toggle of the
// level is always accepted). An empty track entry is skipped with a warning; a track that is not playing
// 0.05 s after it was started switches the radio off. The hub binds ToggleRadio for a collider tagged "Radio".
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class Radio : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Radio";
    /// Seconds of game time between two accepted toggles.
    static constexpr double kToggleCooldown = 0.25;
    /// Seconds (scaled) after which a started track must be playing.
    static constexpr double kPlayCheck = 0.05;
    static constexpr const char* kOffLog = "[Radio] Oprit / resetat.";

    const char* className() const override { return "Radio"; }

    // ---- settings ----
    /// In playing order.
    std::vector<engine::AudioClipRef> tracks;
    /// Required: without it a toggle does nothing.
    engine::Ref<engine::AudioSource> audioSource;

    void ToggleRadio();
    /// −1 while off.
    int CurrentTrackIndex() const { return currentTrackIndex; }

private:
    void PlayTrack(int index);
    void SwitchOff();
    engine::Task CheckPlaying(int index);

    int currentTrackIndex = -1;
    double lastToggleTime = 0;
    bool hasToggled = false;
    engine::SequenceHandle check;
};

}  // namespace game
