/*
 * Turns the command line into options and drives one run of the engine from them. parseArguments
 * checks the arguments against the table in appOptions(), and usageText prints that same table, so
 * parser and help stay in step. The Application constructor builds the Context from the options;
 * runHeadless then steps it with fixed deltas, while runReplay steps it with the deltas and input
 * that a ReplayPlayer feeds in. runRecorded wraps a run passed in as a function with a
 * ReplayRecorder and saves the result. For a playback, replayOptions has to shape the options
 * before the Application is made, because the constructor reads the seed and settings once.
 */
#include "engine/app/Application.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string_view>

namespace engine {

namespace {

// True only when the whole text is one unsigned number: "12" passes, while "12x" stops before the
// end and is refused. from_chars takes no leading space or sign, and it reports empty text and
// values beyond 64 bits as errors. After a failure out may still hold a parsed prefix, so use it
// only when this returns true.
bool parseNumber(const std::string& text, uint64_t& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// A frame budget beyond this is a typing slip, not a run anyone waits for.
constexpr uint64_t kMaxFrames = 100000000;

}  // namespace

const std::vector<AppOption>& appOptions() {
    // Built on the first call and kept until the program ends. The lambdas capture nothing, which
    // is what lets them convert to the plain function pointer in AppOption::apply.
    static const std::vector<AppOption> options = {
        {"--seed", nullptr, "N", "seed the run's random generator (default: the wall clock, logged)",
         [](AppOptions& o, const std::string& v) -> std::string {
             uint64_t n = 0;
             if (!parseNumber(v, n)) return "--seed takes a whole number";
             o.seed = n;
             return "";
         }},
        {"--frames", nullptr, "N", "run N frames of 1/60 s, then stop (default: 600 headless; a window runs until closed; 0 runs none)",
         [](AppOptions& o, const std::string& v) -> std::string {
             uint64_t n = 0;
             // The bound is tested on the 64-bit value, before the cast to int could cut a larger
             // number down. The message spells the limit out, so it has to change together with
             // kMaxFrames.
             if (!parseNumber(v, n) || n > kMaxFrames) return "--frames takes a whole number up to 100000000";
             o.frames = static_cast<int>(n);
             // Tells an explicit --frames 600 from the default 600, which the checks in
             // parseArguments depend on.
             o.framesGiven = true;
             return "";
         }},
        {"--headless", nullptr, nullptr, "run without a window (the default where there is no display)",
         [](AppOptions& o, const std::string&) -> std::string {
             o.headless = true;
             return "";
         }},
        {"--screenshot", nullptr, "FILE", "with --frames N: run N frames of 1/60 s in the window, save the last as PNG",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--screenshot takes a file name";
             o.screenshot = v;
             return "";
         }},
        {"--ads", nullptr, "MODE", "the advert provider: offline (default) or simulated; as --set ads=MODE",
         [](AppOptions& o, const std::string& v) -> std::string {
             std::string refused = checkEngineSetting("ads", v, "--ads");
             // --ads and --set ads= write the same key, so the later one on the command line wins.
             if (refused.empty()) o.engineSettings["ads"] = v;
             return refused;
         }},
        {"--set", nullptr, "NAME=VALUE", "set an engine setting (see below); may be repeated",
         [](AppOptions& o, const std::string& v) -> std::string {
             // The first '=' ends the name, so a value may contain more of them: a=b=c sets a to
             // "b=c". A missing or leading '=' is refused, since either leaves no name to set.
             const auto eq = v.find('=');
             if (eq == std::string::npos || eq == 0) return "--set takes name=value";
             const std::string name = v.substr(0, eq);
             std::string refused = checkEngineSetting(name, v.substr(eq + 1), "--set " + name);
             if (refused.empty()) o.engineSettings[name] = v.substr(eq + 1);
             return refused;
         }},
        {"--settings-dir", nullptr, "DIR", "keep the stored settings in DIR",
         [](AppOptions& o, const std::string& v) -> std::string {
             // An empty DIR counts as not given: the constructor then falls back to the directory
             // its caller passed.
             o.settingsDirectory = v;
             return "";
         }},
        {"--scene", nullptr, "NAME", "start in scene NAME (default: the first scene)",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--scene takes a scene name";
             o.scene = v;
             return "";
         }},
        {"--walk", nullptr, nullptr, "walk the player through the level on a script, logging where he is",
         [](AppOptions& o, const std::string&) -> std::string {
             o.walk = true;
             return "";
         }},
        {"--record", nullptr, "FILE", "record the run's touches, keys and frame times to FILE, for a replay",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--record takes a file name";
             o.record = v;
             return "";
         }},
        {"--replay", nullptr, "FILE", "play a recorded run back headless and check it frame by frame",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--replay takes a file name";
             o.replay = v;
             return "";
         }},
        {"--help", "-h", nullptr, "print this help and exit",
         [](AppOptions& o, const std::string&) -> std::string {
             o.help = true;
             return "";
         }},
    };
    return options;
}

const std::vector<EngineSettingInfo>& knownEngineSettings() {
    static const std::vector<EngineSettingInfo> settings = {
        {"ads", "offline|simulated", "the advert provider (default offline)"},
        {"weblinks", "record|launch", "record opened links only, or launch xdg-open (default record)"},
    };
    return settings;
}

std::string checkEngineSetting(const std::string& name, const std::string& value, const std::string& option) {
    const auto& known = knownEngineSettings();
    const auto it = std::find_if(known.begin(), known.end(), [&](const EngineSettingInfo& s) { return name == s.name; });
    // With no list of values to check against, an unknown name passes; the Application constructor
    // warns about it once there is a log.
    if (it == known.end()) return "";
    std::vector<std::string> values;
    // Cuts the list at each bar: "offline|simulated" gives "offline" at bar 7, then rest is
    // "simulated", where no bar is found and the whole remainder is the last value. The test for
    // npos must come before remove_prefix, as npos + 1 wraps to 0 and the loop would never end.
    for (std::string_view rest = it->values;;) {
        const size_t bar = rest.find('|');
        values.emplace_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    if (std::find(values.begin(), values.end(), value) != values.end()) return "";
    std::string list;
    // Two values read "a or b", three read "a, b or c". Testing i == 0 first keeps a single value
    // free of any joining word.
    for (size_t i = 0; i < values.size(); ++i) list += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
    return option + " takes " + list;
}

namespace {
// One pass over the arguments by the table; the checks between options follow in parseArguments.
AppOptions parseTable(const std::vector<std::string>& args) {
    AppOptions o;
    const auto& table = appOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Names must match in full, so there is no --frames=5 form and no abbreviation.
        const auto it = std::find_if(table.begin(), table.end(), [&](const AppOption& opt) {
            return a == opt.name || (opt.shortName && a == opt.shortName);
        });
        if (it == table.end()) {
            o.ok = false;
            o.error = "unknown argument: " + a;
            break;
        }
        std::string value;
        if (it->valueName) {
            if (i + 1 >= args.size()) {
                o.ok = false;
                o.error = a + " needs a value";
                break;
            }
            // Steps i past the value, so that the loop does not read it as the next option.
            value = args[++i];
        }
        std::string error = it->apply(o, value);
        if (!error.empty()) {
            o.ok = false;
            o.error = std::move(error);
            break;
        }
    }
    return o;
}
}  // namespace

// The checks between options wait until the whole line is parsed, because options may come in any
// order. Each one tests ok first, so the earliest error is the one reported.
AppOptions parseArguments(const std::vector<std::string>& args) {
    AppOptions o = parseTable(args);
    if (o.ok && !o.screenshot.empty() && !o.framesGiven) {
        o.ok = false;
        o.error = "--screenshot needs --frames N";
    }
    // o.seed asks whether a seed was given, not what it is, so --seed 0 is refused as well.
    // --headless and --settings-dir are let through: replayOptions turns the first on anyway and
    // clears the second.
    if (o.ok && !o.replay.empty() && (o.seed || !o.scene.empty() || o.walk || !o.record.empty() || !o.screenshot.empty() ||
                                      o.framesGiven || !o.engineSettings.empty())) {
        o.ok = false;
        o.error = "--replay takes its seed, scene, walk, frames and settings from the recording; give it alone";
    }
    if (o.ok && !o.screenshot.empty() && o.headless) {
        o.ok = false;
        o.error = "--screenshot needs a window; it cannot go with --headless";
    }
    return o;
}

std::string usageText(const std::string& program) {
    std::string text = "usage: " + program;
    for (const AppOption& opt : appOptions()) {
        text += " [";
        text += opt.name;
        if (opt.valueName) text += std::string(" ") + opt.valueName;
        text += "]";
    }
    text += "\n\noptions:\n";
    auto column = [&](std::string left, const char* help) {
        // Pads the left part to 26 characters, or to two past its own length when that is more, so
        // the help text never touches it. "--frames N" has 10 characters and gets 16 spaces; a
        // left part of 30 would get 2 and push its help out of line.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += "  " + left + help + "\n";
    };
    for (const AppOption& opt : appOptions()) {
        std::string left = opt.shortName ? std::string(opt.shortName) + ", " + opt.name : std::string(opt.name);
        if (opt.valueName) left += std::string(" ") + opt.valueName;
        column(std::move(left), opt.help);
    }
    text += "\nengine settings for --set:\n";
    for (const EngineSettingInfo& s : knownEngineSettings()) column(std::string(s.name) + "=" + s.values, s.help);
    return text;
}

// The parameter is moved from here, so the body reads options_ and not options.
Application::Application(AppOptions options, std::string settingsDirectory) : options_(std::move(options)) {
    ContextOptions c;
    // The wall clock only seeds the generator; the run itself is deterministic from that seed.
    c.seed = options_.seed ? *options_.seed
                           : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    c.settingsDirectory = options_.settingsDirectory.empty() ? std::move(settingsDirectory) : options_.settingsDirectory;
    c.engineSettings = options_.engineSettings;
    c.echoLog = true;
    context_ = std::make_unique<Context>(std::move(c));
    // The seed is read back from the context, so the line shows the one in use; giving it to
    // --seed repeats a run that the clock seeded.
    context_->log().info(format("Seed {0}", context_->options().seed));
    // A playback keeps the recorded settings in memory, on purpose.
    if (context_->options().settingsDirectory.empty() && options_.replay.empty())
        context_->log().warning(
            "Settings: no settings directory (neither HOME nor XDG_CONFIG_HOME is set); the settings live in memory "
            "only for this run");
    const auto& known = knownEngineSettings();
    for (const auto& [name, value] : options_.engineSettings) {
        const bool isKnown = std::any_of(known.begin(), known.end(), [&](const EngineSettingInfo& s) { return name == s.name; });
        if (isKnown) continue;
        std::string names;
        for (const EngineSettingInfo& s : known) names += (names.empty() ? "" : ", ") + std::string(s.name);
        context_->log().warning(format("Unknown engine setting \"{0}\" in --set (known: {1}); it has no effect", name, names));
    }
}

int Application::runHeadless(const std::function<std::string(int frames)>& framesRanOut) {
    // With no frames to run, the context is not stepped and no closing line is logged.
    if (options_.frames <= 0) return 0;
    // The first frame has a real delta of 0, as a windowed run's would.
    context_->step(0);
    // Starts at 1 because the zero step above was the first frame: 600 frames are that one plus
    // 599 of 1/60 s, about 9.98 s of deltas. A quit requested in the first frame stops the loop
    // before it begins.
    for (int i = 1; i < options_.frames && !context_->quitRequested(); ++i) context_->step(1.0 / 60.0);
    // A quit was asked for by the game, which says why; a spent budget is said here.
    if (!context_->quitRequested()) {
        // The default framesRanOut is an empty function, and calling that would throw, hence the
        // test. An empty text from the caller also selects the standard line.
        std::string line = framesRanOut ? framesRanOut(options_.frames) : std::string();
        if (line.empty())
            line = format("Stopped: the frames ran out after {0} {1} ({2:F1} s)", options_.frames, options_.frames == 1 ? "frame" : "frames",
                          context_->realTime());
        context_->log().info(line);
    }
    return 0;
}

AppOptions Application::replayOptions(const Replay& replay, AppOptions options) {
    options.seed = replay.seed;
    options.scene = replay.scene;
    options.walk = replay.walk;
    options.engineSettings = replay.engineSettings;
    options.frames = static_cast<int>(replay.frames.size());
    options.framesGiven = true;
    options.headless = true;
    // The constructor falls back to its own settingsDirectory argument when this is empty, so
    // settings stay in memory only if the caller passes an empty one there too. options.replay is
    // left as it was: the constructor and runReplay still read it.
    options.settingsDirectory.clear();
    return options;
}

int Application::runReplay(const Replay& replay) {
    // The stored settings go in before the first step, so that the first frame already sees the
    // recorded values.
    ReplayPlayer::applySettings(*context_, replay);
    ReplayPlayer player(*context_, replay);
    context_->log().info(format("Replay: playing {0} frames of {1}", replay.frames.size(), options_.replay));
    // Each frame's delta comes from the recording.
    while (!player.done() && !context_->quitRequested()) context_->step(0);
    // Tested before the early quit, because a run that has diverged may quit for that very reason,
    // and the first differing frame says more. A mismatch does not stop the loop above; the
    // remaining frames are still played.
    if (const auto frame = player.firstMismatch()) {
        context_->log().error(format("Replay: the run went its own way from frame {0} of {1}", *frame, replay.frames.size()));
        return 1;
    }
    // A quit in the last recorded frame is no failure, as done() is true by then. A recording with
    // no frames is never stepped and counts as a match.
    if (!player.done()) {
        context_->log().error(format("Replay: the run quit after {0} of {1} frames", player.framesPlayed(), replay.frames.size()));
        return 1;
    }
    context_->log().info(format("Replay: all {0} frames match the recording", replay.frames.size()));
    return 0;
}

int Application::runRecorded(const std::string& scene, const std::function<int()>& run) {
    int code = 0;
    Replay replay;
    {
        // The inner block ends the recorder's life before the file is written, which detaches it
        // from the context. The recording is copied out first, because replay() returns a
        // reference into the recorder.
        ReplayRecorder recorder(*context_, scene, options_.walk);
        code = run();
        replay = recorder.replay();
    }
    std::string error;
    if (!replay.save(options_.record, error)) {
        context_->log().error("Record: " + error);
        // A run's own failure code outranks the failed save: 3 stays 3, while 0 becomes 1.
        return code != 0 ? code : 1;
    }
    context_->log().info(format("Record: {0} frames written to {1}", replay.frames.size(), options_.record));
    return code;
}

}  // namespace engine
