#pragma once
// On the player with the character controller: the controller stops colliding with every collider in the
// hierarchy (the object and all its children) of each objectsToIgnore entry and of each object tagged
// "Pickable" present before the first frame, and of each such object it runs into later.
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class CharacterController;
}

namespace game {

class PlayerIgnoreCollisions : public engine::Behaviour {
public:
    static constexpr const char* kPickableTag = "Pickable";
    static constexpr const char* kNoControllerError = "PlayerIgnoreCollisions: Nu a fost găsit CharacterController-ul jucătorului!";

    const char* className() const override { return "PlayerIgnoreCollisions"; }

    /// Objects whose colliders the player never meets; missing entries are skipped.
    std::vector<engine::Ref<engine::Object>> objectsToIgnore;

protected:
    void onStart() override;
    void onControllerHit(const engine::ControllerHit& hit) override;

private:
    /// The controller ignores every collider of the object and its children.
    void IgnoreHierarchy(engine::Object& object);
    bool IsListed(const engine::Object& object) const;

    engine::Ref<engine::CharacterController> cc;
};

}  // namespace game
