#pragma once
// The main menu's music: two tracks played one after the other, each faded in over fadeInDuration and,
// fadeOutDuration before its clip ends, faded out into the next. The options window's music toggle switches
// it off (a fade-out, then the source paused where it was) and on again (a fade-in from there).
//
// Every fade is timed by the clip's own position, as the clip plays on real time whatever the time scale:
// a fade-out that ends the track therefore ends with the clip. One handle holds the music's running fade or
// change of track, and every toggle stops it first, so the music ends in the state of the last toggle.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class MenuMusic : public engine::Behaviour {
public:
    MenuMusic();
    const char* className() const override { return "MenuMusic"; }

    // ---- settings ----
    /// Added to the object when not set.
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef track1;
    engine::AudioClipRef track2;
    /// Whether the music is meant to play; not stored, each menu load starts from the scene's value.
    bool musicEnabled = true;
    /// Full music volume, 0 to 1.
    float volume = 1;
    float fadeInDuration = 1;
    /// Also how long before a track's end the change to the next begins.
    float fadeOutDuration = 1;

    void EnableMusic();
    void DisableMusic();
    void ToggleMusic();
    /// volume = newVolume clamped to 0..1 (non-finite refused), heard at once while the music plays unfaded.
    void SetVolume(float newVolume);

    int CurrentTrackIndex() const { return currentTrackIndex; }
    bool IsFading() const { return isFading; }
    bool IsPlayingTrack() const { return isPlayingTrack; }
    engine::AudioSource* Source() const { return audioSource.get(); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void StartMusic();
    void StopMusic();
    void RunMusic(engine::Task task);
    engine::Task StartSequence();
    engine::Task ChangeTrack();
    engine::Task ResumeSequence();
    engine::Task PlayNextTrack();
    engine::Task PauseSequence();
    engine::Task FadeBackUp();
    /// Ramps the source's volume from `from` to `to` as the clip plays `duration` seconds on; ends at once
    /// when the clip stops, and sets `to` at its end.
    engine::Task FadeByClip(float from, float to, float duration);
    engine::SequenceHandle Fade(float from, float to, float duration);

    int currentTrackIndex = 0;
    bool isFading = false;
    bool isPlayingTrack = false;
    bool wasPausedByUser = false;
    // The music's one running sequence and the fade (or next track) it waits on: a toggle stops them all.
    engine::SequenceHandle music_, fade_, next_;
};

}  // namespace game
