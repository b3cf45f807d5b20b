#pragma once
// The handle block on the escape door, fitted with the handle. The hub binds TryUseHandleblock on colliders
// tagged "Handleblock" while it has not been used.
#include "game/world/PadlockBlock.h"

namespace game {

class Block03 : public PadlockBlock {
public:
    static constexpr const char* kTag = "Handleblock";

    Block03()
        : PadlockBlock("Handle", "You need Handle!", "Handleblock", "[Block03] Handleblock Animator is not assigned!",
                       "[Block03] Handleblock AudioSource is not assigned!") {}
    const char* className() const override { return "Block03"; }

    /// With the handle held: used up, the block opens and the killer hears it; otherwise a 3 s refusal.
    void TryUseHandleblock() { TryUseItem(); }
};

}  // namespace game
