#pragma once
// Plays a door's open and close clips; the door's animations call PlayOpenSound and PlayCloseSound through
// their events (registered as named operations of the same names).
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace game {

class DoorSound : public engine::Behaviour {
public:
    const char* className() const override { return "DoorSound"; }

    /// Found when created: the object's own source.
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef openSound;
    engine::AudioClipRef closeSound;

    /// openSound once over the source when both are present; else nothing.
    void PlayOpenSound();
    /// closeSound once over the source when both are present; else nothing.
    void PlayCloseSound();

protected:
    void onCreate() override;

private:
    void PlayOnce(const engine::AudioClipRef& clip);
};

}  // namespace game
