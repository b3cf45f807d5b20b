/*
 * Decides whether a web address may be opened, records the accepted ones and, when the setting
 * asks for it, hands them to xdg-open. openUrl leads to WebLinks::open, which runs urlRefusal
 * first, so a refused address is neither recorded nor launched. Launched programs run on their own
 * while children_ holds their process ids; reap drops the finished ones on each open and at
 * destruction.
 */
#include "engine/app/WebLinks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; launch passes it on so that the child gets the
// same environment.
extern char** environ;

namespace engine {

namespace {

constexpr size_t kMaxUrlLength = 2048;
// Printable ASCII that cannot stand in an address. The sub-delimiters (& ( ) ! * ' ; $ + , =) can: the launch
// passes the address as one argument, never through a shell.
constexpr std::string_view kNotInAddresses = "\"<>\\^`{|}";

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Spelled out as ranges so that the answer does not depend on the locale, as std::isalnum would.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// Empty when the host part (between the scheme and the first '/', '?' or '#') is acceptable.
std::string hostRefusal(std::string_view authority) {
    if (authority.empty()) return "no host";
    // User information before the host hides the real destination ("http://bank@evil").
    if (authority.find('@') != std::string_view::npos) return "user information is not allowed";
    std::string_view host = authority;
    std::string_view port;
    // A bracketed literal contains colons itself, so it is split off before any search for a port.
    // In "[::1]:8080" close is 4, the part checked is "::1" and the port is "8080".
    if (host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return "malformed IP literal";
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return "malformed IP literal";
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return "malformed IP literal";
            port = rest.substr(1);
            if (port.empty()) return "empty port";
        }
    } else {
        const size_t colon = host.find(':');
        // Splitting at the first colon sends any further one into the port, where the digit test
        // refuses it: "a:b:1" gives the port "b:1".
        if (colon != std::string_view::npos) {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
            if (port.empty()) return "empty port";
        }
        if (host.empty()) return "no host";
        if (!std::all_of(host.begin(), host.end(), [](char c) { return isAlnum(c) || c == '-' || c == '.'; }))
            return "malformed host";
        // Refuses hosts made of punctuation alone, and a leading '-' or '.'.
        if (!std::any_of(host.begin(), host.end(), isAlnum) || host.front() == '.' || host.front() == '-')
            return "malformed host";
    }
    // An empty port passes here and means that none was given; a colon with nothing after it has
    // already been refused.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "malformed port";
    return {};
}

/// The text with control and non-ASCII bytes shown as '?', so a refused address cannot forge log lines.
std::string printable(std::string_view text) {
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    if (text.size() > 200) out += "...";
    return out;
}

}  // namespace

std::string urlRefusal(std::string_view text) {
    if (text.empty()) return "empty address";
    if (text.size() > kMaxUrlLength) return "address too long";
    // Runs over the whole address before it is taken apart, so hostRefusal sees printable ASCII
    // only.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return byte == ' ' ? "whitespace" : "whitespace or control character";
        if (byte >= 0x80) return "non-ASCII character";
        if (kNotInAddresses.find(c) != std::string_view::npos) return format("character '{0}' is not allowed", std::string(1, c));
    }
    size_t schemeLength = 0;
    if (startsWithNoCase(text, "http://"))
        schemeLength = 7;
    else if (startsWithNoCase(text, "https://"))
        schemeLength = 8;
    else
        return "only http and https addresses open";
    const std::string_view rest = text.substr(schemeLength);
    return hostRefusal(rest.substr(0, rest.find_first_of("/?#")));
}

bool openUrl(Context& ctx, std::string_view text) { return ctx.system<WebLinks>().open(text); }

// Any value other than "launch" leaves the system recording only.
WebLinks::WebLinks(Context& ctx) : System(ctx), launch_(ctx.engineSetting("weblinks") == "launch") {}

WebLinks::~WebLinks() { reap(); }

bool WebLinks::open(std::string_view text) {
    // Comes before the check, so even a refused address clears up after earlier launches.
    reap();
    const std::string refusal = urlRefusal(text);
    if (!refusal.empty()) {
        context().log().warning(format("Refused to open \"{0}\": {1}", printable(text), refusal));
        return false;
    }
    // Recorded before the launch, so the entry stays and the result is true even if xdg-open
    // cannot be started.
    opened_.emplace_back(text);
    context().log().info(format("Opening URL {0}", opened_.back()));
    if (launch_) launch(opened_.back());
    return true;
}

void WebLinks::launch(const std::string& url) {
    std::string program = "xdg-open";
    // argv wants mutable pointers and a closing null. Both strings outlive the spawn call.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, hence strerror(error) below.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        context().log().warning(format("Could not start xdg-open for {0}: {1}", url, std::strerror(error)));
        return;
    }
    children_.push_back(pid);
}

void WebLinks::reap() {
    // WNOHANG keeps this from blocking: a child that is still running yields 0 and stays in the
    // list for a later call.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // r == pid: exited and reaped; r < 0: not ours any more (already reaped elsewhere).
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace engine
