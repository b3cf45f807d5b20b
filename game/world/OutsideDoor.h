#pragma once
// An outside door that only the player uses (the killer keeps to the shared doors): the hub binds
// PlayAnimationDoor for a collider tagged "OutsideDoor". It needs no item and raises no killer alert.
#include "game/world/SwingingLeaf.h"

namespace game {

class OutsideDoor : public SwingingLeaf {
public:
    static constexpr const char* kTag = "OutsideDoor";
    const char* className() const override { return "OutsideDoor"; }

    /// Swings open when closed, shut when open; ignored during a swing.
    void PlayAnimationDoor() { Toggle(); }
    /// Swings shut when open and still.
    void PlayCloseAnimation() { Close(); }
};

}  // namespace game
