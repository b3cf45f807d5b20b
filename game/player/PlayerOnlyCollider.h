#pragma once
// On a barrier that stops the player and not items: its (first) collider ignores the first collider of every
// object tagged "Pickable". Items present before the first frame are ignored then; an item made or returned
// later is ignored as it comes within kReach of the barrier, before it can touch it.
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerOnlyCollider : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";
    /// Metres around the barrier's bounds in which an approaching item is let through: farther than a thrown
    /// item travels in one physics step.
    static constexpr float kReach = 0.6f;
    const char* className() const override { return "PlayerOnlyCollider"; }

protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onContactBegin(const engine::ContactNotice& notice) override;

private:
    void Ignore(engine::Collider* item);
};

}  // namespace game
