#pragma once
// A prop of the menu that spins about its own axes: speed degrees a second of scaled time about each axis
// whose flag is set, the other way round when reversed.
#include "engine/core/Object.h"

namespace game {

class MenuFan : public engine::Behaviour {
public:
    const char* className() const override { return "MenuFan"; }

    // ---- settings ----
    float speed = 100;
    bool rotateX = false;
    bool rotateY = false;
    bool rotateZ = true;
    bool reverse = false;

protected:
    void onUpdate() override;
};

}  // namespace game
