#pragma once
// The record on a carryable item: its shown name and whether the player has picked it up.
#include <string>

#include "engine/core/Object.h"

namespace game {

class InteractableItem : public engine::Behaviour {
public:
    InteractableItem() { registerOperation("Collect", [this] { Collect(); }); }
    const char* className() const override { return "InteractableItem"; }

    /// Sets isCollected and switches the item's object off. The game never calls it; scene bindings reach it
    /// as the named operation "Collect".
    void Collect();

    /// Shown under the crosshair; the item name of the display-name match.
    std::string displayName = "Nume Obiect";
    /// Set when the player picks the item up; never cleared. Hints skip collected items.
    bool isCollected = false;
    /// Hints never point at this item.
    bool excludeFromHint = false;
};

}  // namespace game
