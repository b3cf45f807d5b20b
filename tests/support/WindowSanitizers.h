#pragma once
// What the sanitizers must know of the window's libraries. Include from exactly one file of each window
// test binary: these are the binary's own hooks, which the sanitizers look up by name.
#include <dlfcn.h>

// The X server, Mesa and the audio libraries keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:libgallium\nleak:swrast\nleak:libLLVM\nleak:libdrm\n"
           "leak:libSDL2\nleak:libasound\nleak:libpulse\nleak:libdbus\nleak:libEGL\nleak:libglapi\nleak:dri\n";
}

// Mesa's libraries keep thread-local storage that the dynamic loader allocates on demand. The leak checker's
// tracking of such blocks guesses a block's extent from a header that the C library no longer writes: a block
// that happens to start 16 bytes into a page is then given a made-up range, and the check crashes scanning it,
// depending only on where the heap put the block. Untracked, what those blocks hold is found through the
// libraries' suppressions above.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// The OpenGL libraries are loaded for the window and unloaded with it; what they keep until the process ends
// would then be reported from an unknown module, past any suppression. Held loaded, it is named.
[[maybe_unused]] const bool kGlHeld = [] {
    for (const char* lib : {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();
