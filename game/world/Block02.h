#pragma once
// The Y padlock on the escape door, opened with the access key. The hub binds TryUsePadlock on colliders tagged
// "Ypadlock" while it has not been used.
#include "game/world/PadlockBlock.h"

namespace game {

class Block02 : public PadlockBlock {
public:
    static constexpr const char* kTag = "Ypadlock";

    Block02()
        : PadlockBlock("Acces Key", "You need Acces Key!", "Ypadlock",
                       "[Block02] Padlock Animator is not assigned!", "[Block02] Padlock AudioSource is not assigned!") {}
    const char* className() const override { return "Block02"; }

    /// With the access key held: used up, the padlock opens and the killer hears it; otherwise a 3 s refusal.
    void TryUsePadlock() { TryUseItem(); }
};

}  // namespace game
