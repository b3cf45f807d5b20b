#pragma once
// The guillotine's blade: a trigger box on the moving blade that reports player contact to its trap.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
struct TriggerNotice;
}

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
};

}  // namespace game
