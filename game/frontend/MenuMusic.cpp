/*
 * Runs the menu music as a small state machine of sequences on one audio source. onStart begins
 * the first track, onUpdate watches for the clip's end and starts ChangeTrack, which fades out and
 * hands over to PlayNextTrack. EnableMusic and DisableMusic cut into this at any point, so every
 * change goes through RunMusic, which stops the old sequences before starting the new one.
 * isFading keeps onUpdate and SetVolume off the source's volume while a sequence is ramping it.
 */
#include "game/frontend/MenuMusic.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace game {

MenuMusic::MenuMusic() {
    registerOperation("EnableMusic", [this] { EnableMusic(); });
    registerOperation("DisableMusic", [this] { DisableMusic(); });
    registerOperation("ToggleMusic", [this] { ToggleMusic(); });
}

// The source is silenced and its looping turned off before anything plays: the first fade starts
// from 0, and a looping clip would never run out and make way for the next track.
void MenuMusic::onStart() {
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(object().add<engine::AudioSource>());
    engine::AudioSource* source = audioSource.get();
    source->setLoop(false);
    source->setPlayOnCreate(false);
    source->setVolume(0);
    if (musicEnabled && track1) StartMusic();
}

void MenuMusic::onUpdate() {
    engine::AudioSource* source = audioSource.get();
    // The isFading test matters most here: without it the last second of a clip would start a
    // fresh ChangeTrack on each frame.
    if (!source || !musicEnabled || !isPlayingTrack || isFading || wasPausedByUser || !source->clip()) return;
    const double left = static_cast<double>(source->clip()->length) - source->position();
    // With a 120 s clip and a fadeOutDuration of 1, the change starts on the first frame at or
    // past 119 s.
    if (left <= fadeOutDuration) RunMusic(ChangeTrack());
}

// The fade is a sequence of its own, so its handle is kept in fade_, where StopMusic can reach it.
engine::SequenceHandle MenuMusic::Fade(float from, float to, float duration) {
    fade_ = startSequence(FadeByClip(from, to, duration));
    return fade_;
}

// Clears isFading as well, since a stopped sequence no longer gets to its own last line. A
// sequence that fades therefore sets the flag itself after it has been started.
void MenuMusic::StopMusic() {
    music_.stop();
    fade_.stop();
    next_.stop();
    isFading = false;
}

// Stopping comes first; otherwise the old and the new sequence would both write the source's
// volume.
void MenuMusic::RunMusic(engine::Task task) {
    StopMusic();
    music_ = startSequence(std::move(task));
}

void MenuMusic::StartMusic() {
    wasPausedByUser = false;
    isFading = true;
    isPlayingTrack = true;
    RunMusic(StartSequence());
}

engine::Task MenuMusic::FadeByClip(float from, float to, float duration) {
    engine::AudioSource* source = audioSource.get();
    if (!source) co_return;
    const double start = source->position();
    // A duration of zero or less skips the loop, so the volume jumps straight to its end value.
    while (duration > 0 && source->clipPlaying()) {
        // Progress is the clip time passed since the fade began. Fading 0 to 0.8 over 1 s from
        // position 10, the clip at 10.25 gives t = 0.25 and a volume of 0.2.
        const float t = static_cast<float>(std::clamp((source->position() - start) / duration, 0.0, 1.0));
        if (t >= 1) break;
        source->setVolume(from + (to - from) * t);
        co_await engine::nextFrame();
    }
    source->setVolume(to);
}

engine::Task MenuMusic::StartSequence() {
    engine::SequenceHandle awaited;
    engine::AudioSource* source = audioSource.get();
    isFading = true;
    source->setClip(track1);
    source->setVolume(0);
    source->play();
    awaited = Fade(0, volume, fadeInDuration);
    co_await awaited;
    isFading = false;
    currentTrackIndex = 1;
}

// isFading stays set across the hand-over to PlayNextTrack, which clears it, so onUpdate cannot
// start a second change in between.
engine::Task MenuMusic::ChangeTrack() {
    engine::SequenceHandle awaited;
    engine::AudioSource* source = audioSource.get();
    isFading = true;
    // Down to silence as the clip runs out: the fade spans what is left of it.
    const double left = source->clip() ? std::max(0.0, static_cast<double>(source->clip()->length) - source->position()) : 0.0;
    awaited = Fade(source->volume(), 0, static_cast<float>(left));
    co_await awaited;
    source->setVolume(0);
    source->stop();
    awaited = next_ = startSequence(PlayNextTrack());
    co_await awaited;
}

engine::Task MenuMusic::PlayNextTrack() {
    engine::SequenceHandle awaited;
    engine::AudioSource* source = audioSource.get();
    // Index 1 selects track2 and then becomes (1 + 1) % 2 = 0; index 0 selects track1 and then
    // becomes 1, so the two alternate.
    const engine::AudioClipRef& next = currentTrackIndex == 1 ? track2 : track1;
    // With no clip for this turn or the music switched off, nothing is played and the index stays
    // as it is.
    if (!next || !musicEnabled) {
        isFading = false;
        co_return;
    }
    isFading = true;
    source->setClip(next);
    source->setVolume(0);
    source->play();
    awaited = Fade(0, volume, fadeInDuration);
    co_await awaited;
    currentTrackIndex = (currentTrackIndex + 1) % 2;
    isFading = false;
}

engine::Task MenuMusic::ResumeSequence() {
    engine::SequenceHandle awaited;
    engine::AudioSource* source = audioSource.get();
    isFading = true;
    isPlayingTrack = true;
    // Silence is set before the source is released, so the clip cannot sound at an older level
    // ahead of the fade-in.
    source->setVolume(0);
    source->unpause();
    awaited = Fade(0, volume, fadeInDuration);
    co_await awaited;
    isFading = false;
}

engine::Task MenuMusic::FadeBackUp() {
    engine::SequenceHandle awaited;
    isFading = true;
    awaited = Fade(audioSource->volume(), volume, fadeInDuration);
    co_await awaited;
    isFading = false;
}

// The source is paused after the fade has reached silence. It keeps its clip and position, which
// is how EnableMusic recognises a track to resume.
engine::Task MenuMusic::PauseSequence() {
    engine::SequenceHandle awaited;
    engine::AudioSource* source = audioSource.get();
    isFading = true;
    awaited = Fade(source->volume(), 0, fadeOutDuration);
    co_await awaited;
    source->setVolume(0);
    source->pause();
    isFading = false;
}

// The branch depends on the state in which the source was left. Called again while a track is
// playing normally, it reaches the last branch, whose ramp starts at the present volume and so
// makes no jump.
void MenuMusic::EnableMusic() {
    wasPausedByUser = false;
    musicEnabled = true;
    engine::AudioSource* source = audioSource.get();
    if (!source) return;  // before the first frame: the start plays it
    if (source->clip() && source->isPaused() && source->position() > 0) {
        RunMusic(ResumeSequence());
    } else if (!isPlayingTrack) {
        if (track1) StartMusic();
    } else if (!source->clipPlaying()) {
        // A toggle cut a change of track short after the old clip had ended: the next one plays now.
        RunMusic(PlayNextTrack());
    } else if (static_cast<double>(source->clip()->length) - source->position() <= fadeOutDuration) {
        // Cut short while the clip still plays but is already due to end: on into the next track.
        RunMusic(ChangeTrack());
    } else {
        // A toggle cut the fade-out short while the clip still played: back up from where the volume is.
        RunMusic(FadeBackUp());
    }
}

// isPlayingTrack stays set through the pause: it records that a track was begun, so EnableMusic
// continues it and does not start from track1 again.
void MenuMusic::DisableMusic() {
    musicEnabled = false;
    wasPausedByUser = true;
    if (!isPlayingTrack || !audioSource) {
        StopMusic();
        return;
    }
    RunMusic(PauseSequence());
}

void MenuMusic::ToggleMusic() {
    if (musicEnabled)
        DisableMusic();
    else
        EnableMusic();
}

void MenuMusic::SetVolume(float newVolume) {
    // This test must precede the clamp, because std::clamp passes a NaN through unchanged.
    if (!std::isfinite(newVolume)) {
        context().log().warning("[MenuMusic] a non-finite volume is refused");
        return;
    }
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    engine::AudioSource* source = audioSource.get();
    if (musicEnabled && source && source->clipPlaying() && !isFading) source->setVolume(volume);
}

}  // namespace game
