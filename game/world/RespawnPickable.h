#pragma once
// A trigger volume that returns loose items: an item tagged "Pickable" that enters is switched off at once
// and, respawnDelay scaled seconds later, comes back on at the first respawn point.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace game {

class RespawnPickable : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";
    static constexpr const char* kNoPointWarning = "Nu ai setat niciun punct de respawn!";

    const char* className() const override { return "RespawnPickable"; }

    /// Where returned items go; only the first entry is used. A missing first entry counts as no point.
    std::vector<engine::Ref<engine::Object>> respawnPoints;
    /// Seconds (scaled) an item stays away.
    float respawnDelay = 2;

protected:
    void onTriggerEnter(const engine::TriggerNotice& notice) override;

private:
    engine::Task ReturnItem(engine::Ref<engine::Object> item);
};

}  // namespace game
