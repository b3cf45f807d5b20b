/*
 * Counts down a random interval while the killer walks and plays one line as a one-shot when it
 * runs out. onUpdate does nothing until onStart has got hold of an audio source. The serial of the
 * last one-shot links playing, IsSpeaking and the fade, so a line is told apart from other sounds
 * on the source. baseVolume, read once at the start, is the level that the fade and
 * StopCurrentLine return to.
 */
#include "game/killer/KillerVoiceLines.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "game/killer/ChaseAI.h"

namespace game {

namespace {
/// Draws for a line other than the last one, at most this many in all.
constexpr int kMaxDraws = 10;
}  // namespace

void KillerVoiceLines::onStart() {
    if (!killerAI) killerAI = engine::Ref<ChaseAI>(context().findFirst<ChaseAI>(true));
    if (!voiceAudioSource) voiceAudioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
    if (!voiceAudioSource) {
        context().log().warning("KillerVoiceLines: no audio source on the killer; his voice lines stay silent");
        return;
    }
    baseVolume = voiceAudioSource->volume();
    ForceResetTimer();
    setUp = true;
}

void KillerVoiceLines::ForceResetTimer() { timer = context().random().range(minInterval, maxInterval); }

bool KillerVoiceLines::IsSpeaking() const {
    const engine::AudioSource* source = voiceAudioSource.get();
    if (!source || !hasLine) return false;
    // Only this component's own line counts: the source may be shared with other sounds (footsteps).
    const std::vector<engine::SoundingOneShot> sounding = source->soundingOneShots();
    return std::any_of(sounding.begin(), sounding.end(), [this](const engine::SoundingOneShot& s) { return s.serial == lineSerial; });
}

void KillerVoiceLines::onUpdate() {
    const ChaseAI* ai = killerAI.get();
    if (!setUp || !ai || !voiceAudioSource) return;
    if (ai->IsChasing()) {
        // The running check keeps later frames of the chase from starting a second fade over the
        // first.
        if (IsSpeaking() && !fadeOutSequence.running()) fadeOutSequence = startSequence(FadeOutLine());
        return;
    }
    const bool walking = ai->IsPatrolling() || ai->IsInvestigatingSound();
    if (!walking || ai->IsHandlingDoor() || ai->IsTimelinePaused() || IsSpeaking()) return;
    timer -= context().deltaTime();
    if (timer > 0) return;
    TryPlayLine();
    // Drawn again whether or not a line played, so an attempt lost to playChance costs a full new
    // interval.
    ForceResetTimer();
}

void KillerVoiceLines::TryPlayLine() {
    if (context().random().range(0.0f, 1.0f) > playChance) return;
    const bool investigating = killerAI && killerAI->IsInvestigatingSound();
    const std::vector<engine::AudioClipRef>& pool = investigating ? investigationLines : patrolLines;
    engine::AudioClipRef& last = investigating ? lastInvestigationClip : lastPatrolClip;
    const engine::AudioClipRef clip = PickLine(pool, last);
    engine::AudioSource* source = voiceAudioSource.get();
    if (!clip || !source) return;
    source->setVolume(baseVolume);
    source->playOneShot(clip);
    // The new one-shot is the last entry of the played list: with two played before, the size is
    // now 3 and the serial 2.
    lineSerial = source->oneShotsPlayed().size() - 1;
    hasLine = true;
    last = clip;
}

engine::AudioClipRef KillerVoiceLines::PickLine(const std::vector<engine::AudioClipRef>& pool, const engine::AudioClipRef& last) {
    if (pool.empty()) return {};
    if (pool.size() == 1) return pool.front();
    const int count = static_cast<int>(pool.size());
    engine::AudioClipRef clip = pool[static_cast<size_t>(context().random().range(0, count))];
    // The draw above counts as the first, so at most nine redraws follow. The cap ends the loop
    // when the pool holds nothing but the same clip; the repeat is then accepted.
    for (int draws = 1; avoidRepeatingSameLine && draws < kMaxDraws && clip == last; ++draws)
        clip = pool[static_cast<size_t>(context().random().range(0, count))];
    return clip;
}

engine::Task KillerVoiceLines::FadeOutLine() {
    engine::AudioSource* source = voiceAudioSource.get();
    if (!source) co_return;
    const float initialVolume = source->volume();
    for (float elapsed = 0;;) {
        source = voiceAudioSource.get();
        if (!source) co_return;
        if (elapsed >= fadeOutDuration || !IsSpeaking()) {
            source->stop();
            source->setVolume(baseVolume);
            co_return;
        }
        // Time is added before the volume is set, so the first pass already lowers it: with a 0.4
        // s fade and a 0.1 s frame, t is 0.25 and the volume drops to 75% of its initial level.
        elapsed += context().deltaTime();
        const float t = fadeOutDuration > 0 ? std::clamp(elapsed / fadeOutDuration, 0.0f, 1.0f) : 1.0f;
        source->setVolume(initialVolume * (1 - t));
        co_await engine::nextFrame();
    }
}

void KillerVoiceLines::StopCurrentLine() {
    // The fade has to end first, or its next step would overwrite the volume restored below.
    fadeOutSequence.stop();
    if (engine::AudioSource* source = voiceAudioSource.get()) {
        if (IsSpeaking()) source->stop();
        source->setVolume(baseVolume);
    }
}

}  // namespace game
