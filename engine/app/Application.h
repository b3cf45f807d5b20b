#pragma once
// The application run: parses the command line, makes the one context of the run and steps it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

struct AppOptions {
    /// From --seed N; otherwise the wall clock seeds the run (and the seed is logged).
    std::optional<uint64_t> seed;
    /// From --frames N: a headless run of N frames of 1/60 s, as fast as the machine goes.
    int frames = 600;
    /// From --set name=value (for example --set ads=simulated).
    std::map<std::string, std::string> engineSettings;
    /// From --settings-dir DIR; otherwise the default settings directory.
    std::string settingsDirectory;
    bool ok = true;
    std::string error;
};

/// Unknown arguments make ok false with a message; nothing is thrown.
AppOptions parseArguments(const std::vector<std::string>& args);

class Application {
public:
    /// Makes the run's context: seeded from --seed or the wall clock (the seed is logged), log echoed to stderr,
    /// settings in --settings-dir or else settingsDirectory.
    Application(AppOptions options, std::string settingsDirectory);
    Context& context() { return *context_; }
    /// Steps the context until quit is requested or the frame budget is spent; returns the exit code.
    int runHeadless();

private:
    AppOptions options_;
    std::unique_ptr<Context> context_;
};

}  // namespace engine
