#pragma once
// The record on a key: the name a locker or shovel box compares with its required key name.
#include <string>

#include "engine/core/Object.h"

namespace game {

class KeyItem : public engine::Behaviour {
public:
    const char* className() const override { return "KeyItem"; }

    /// The item name of the key-name match.
    std::string keyName = "Axe Key";
};

}  // namespace game
