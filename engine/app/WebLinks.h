#pragma once
// Opening web addresses in the phone's browser, and the record of what was opened.
//
// Accepted: "http://" or "https://" (scheme in any case) with a host name or an IP literal, an optional numeric
// port, made of the characters an address may hold: no whitespace, control characters or non-ASCII bytes, and
// none of " < > \ ^ ` { | } (the sub-delimiters & ( ) ! * ' ; $ + , = are fine), at most 2048 characters.
// Anything else is refused with a warning.
// Headless (the default, and in tests) an accepted address is only recorded and logged. With the engine setting
// "weblinks" = "launch" it is also handed to xdg-open, started with an argument vector (no shell) and not waited
// for; exited children are reaped without blocking on later calls and in phase 12.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

/// Why text is not an openable address; empty when it is.
std::string urlRefusal(std::string_view text);
inline bool isOpenableUrl(std::string_view text) { return urlRefusal(text).empty(); }

/// Opens an address (see above); true when it was accepted. Main thread.
bool openUrl(Context& ctx, std::string_view text);

class WebLinks : public System {
public:
    explicit WebLinks(Context& ctx);
    ~WebLinks() override;

    /// As openUrl.
    bool open(std::string_view text);
    /// Every accepted address, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    /// True when accepted addresses are handed to xdg-open.
    bool launching() const { return launch_; }
    /// Launched children not yet reaped.
    size_t runningChildren() const { return children_.size(); }

    void deferred() override { reap(); }

private:
    void launch(const std::string& url);
    void reap();

    bool launch_;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

}  // namespace engine
