#pragma once
// The treasure chest, opened once with the treasure key: the hub remembers colliders tagged "Treasure" and
// binds TryOpen in its second pass.
#include "game/world/KeyedChest.h"

namespace game {

class Treasure : public KeyedChest {
public:
    static constexpr const char* kTag = "Treasure";

    Treasure() : KeyedChest("Treasure Key", "Ai nevoie de cheia comorii pentru a o deschide.") {}
    const char* className() const override { return "Treasure"; }
};

}  // namespace game
