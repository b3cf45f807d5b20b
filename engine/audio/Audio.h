#pragma once
// The audio facility: master volume, the global pause, the active listener, and the phase-8 advance of every
// live source on real time. Headless there is no output; the window build mixes what outputVolume() says.
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Context.h"

namespace engine {

class AudioSource;
class AudioListener;

class Audio : public System {
public:
    explicit Audio(Context& ctx) : System(ctx) {}
    int order() const override { return order::kAudio; }
    /// Phase 8: live sources in creation order advance by the real delta × max(pitch, 0); during the global
    /// pause only those that ignore it.
    void advance() override;
    void hashState(uint64_t& hash) const override;

    /// Clamped to [0, 1]; non-finite is refused with a warning. Kept across scene loads.
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    /// Paused sources keep their state and is-playing, but do not advance and are silent.
    bool paused() const { return paused_; }
    void setPaused(bool on) { paused_ = on; }

    /// The first live listener in creation order, or nullptr.
    AudioListener* activeListener() const;
    /// Live sources in creation order.
    const std::vector<AudioSource*>& sources() const { return sources_.items(); }
    /// What the source sends to the output now: volume × master while it plays, there is a listener and it is
    /// not held by the global pause; else 0. One-shots add their own volume scale on top.
    float outputVolume(const AudioSource& source) const;

private:
    friend class AudioSource;
    friend class AudioListener;
    LiveList<AudioSource> sources_;
    LiveList<AudioListener> listeners_;
    float masterVolume_ = 1;
    bool paused_ = false;
};

}  // namespace engine
