#pragma once
// Holds back what the system libraries print on the process's standard error while a window or an audio
// device is opened: the sound library's configuration complaints on a machine without a sound card, the
// display libraries' notes about the session. What went wrong reaches the user as the one line of ours that
// gives the reason; the libraries' own lines are dropped. Our own log must not write while one is alive.
namespace engine::window {

class QuietStderr {
public:
    /// Points standard error at a scratch file; where that cannot be done, leaves it as it is.
    QuietStderr();
    /// Puts standard error back and drops what was written meanwhile.
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace engine::window
