#pragma once
// The wooden crate, opened once with the axe key: the hub binds TryOpen on colliders tagged "WoodenCrate".
#include "game/world/KeyedChest.h"

namespace game {

class WoodenCrate : public KeyedChest {
public:
    static constexpr const char* kTag = "WoodenCrate";

    WoodenCrate() : KeyedChest("Axe Key", "Ai nevoie de cheia corectă pentru a deschide această ladă.") {}
    const char* className() const override { return "WoodenCrate"; }
};

}  // namespace game
