#pragma once
// On an object with a collider: when a contact or a trigger entry with an object tagged "Pickable" begins, its
// own (first) collider stops colliding with that item's collider.
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerIgnorePickable : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";
    const char* className() const override { return "PlayerIgnorePickable"; }

protected:
    void onContactBegin(const engine::ContactNotice& notice) override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;

private:
    void Ignore(engine::Collider* other, const engine::Object* otherObject);
};

}  // namespace game
