#pragma once
// The button on the same object quits the application when clicked.
#include "engine/core/Object.h"

namespace game {

class QuitButton : public engine::Behaviour {
public:
    const char* className() const override { return "QuitButton"; }

protected:
    void onStart() override;
};

}  // namespace game
