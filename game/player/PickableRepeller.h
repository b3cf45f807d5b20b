#pragma once
// On a trigger volume: every physics step, an object tagged "Pickable" whose collider stays inside gets an
// acceleration of repellingForce (mass ignored) along the horizontal direction from the volume's position to
// it; one exactly above or below the volume's position gets none.
#include "engine/core/Object.h"

namespace game {

class PickableRepeller : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";
    const char* className() const override { return "PickableRepeller"; }

    /// Metres per second squared.
    float repellingForce = 10;

protected:
    void onTriggerStay(const engine::TriggerNotice& notice) override;
};

}  // namespace game
