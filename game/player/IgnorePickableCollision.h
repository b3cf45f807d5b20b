#pragma once
// On the killer: before the first frame his (first) collider stops colliding with the first collider of every
// object tagged "Pickable", so loose and carried items never block him. IgnoreNewPickable covers an item
// made later.
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class IgnorePickableCollision : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";
    static constexpr const char* kNoColliderWarning = "Nu am găsit collider pe Killer!";

    const char* className() const override { return "IgnorePickableCollision"; }

    /// The killer's collider ignores the item's first collider (nothing when either is missing).
    void IgnoreNewPickable(engine::Object* pickable);

protected:
    void onStart() override;

private:
    engine::Ref<engine::Collider> killerCollider;
};

}  // namespace game
