#pragma once
// A headless engine context for tests: build a scene in code, step frames, read the log.
#include <functional>
#include <string>

#include "engine/core/Context.h"

namespace testing_support {

struct FixtureOptions {
    uint64_t seed = 12345;
    int screenWidth = 1920;
    int screenHeight = 1080;
    /// Empty: settings in memory. Otherwise the settings file lives in this directory.
    std::string settingsDirectory;
    std::map<std::string, std::string> engineSettings;
};

/// Default options with a screen of width x height pixels.
inline FixtureOptions screenOf(int width, int height) {
    FixtureOptions o;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}

/// Default options with this advert provider ("offline", "simulated"), as the engine setting "ads" chooses.
inline FixtureOptions withAds(const std::string& provider) {
    FixtureOptions o;
    o.engineSettings["ads"] = provider;
    return o;
}

class Fixture {
public:
    explicit Fixture(FixtureOptions options = {});
    engine::Context& ctx() { return *ctx_; }
    engine::Log& log() { return ctx_->log(); }

    /// Loads a scene built by this function, as a scene load does (notices, navigation bake).
    void build(const engine::Context::SceneBuilder& builder);
    /// One frame with this real delta.
    void step(double dt = 1.0 / 60.0);
    void steps(int n, double dt = 1.0 / 60.0);
    /// Frames of dt until at least this much real time has passed; nothing for a dt that is not above 0.
    void runFor(double seconds, double dt = 1.0 / 60.0);
    /// Frames until the predicate holds or maxFrames ran; true when it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 10000, double dt = 1.0 / 60.0);

    bool hasLog(engine::LogLevel level, const std::string& text) const { return ctx_->log().has(level, text); }
    /// Every line as "level: text", for failure messages.
    std::string logText() const;

private:
    std::unique_ptr<engine::Context> ctx_;
};

}  // namespace testing_support
