/*
 * ToggleRadio moves one step through the track list and hands over to PlayTrack, or to SwitchOff
 * past the end. currentTrackIndex holds the place in the cycle, and its off value of -1 makes the
 * next step land on track 0. Each start also schedules CheckPlaying, which switches off a radio
 * that failed to play.
 */
#include "game/world/Radio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace game {

void Radio::ToggleRadio() {
    if (!audioSource) return;
    const double now = context().time();
    // The tiny tolerance accepts a toggle exactly at the limit despite rounding: after one at
    // 10.0, 10.2 is ignored and 10.25 passes. Ignored toggles do not extend the wait.
    if (hasToggled && now - lastToggleTime < kToggleCooldown - 1e-9) return;
    hasToggled = true;
    lastToggleTime = now;
    // With tracks A, empty, B and A playing, next goes from 1 to 2 and B plays; the toggle after
    // that reaches 3 and switches off.
    int next = currentTrackIndex + 1;
    // An empty entry would switch the radio off and the next toggle land on it again: it is passed over.
    while (next < static_cast<int>(tracks.size()) && !tracks[static_cast<size_t>(next)]) {
        context().log().warning(engine::format("[Radio] tracks[{0}] este NULL!", next));
        ++next;
    }
    if (next < static_cast<int>(tracks.size())) {
        PlayTrack(next);
        return;
    }
    SwitchOff();
}

void Radio::PlayTrack(int index) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    currentTrackIndex = index;
    source->stop();
    source->setClip(tracks[static_cast<size_t>(index)]);
    source->play();
    // A check still pending for the previous track would find a different clip in the source and
    // switch the new one off.
    check.stop();
    check = startSequence(CheckPlaying(index));
}

engine::Task Radio::CheckPlaying(int index) {
    co_await engine::seconds(kPlayCheck);
    const engine::AudioSource* source = audioSource.get();
    const engine::AudioClipRef& track = tracks[static_cast<size_t>(index)];
    if (source && source->clipPlaying() && source->clip() == track) {
        context().log().info(engine::format("[Radio] Redă track {0}: {1} ({2}s)", index, track->name, track->length));
        co_return;
    }
    context().log().warning(engine::format("[Radio] Track {0} nu s-a redat corect. Se resetează.", index));
    SwitchOff();
}

void Radio::SwitchOff() {
    check.stop();
    if (engine::AudioSource* source = audioSource.get()) {
        source->stop();
        source->setClip(nullptr);
    }
    currentTrackIndex = -1;
    context().log().info(kOffLog);
}

}  // namespace game
