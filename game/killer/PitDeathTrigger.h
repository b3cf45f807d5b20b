#pragma once
// A pit's trigger volume: the player who falls in dies once, until the respawn re-arms every pit.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
struct TriggerNotice;
}

namespace game {

class KillerAttackSystem;
class PlayerCameraAttack;

class PitDeathTrigger : public engine::Behaviour {
public:
    static constexpr const char* kPlayerTag = "Player";

    const char* className() const override { return "PitDeathTrigger"; }

    /// Found before the first frame when empty: the main camera's death camera.
    engine::Ref<PlayerCameraAttack> playerCameraAttack;
    /// Found before the first frame when empty: the first in the scene. Without one the death camera falls
    /// alone and no death outcome follows.
    engine::Ref<KillerAttackSystem> killerAttackSystem;
    bool debugMode = true;

    /// Re-arms the pit.
    void ResetTrigger();
    bool HasTriggered() const { return hasTriggered; }

    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;

private:
    bool hasTriggered = false;
};

}  // namespace game
