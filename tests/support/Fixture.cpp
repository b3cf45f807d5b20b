/*
 * Wraps one engine context that the fixture owns for its whole life and advances it frame by
 * frame. Time moves only when a test steps it, and the bounded loops build on that same single
 * step.
 */
#include "tests/support/Fixture.h"

#include <cmath>

namespace testing_support {

Fixture::Fixture(FixtureOptions options) {
    engine::ContextOptions o;
    o.seed = options.seed;
    o.screenWidth = options.screenWidth;
    o.screenHeight = options.screenHeight;
    o.settingsDirectory = options.settingsDirectory;
    o.engineSettings = options.engineSettings;
    ctx_ = std::make_unique<engine::Context>(std::move(o));
}

void Fixture::build(const engine::Context::SceneBuilder& builder) { ctx_->loadSceneNow(builder); }

void Fixture::step(double dt) { ctx_->step(dt); }

void Fixture::steps(int n, double dt) {
    for (int i = 0; i < n; ++i) ctx_->step(dt);
}

void Fixture::runFor(double seconds, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;  // the real clock would never get there
    // The nanosecond of slack absorbs rounding in the summed frame times; without it, 60 frames of
    // 1/60 could fall just short of one second and cost an extra frame.
    const double end = ctx_->realTime() + seconds - 1e-9;
    while (ctx_->realTime() < end) ctx_->step(dt);
}

bool Fixture::stepUntil(const std::function<bool()>& done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        ctx_->step(dt);
    }
    // The predicate is tested before each frame, so this last test covers the final one; with
    // maxFrames 0 it is the only test.
    return done();
}

std::string Fixture::logText() const {
    std::string out;
    for (const auto& l : ctx_->log().lines()) {
        out += l.level == engine::LogLevel::Info ? "info: " : l.level == engine::LogLevel::Warning ? "warning: " : "error: ";
        out += l.text;
        out += '\n';
    }
    return out;
}

}  // namespace testing_support
