#pragma once
// The killer's voice: random lines from two pools while he patrols or walks to a killer alert, none while he
// chases (a line that plays when a chase begins fades out), stands idle, handles a door or is paused.
// The timer is frozen, not reset, outside those modes, and runs only while no line of its own sounds.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class ChaseAI;

class KillerVoiceLines : public engine::Behaviour {
public:
    const char* className() const override { return "KillerVoiceLines"; }

    // ---- Referinte ----
    /// Falls back to the first ChaseAI of the scene (switched off or not).
    engine::Ref<ChaseAI> killerAI;
    /// Falls back to the audio source on the same object.
    engine::Ref<engine::AudioSource> voiceAudioSource;
    // ---- Replici Patrulare ----
    std::vector<engine::AudioClipRef> patrolLines;
    // ---- Replici Investigare Sunet ----
    std::vector<engine::AudioClipRef> investigationLines;
    // ---- Timing Intre Replici ----
    float minInterval = 20;
    float maxInterval = 35;
    // ---- Optiuni ----
    bool avoidRepeatingSameLine = true;
    /// 0..1: chance that an attempt speaks.
    float playChance = 1;
    // ---- Fade Out La Chase ----
    float fadeOutDuration = 0.4f;

    /// Draws a new interval into the timer.
    void ForceResetTimer();
    /// Stops a running fade-out and the line, and puts the source's volume back.
    void StopCurrentLine();

    /// Seconds left to the next attempt.
    float TimeToNextAttempt() const { return timer; }
    /// A line of this component sounds now.
    bool IsSpeaking() const;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void TryPlayLine();
    engine::AudioClipRef PickLine(const std::vector<engine::AudioClipRef>& pool, const engine::AudioClipRef& last);
    engine::Task FadeOutLine();

    float timer = 0;
    engine::AudioClipRef lastPatrolClip;
    engine::AudioClipRef lastInvestigationClip;
    float baseVolume = 1;
    engine::SequenceHandle fadeOutSequence;
    /// The one-shot serial of the line last played on the source; none before the first.
    size_t lineSerial = 0;
    bool hasLine = false;
    bool setUp = false;
};

}  // namespace game
