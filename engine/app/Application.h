#pragma once
// The application run: parses the command line, makes the one context of the run and steps it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Replay.h"
#include "engine/core/Context.h"

namespace engine {

struct AppOptions {
    /// From --seed N; otherwise the wall clock seeds the run (and the seed is logged).
    std::optional<uint64_t> seed;
    /// From --frames N: a headless run of N frames of 1/60 s, as fast as the machine goes; 0 runs none.
    /// A window run stops after N frames only when --frames is given (framesGiven); else it runs until closed.
    int frames = 600;
    bool framesGiven = false;
    /// From --headless: no window even where a display exists.
    bool headless = false;
    /// From --screenshot FILE: a window run of --frames N frames of 1/60 s that writes its last frame as PNG.
    std::string screenshot;
    /// From --set name=value (for example --set ads=simulated).
    std::map<std::string, std::string> engineSettings;
    /// From --settings-dir DIR; otherwise the default settings directory.
    std::string settingsDirectory;
    /// From --scene NAME: the scene to start in; empty starts in the game's first scene.
    std::string scene;
    /// From --walk: the player walks through the level on a script, logging where he is and what he looks at.
    bool walk = false;
    /// From --record FILE: the run's input, deltas and state hashes are written to FILE when it ends.
    std::string record;
    /// From --replay FILE: a recorded run played back headless, frame by frame, its hashes checked; the
    /// recording gives the seed, the scene, the walk and the settings.
    std::string replay;
    /// From --help or -h: the caller prints usageText() and exits 0 without running.
    bool help = false;
    bool ok = true;
    std::string error;
};

/// One command-line option. Adding an option is one row in appOptions() plus its field in AppOptions.
struct AppOption {
    const char* name;       ///< "--frames"
    const char* shortName;  ///< "-h", or nullptr
    const char* valueName;  ///< "N" for an option that takes a value, nullptr for a flag
    const char* help;       ///< one line for the usage text
    /// Applies the value (empty for a flag) to the options; returns an error text, empty when accepted.
    std::string (*apply)(AppOptions& options, const std::string& value);
};

/// The application's options, in the order the usage text lists them.
const std::vector<AppOption>& appOptions();

/// An engine setting that --set understands, with its values ("a|b", each allowed value between bars) and
/// what it chooses.
struct EngineSettingInfo {
    const char* name;
    const char* values;
    const char* help;
};

/// The engine settings read by the engine's facilities; --set with another name logs a warning.
const std::vector<EngineSettingInfo>& knownEngineSettings();

/// Empty when value is one of the known setting's values (or the name is not a known setting); else the
/// refusal, "<option> takes a or b", named after the option that gave it (--ads, --set ads).
std::string checkEngineSetting(const std::string& name, const std::string& value, const std::string& option);

/// Parses the arguments (without the program name) by appOptions(). A bad argument makes ok false with a
/// message and stops the parse; nothing is thrown.
AppOptions parseArguments(const std::vector<std::string>& args);

/// The usage text: one line per option from appOptions(), then the engine settings for --set.
std::string usageText(const std::string& program);

class Application {
public:
    /// Makes the run's context: seeded from --seed or the wall clock (the seed is logged), log echoed to stderr,
    /// settings in --settings-dir or else settingsDirectory. Each unknown --set name is logged as a warning.
    Application(AppOptions options, std::string settingsDirectory);
    Context& context() { return *context_; }
    /// Steps the context until quit is requested or the frame budget is spent (none for --frames 0);
    /// returns the exit code. When the budget is spent the run ends with one line that says so:
    /// framesRanOut(frames) where it gives a text, else "Stopped: the frames ran out after N frames (S s)".
    int runHeadless(const std::function<std::string(int frames)>& framesRanOut = {});

    /// The options of a playback of this recording: its seed, scene, walk and engine settings, headless.
    static AppOptions replayOptions(const Replay& replay, AppOptions options);
    /// After the first scene is requested: plays the recording back (its stored settings put in first) until
    /// its frames are spent or quit is requested. 0 when every frame's state matched the recording; 1, with an
    /// error naming the first frame that differed, otherwise.
    int runReplay(const Replay& replay);
    /// Runs the run (headless or windowed) while recording it, then writes the recording to --record's file.
    /// The run's exit code, or 1 when the file could not be written.
    int runRecorded(const std::string& scene, const std::function<int()>& run);

private:
    AppOptions options_;
    std::unique_ptr<Context> context_;
};

}  // namespace engine
