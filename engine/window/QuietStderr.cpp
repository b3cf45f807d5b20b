#include "engine/window/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine::window {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    // A file, not a pipe: a library that writes much cannot fill it and block.
    std::FILE* scratch = std::tmpfile();
    if (!scratch) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0 && dup2(fileno(scratch), STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    std::fclose(scratch);  // standard error holds the file open while it points there
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace engine::window
