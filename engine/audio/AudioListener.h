#pragma once
// The ears of the scene: the first live listener in creation order is the active one; none means silence.
#include "engine/core/Object.h"

namespace engine {

class AudioListener : public Component {
public:
    const char* className() const override { return "AudioListener"; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;
};

}  // namespace engine
