#pragma once
// A run's recording: what it started from (seed, first scene, engine settings, stored settings), and for each
// frame its real delta, the input injected before it and the state hash after it. Played back headless, the
// same recording reproduces the run frame by frame, which the hashes check: for bug reports and tests.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/settings/Settings.h"

namespace engine {

struct ReplayFrame {
    double realDelta = 0;
    std::vector<InputEvent> events;
    uint64_t hash = 0;
};

struct Replay {
    static constexpr const char* kFormat = "hollowmaw-replay";
    static constexpr int kVersion = 1;

    uint64_t seed = 0;
    /// The scene the run loaded first, and whether it walked the scripted walk.
    std::string scene;
    bool walk = false;
    std::map<std::string, std::string> engineSettings;
    /// The stored settings as the run found them before its first scene.
    std::vector<std::pair<std::string, Settings::Value>> settings;
    std::vector<ReplayFrame> frames;

    /// JSON text; hashes as 16 hex digits, deltas and positions as numbers that read back exactly.
    std::string toText() const;
    /// None, with the reason in error, for text that is not a recording of this format and version.
    static std::optional<Replay> fromText(const std::string& text, std::string& error);
    /// False, with the reason, when the file cannot be written.
    bool save(const std::string& path, std::string& error) const;
    /// None, with the reason, when the file cannot be read or is not a recording.
    static std::optional<Replay> load(const std::string& path, std::string& error);
};

/// Records a run: from the call on, the input injected into the context between frames (by the window or a
/// test) and every frame's delta and hash. The settings are taken when it starts. It detaches when destroyed.
class ReplayRecorder final : public FrameObserver {
public:
    ReplayRecorder(Context& ctx, std::string scene, bool walk);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    const Replay& replay() const { return replay_; }
    void beforeFrame(double& realDelta) override;
    void afterFrame() override;

private:
    Context& ctx_;
    Replay replay_;
    std::vector<InputEvent> pending_;
};

/// Plays a recording back into a context made from it (makeOptions, applySettings): each frame takes the
/// recorded delta and input, and its hash is compared with the recorded one. Input injected by anything else
/// meanwhile is not prevented; the hashes show it.
class ReplayPlayer final : public FrameObserver {
public:
    ReplayPlayer(Context& ctx, const Replay& replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// The context options a playback needs: the recording's seed and engine settings, settings in memory.
    static ContextOptions makeOptions(const Replay& replay);
    /// Puts the recorded stored settings into the context's settings.
    static void applySettings(Context& ctx, const Replay& replay);

    /// Frames played so far; the recording's frame count once done().
    size_t framesPlayed() const { return next_; }
    bool done() const { return next_ >= replay_.frames.size(); }
    /// The first frame (1 for the first) whose hash differed, or none while every frame matched.
    std::optional<size_t> firstMismatch() const { return mismatch_; }

    void beforeFrame(double& realDelta) override;
    void afterFrame() override;

private:
    Context& ctx_;
    const Replay& replay_;
    size_t next_ = 0;
    std::optional<size_t> mismatch_;
};

}  // namespace engine
