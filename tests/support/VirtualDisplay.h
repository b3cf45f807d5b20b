#pragma once
// A display for window tests and benchmarks: the one in $DISPLAY, or else a private Xvfb started for this
// process and stopped when it exits. Where neither can be had, callers skip with the reason. A started
// server is only handed out once SDL has connected to it: servers of other users on the same machine can
// take its display number's socket, and then another try starts a fresh one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace testing_support {

class VirtualDisplay {
public:
    /// True when a display is there to use ($DISPLAY set, or an Xvfb this call started); else the reason.
    static bool ensure(std::string& whyNot) {
        static VirtualDisplay display;
        if (!display.ready_) whyNot = display.whyNot_;
        return display.ready_;
    }

private:
    VirtualDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            ready_ = true;
            return;
        }
        for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
            const std::string number = start();
            if (number.empty()) return;
            setenv("DISPLAY", (":" + number).c_str(), 1);
            if (connects()) {
                ready_ = true;
                return;
            }
            stop();
            unsetenv("DISPLAY");
            whyNot_ = "no display, and Xvfb's display took no connection";
        }
    }

    // Starts Xvfb; its display number, or empty with the reason.
    std::string start() {
        int fds[2];
        if (pipe(fds) != 0) {
            whyNot_ = "no display, and no pipe to start Xvfb";
            return "";
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            close(fds[0]);
            close(fds[1]);
            pid_ = 0;
            whyNot_ = "no display and no Xvfb (install xvfb to run the window tests)";
            return "";
        }
        close(fds[1]);
        // Xvfb writes its display number once it takes connections. Without -noreset it would reset whenever
        // its last client leaves and drop the connections that arrive meanwhile.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 15000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            whyNot_ = "no display, and Xvfb did not start";
        }
        return number;
    }

    static bool connects() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        return ok;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }
    ~VirtualDisplay() { stop(); }

    bool ready_ = false;
    std::string whyNot_;
    pid_t pid_ = 0;
};

}  // namespace testing_support
