#include "engine/app/Application.h"

#include <chrono>
#include <charconv>

namespace engine {

namespace {
bool parseNumber(const std::string& text, uint64_t& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

AppOptions parseArguments(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                o.ok = false;
                o.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) break;
            if (!parseNumber(v, n)) {
                o.ok = false;
                o.error = "--seed takes a whole number";
                break;
            }
            o.seed = n;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value(v)) break;
            if (!parseNumber(v, n) || n > 100000000) {
                o.ok = false;
                o.error = "--frames takes a whole number";
                break;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--set") {
            if (!value(v)) break;
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                o.ok = false;
                o.error = "--set takes name=value";
                break;
            }
            o.engineSettings[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--settings-dir") {
            if (!value(o.settingsDirectory)) break;
        } else {
            o.ok = false;
            o.error = "unknown argument: " + a;
            break;
        }
    }
    return o;
}

Application::Application(AppOptions options, std::string settingsDirectory) : options_(std::move(options)) {
    ContextOptions c;
    // The wall clock only seeds the generator; the run itself is deterministic from that seed.
    c.seed = options_.seed ? *options_.seed
                           : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    c.settingsDirectory = options_.settingsDirectory.empty() ? std::move(settingsDirectory) : options_.settingsDirectory;
    c.engineSettings = options_.engineSettings;
    c.echoLog = true;
    context_ = std::make_unique<Context>(std::move(c));
    context_->log().info(format("Seed {0}", context_->options().seed));
}

int Application::runHeadless() {
    // The first frame has a real delta of 0, as a windowed run's would.
    context_->step(0);
    for (int i = 1; i < options_.frames && !context_->quitRequested(); ++i) context_->step(1.0 / 60.0);
    return 0;
}

}  // namespace engine
