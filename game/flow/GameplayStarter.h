#pragma once
// In the level: before its first frame, hands the difficulty chosen in the menu to every killer, also to a
// killer whose AI the intro holds switched off.
#include "engine/core/Object.h"

namespace game {

class GameplayStarter : public engine::Behaviour {
public:
    const char* className() const override { return "GameplayStarter"; }

protected:
    void onStart() override;
};

}  // namespace game
