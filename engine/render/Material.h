#pragma once
// Surface description held by value: copying a material copies its values, so no two renderers share one.
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Material {
    std::string name = "Default";
    Colour colour = Colour::white();

    bool operator==(const Material&) const = default;
};

/// True when every channel is finite.
inline bool finiteColour(Colour c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

}  // namespace engine
