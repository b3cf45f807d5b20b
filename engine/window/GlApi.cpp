#include "engine/window/GlApi.h"

#include <SDL.h>

namespace engine::window::gl {

// The one set of entry points of the process; every context the backend makes is of the same kind.
#define HM_GL_DEFINE(type, name) type name = nullptr;
HM_GL_FUNCTIONS(HM_GL_DEFINE)
#undef HM_GL_DEFINE

bool load(const char** missing) {
#define HM_GL_LOAD(type, name)                                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                      \
    if (!name) {                                                                      \
        if (missing) *missing = #name;                                                \
        return false;                                                                 \
    }
    HM_GL_FUNCTIONS(HM_GL_LOAD)
#undef HM_GL_LOAD
    return true;
}

}  // namespace engine::window::gl
