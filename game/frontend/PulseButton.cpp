#include "game/frontend/PulseButton.h"

#include <cmath>

#include "engine/core/Context.h"

namespace game {

void PulseButton::onUpdate() {
    const float s = pulseAmount * static_cast<float>(std::sin(context().realTime() * pulseSpeed));
    transform().setLocalScale({originalScale.x + s, originalScale.y + s, originalScale.z});
}

}  // namespace game
