#pragma once
// The guillotine's blade: a trigger box on the moving blade that reports player contact to its trap.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
struct TriggerNotice;
}  // namespace engine

namespace game {

class GhilotinaTrigger;

class GhilotinaBlade : public engine::Behaviour {
public:
    const char* className() const override { return "GhilotinaBlade"; }

    /// Found before the first frame when empty: in the blade's parents, else the first in the scene.
    engine::Ref<GhilotinaTrigger> ghilotinaTrigger;
    bool debugMode = true;

    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    /// A collider tagged "Player" touches the blade (it entered, or the drop started over it): the killer's
    /// AI is reset and the trap decides whether the touch kills.
    void OnPlayerContact(engine::Collider* playerCollider);
};

}  // namespace game
