#pragma once
// Engine-side: the log lines of the interface components name the class and the object.
#include <string>

#include "engine/core/Context.h"
#include "engine/core/Object.h"

namespace engine::ui_detail {

inline void warn(const Component& c, const std::string& text) {
    c.context().log().warning(std::string(c.className()) + " on '" + c.object().name() + "': " + text);
}

/// A change handler that sets its own control back and forth without end would never return.
inline void loopError(const Component& c) {
    c.context().log().error(std::string(c.className()) + " on '" + c.object().name() +
                            "': change handlers re-enter without end; notice dropped");
}

}  // namespace engine::ui_detail
