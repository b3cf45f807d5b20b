#pragma once
// A creaking floor board: a trigger volume that creaks when the player steps on it, at most once per
// cooldown, and sends the killer to the nearest walkable point near the board (a killer alert).
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
struct TriggerNotice;
}  // namespace engine

namespace game {

class ChaseAI;

/// Units: metres, seconds (scaled clock).
class FloorCreakTrigger : public engine::Behaviour {
public:
    static constexpr const char* kPlayerTag = "Player";

    const char* className() const override { return "FloorCreakTrigger"; }

    // ---- settings ----
    engine::AudioClipRef creakSound;
    /// 0..1: the board's source plays at this volume.
    float volume = 1;
    /// Least time between two creaks (and alerts) of this board.
    float soundCooldown = 1.5f;
    /// Found before the first frame when empty: the first in the scene.
    engine::Ref<ChaseAI> killerAI;
    /// Search radius for the walkable point the killer is sent to.
    float navMeshSampleRadius = 10;
    bool debugMode = false;

    // ---- read-only state ----
    engine::AudioSource* Source() const { return audioSource.get(); }
    /// Scaled clock of the last creak; -999 before the first.
    double LastCreakTime() const { return lastCreakTime; }

protected:
    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;

private:
    engine::Ref<engine::AudioSource> audioSource;
    double lastCreakTime = -999;
};

}  // namespace game
