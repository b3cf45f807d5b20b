#pragma once
// The colliders tagged "Player" that a trigger volume holds now. A player may carry more than one such
// collider; a zone holds him from the first one's entry until the last one's exit. Destroyed colliders drop
// out at the next exit notice, which the physics world delivers for them. A zone switched on learns who already
// stands in it by asking the physics world (Learn), as no entry comes for him.
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Collider;
struct TriggerNotice;
}  // namespace engine

namespace game {

class PlayerColliders {
public:
    static constexpr const char* kPlayerTag = "Player";

    /// A "Player" collider came in; true when it is the first one.
    bool Enter(const engine::TriggerNotice& notice);
    /// A "Player" collider left; true when the zone no longer holds any.
    bool Exit(const engine::TriggerNotice& notice);
    /// Takes the "Player" colliders the trigger volume touches now, for a zone switched on around the player,
    /// who enters nothing then; true when it held none before and holds one now.
    bool Learn(engine::Collider& volume);
    bool Empty() const { return colliders.empty(); }
    void Clear() { colliders.clear(); }

private:
    std::vector<engine::Ref<engine::Collider>> colliders;
};

}  // namespace game
