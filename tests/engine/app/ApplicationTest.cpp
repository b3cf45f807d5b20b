/*
 * Checks how a command line becomes an AppOptions and how an Application built from one behaves
 * without a window. The first half feeds argument lists to parseArguments and compares the
 * verdict, the message and the stored values, then holds the usage text against the option and
 * setting tables. The second half passes accepted options through the run helper into an
 * Application and reads the outcome from its context: the frame count, the log and the options in
 * force. Messages are matched in full, so a reworded one in the engine has to be changed here as
 * well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"

using namespace engine;

namespace {

// One row of the table: the arguments as parseArguments takes them, without a program name in
// front.
struct ArgsCase {
    std::vector<std::string> args;
    bool ok;
    std::string error;  // when refused
};

// The instantiated suite is called Cases/CommandLine, so the plain TESTs further down can use the
// name CommandLine without gtest finding two fixtures in one suite.
class CommandLine : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLine, AcceptsOrNamesTheFault) {
    const ArgsCase& c = GetParam();
    const AppOptions o = parseArguments(c.args);
    EXPECT_EQ(o.ok, c.ok);
    EXPECT_EQ(o.error, c.error);
}

// The rows sit on both sides of each limit: 18446744073709551615 is the largest 64-bit seed, and
// 100000001 is one frame above the maximum. For --set, the form is judged apart from the value:
// "ads" has no equals sign and "=simulated" no name, so both get the name=value message, while
// "weblinks=" is well formed and is refused for its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(ArgsCase{{}, true, ""}, ArgsCase{{"--frames", "0"}, true, ""},
                      ArgsCase{{"--seed", "18446744073709551615"}, true, ""},
                      ArgsCase{{"--set", "ads=simulated", "--set", "weblinks=launch"}, true, ""},
                      ArgsCase{{"--set", "adds=anything"}, true, ""},  // an unknown name is only warned of
                      ArgsCase{{"--set", "ads=nope"}, false, "--set ads takes offline or simulated"},
                      ArgsCase{{"--set", "weblinks=anything"}, false, "--set weblinks takes record or launch"},
                      ArgsCase{{"--set", "weblinks="}, false, "--set weblinks takes record or launch"},
                      ArgsCase{{"--bogus"}, false, "unknown argument: --bogus"},
                      ArgsCase{{"--frames"}, false, "--frames needs a value"},
                      ArgsCase{{"--frames", "-1"}, false, "--frames takes a whole number up to 100000000"},
                      ArgsCase{{"--frames", "100000001"}, false, "--frames takes a whole number up to 100000000"},
                      ArgsCase{{"--seed", "12x"}, false, "--seed takes a whole number"},
                      ArgsCase{{"--set", "=simulated"}, false, "--set takes name=value"},
                      ArgsCase{{"--set", "ads"}, false, "--set takes name=value"},
                      ArgsCase{{"--settings-dir"}, false, "--settings-dir needs a value"},
                      ArgsCase{{"--screenshot", "a.png", "--frames", "5"}, true, ""},
                      ArgsCase{{"--screenshot", "a.png"}, false, "--screenshot needs --frames N"},
                      ArgsCase{{"--screenshot", "a.png", "--frames", "5", "--headless"}, false,
                               "--screenshot needs a window; it cannot go with --headless"},
                      ArgsCase{{"--screenshot", ""}, false, "--screenshot takes a file name"},
                      ArgsCase{{"--ads", "network"}, false, "--ads takes offline or simulated"},
                      ArgsCase{{"--record", "run.json", "--seed", "3", "--scene", "Gameplay"}, true, ""},
                      ArgsCase{{"--replay", "run.json"}, true, ""},
                      ArgsCase{{"--replay", "run.json", "--seed", "3"}, false,
                               "--replay takes its seed, scene, walk, frames and settings from the recording; give it alone"},
                      ArgsCase{{"--replay", "run.json", "--record", "again.json"}, false,
                               "--replay takes its seed, scene, walk, frames and settings from the recording; give it alone"},
                      ArgsCase{{"--record", ""}, false, "--record takes a file name"}));

// The frame count is given as 0 on purpose: only framesGiven tells an explicit zero from an option
// that was left out.
TEST(CommandLine, ValuesLandInTheOptions) {
    const AppOptions o = parseArguments(
        {"--seed", "7", "--frames", "0", "--set", "ads=simulated", "--set", "ads=offline", "--settings-dir", "/tmp/x"});
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.engineSettings, (std::map<std::string, std::string>{{"ads", "offline"}}));  // the last one wins
    EXPECT_EQ(o.settingsDirectory, "/tmp/x");
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(o.framesGiven);
    EXPECT_FALSE(o.headless);

    const AppOptions w = parseArguments({"--headless", "--ads", "simulated"});
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_TRUE(w.headless);
    EXPECT_FALSE(w.framesGiven) << "a window run without --frames runs until it is closed";
    // The --ads option ends up in the same map as --set ads=simulated, so later code has one place
    // to look.
    EXPECT_EQ(w.engineSettings, (std::map<std::string, std::string>{{"ads", "simulated"}}));
}

TEST(CommandLine, HelpInEitherSpellingAsksForTheUsage) {
    for (const char* flag : {"--help", "-h"}) {
        // The help flag comes after another option, which shows that it is recognised beyond the
        // first position.
        const AppOptions o = parseArguments({"--frames", "3", flag});
        EXPECT_TRUE(o.ok) << flag;
        EXPECT_TRUE(o.help) << flag;
    }
}

TEST(CommandLine, UsageListsEveryOptionAndEngineSetting) {
    const std::string usage = usageText("hollowmaw");
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(usage.rfind("usage: hollowmaw [--seed N] [--frames N]", 0), 0u) << usage;
    // Walking the table itself means that an option added to appOptions() but absent from the
    // usage text fails here without a new test.
    for (const AppOption& opt : appOptions()) {
        EXPECT_NE(usage.find(opt.name), std::string::npos) << opt.name;
        EXPECT_NE(usage.find(opt.help), std::string::npos) << opt.name;
    }
    EXPECT_NE(usage.find("  -h, --help"), std::string::npos) << usage;
    for (const EngineSettingInfo& s : knownEngineSettings())
        EXPECT_NE(usage.find(std::string(s.name) + "=" + s.values), std::string::npos) << s.name;
}

// Parses arguments that are meant to be valid. EXPECT is used because ASSERT needs a function
// returning void; after a failure the options are still returned and the test goes on.
AppOptions run(std::vector<std::string> args) {
    AppOptions o = parseArguments(args);
    EXPECT_TRUE(o.ok) << o.error;
    return o;
}

// A settings directory that is never written: these runs make no save.
const std::string kUnusedDir = "/nonexistent/hollowmaw-settings";

// Zero must run no frame at all, rather than count as "no limit".
TEST(Application, RunsExactlyTheFramesAskedForAndNoneForZero) {
    for (int frames : {0, 1, 5}) {
        Application app(run({"--seed", "1", "--frames", std::to_string(frames)}), kUnusedDir);
        EXPECT_EQ(app.runHeadless(), 0);
        EXPECT_EQ(app.context().frameCount(), static_cast<uint64_t>(frames));
    }
}

TEST(Application, StopsEarlyWhenQuitIsRequested) {
    Application app(run({"--seed", "1", "--frames", "50"}), kUnusedDir);
    // The request is made before the run begins, yet the expected count is 1: one frame still runs
    // before the loop ends.
    app.context().requestQuit();
    app.runHeadless();
    EXPECT_EQ(app.context().frameCount(), 1u);
    EXPECT_EQ(app.context().log().lines().back().text, "Seed 1") << "the game that quit says why; the run adds nothing";
}

TEST(Application, ARunWhoseFramesRunOutEndsWithALineThatSaysSo) {
    Application plain(run({"--seed", "1", "--frames", "7"}), kUnusedDir);
    plain.runHeadless();
    EXPECT_EQ(plain.context().log().lines().back().text, "Stopped: the frames ran out after 7 frames (0.1 s)");

    Application told(run({"--seed", "1", "--frames", "7"}), kUnusedDir);
    // The callback receives the number of frames run, and the text it returns takes the place of
    // the standard closing line.
    told.runHeadless([](int frames) { return "the walk stopped after " + std::to_string(frames) + " frames"; });
    EXPECT_EQ(told.context().log().lines().back().text, "the walk stopped after 7 frames");

    Application silent(run({"--seed", "1", "--frames", "7"}), kUnusedDir);
    silent.runHeadless([](int) { return std::string(); });
    EXPECT_EQ(silent.context().log().lines().back().text, "Stopped: the frames ran out after 7 frames (0.1 s)")
        << "no text of the caller's: the run's own line";
}

// No frame is run here, so the warning and the seed line must already be logged once the
// Application is constructed. A count of 1 shows that the two known names raise nothing. The
// warning lists the known settings, so adding one changes the expected text.
TEST(Application, WarnsOfAnUnknownEngineSettingOnly) {
    Application app(run({"--seed", "1", "--set", "ads=offline", "--set", "weblinks=record", "--set", "adds=simulated"}), kUnusedDir);
    const Log& log = app.context().log();
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.has(LogLevel::Warning,
                        "Unknown engine setting \"adds\" in --set (known: ads, weblinks); it has no effect"));
    EXPECT_TRUE(log.has(LogLevel::Info, "Seed 1"));
}

}  // namespace

TEST(Application, WarnsWhenTheSettingsCanOnlyLiveInMemory) {
    Application app(run({"--seed", "1"}), "");
    const Log& log = app.context().log();
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.has(LogLevel::Warning,
                        "Settings: no settings directory (neither HOME nor XDG_CONFIG_HOME is set); the settings live "
                        "in memory only for this run"));
    // The same constructor argument as above, but the directory named on the command line takes
    // its place, so there is no warning.
    Application given(run({"--seed", "1", "--settings-dir", "/tmp/elsewhere"}), "");
    EXPECT_EQ(given.context().log().count(LogLevel::Warning), 0);
    EXPECT_EQ(given.context().options().settingsDirectory, "/tmp/elsewhere");
}
