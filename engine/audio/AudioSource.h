#pragma once
// A sound source: one clip that plays, pauses, loops and stops, plus any number of one-shots. Advanced by the
// Audio facility in phase 8 on real time × max(pitch, 0), whatever the time scale.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

/// A one-shot as it was started (kept for tests and the window build's mixer).
struct OneShotRecord {
    AudioClipRef clip;
    /// Clamped to [0, 1].
    float volumeScale = 1;
    uint64_t frame = 0;
};

/// A one-shot sounding now, as the window build's mixer reads it.
struct SoundingOneShot {
    AudioClipRef clip;
    float volumeScale = 1;
    /// Seconds into its clip.
    double position = 0;
    /// Its index in oneShotsPlayed(): tells one-shots of one source apart across frames.
    size_t serial = 0;
};

class AudioSource : public Component {
public:
    // No clip argument on purpose: a source added at run time gets its creation notice inside add(), before any
    // clip can be set, so it never starts by itself; one built with a scene or template gets its clip first.
    const char* className() const override { return "AudioSource"; }

    const AudioClipRef& clip() const { return clip_; }
    /// Changing the clip ends the one that was playing (position 0); one-shots go on.
    void setClip(AudioClipRef clip);
    float volume() const { return volume_; }
    /// Clamped to [0, 1]; non-finite is refused with a warning.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    /// Playback rate; values <= 0 hold the position. Non-finite is refused with a warning.
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    /// Default on: plays at the creation notice when a clip is set then (never for a source added at run time
    /// without one).
    bool playOnCreate() const { return playOnCreate_; }
    void setPlayOnCreate(bool on) { playOnCreate_ = on; }
    /// 0 = flat, 1 = fully positional; clamped to [0, 1].
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);
    /// Keeps advancing during the global pause.
    bool ignoreGlobalPause() const { return ignoreGlobalPause_; }
    void setIgnoreGlobalPause(bool on) { ignoreGlobalPause_ = on; }

    /// Restarts the clip from 0 (and un-pauses). Nothing without a clip or while switched off or inactive.
    void play();
    /// Ends the clip and every one-shot; position 0.
    void stop();
    /// Holds the clip's position and the one-shots; nothing when nothing sounds.
    void pause();
    void unpause();
    bool isPaused() const { return paused_; }
    /// Plays a clip once over whatever plays, without changing the source's clip; volumeScale is clamped to
    /// [0, 1]. A null clip logs a warning; a switched-off or inactive source does nothing.
    void playOneShot(AudioClipRef clip, float volumeScale = 1);

    /// True while the clip plays (not paused) or a one-shot still sounds (not paused).
    bool isPlaying() const;
    /// True while the source's own clip plays (not paused), one-shots aside.
    bool clipPlaying() const { return playing_ && !paused_; }
    /// Seconds into the clip.
    float position() const { return static_cast<float>(position_); }
    /// Clamped to [0, clip length]; non-finite is refused with a warning.
    void setPosition(float seconds);

    /// One-shots sounding now.
    size_t activeOneShots() const { return oneShots_.size(); }
    /// The one-shots sounding now, oldest first.
    std::vector<SoundingOneShot> soundingOneShots() const;
    /// Every one-shot started on this source, in order.
    const std::vector<OneShotRecord>& oneShotsPlayed() const { return oneShotLog_; }

    /// Phase 8 (the Audio facility): moves the clip and the one-shots on by dt real seconds × max(pitch, 0).
    /// A clip or one-shot within 10 microseconds of its end has ended, so that the float frame deltas of a
    /// clip's length in real time end it in the frame the real clock reaches its length.
    void advance(double dt);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    struct OneShot {
        AudioClipRef clip;
        float volumeScale;
        double position;
        size_t serial;
    };
    void start();
    bool refuse(float v, const char* what) const;

    AudioClipRef clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnCreate_ = true;
    float spatialBlend_ = 0;
    bool ignoreGlobalPause_ = false;
    bool playing_ = false;
    bool paused_ = false;
    // Double, like the clocks: float sums of frame deltas drift by a frame within seconds.
    double position_ = 0;
    std::vector<OneShot> oneShots_;
    std::vector<OneShotRecord> oneShotLog_;
};

}  // namespace engine
