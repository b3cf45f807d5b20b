#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/settings/Settings.h"
#include "tests/support/Fixture.h"

using engine::LogLevel;
using engine::Settings;
using testing_support::Fixture;
using testing_support::FixtureOptions;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "hm-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Built by appending: GCC 12 warns falsely on "literal" + std::string at -O3.
std::string keyOf(char prefix, size_t i) {
    std::string k(1, prefix);
    k.append(std::to_string(i));
    return k;
}

FixtureOptions inDir(const std::string& dir) {
    FixtureOptions o;
    o.settingsDirectory = dir;
    return o;
}

// One earlier run that sets values and saves them.
void savedRun(const std::string& dir, const std::function<void(Settings&)>& set) {
    Fixture f(inDir(dir));
    auto& s = f.ctx().system<Settings>();
    set(s);
    ASSERT_TRUE(s.save()) << f.logText();
}

}  // namespace

TEST(Settings, InMemoryValuesAreTypedAndVisibleAtOnce) {
    Fixture f;
    auto& s = f.ctx().system<Settings>();
    EXPECT_TRUE(s.filePath().empty());
    EXPECT_FALSE(s.has("CameraSensitivity"));
    EXPECT_EQ(s.getFloat("CameraSensitivity", 0.5f), 0.5f);

    s.setFloat("CameraSensitivity", 0.2f);
    s.setInt("Slot", -3);
    s.setString("TargetScene", "Level01");
    EXPECT_EQ(s.getFloat("CameraSensitivity", 0.5f), 0.2f);
    EXPECT_EQ(s.getInt("Slot", 9), -3);
    EXPECT_EQ(s.getString("TargetScene", "Menu"), "Level01");

    // Read as another type than written: absent, though the key exists.
    EXPECT_TRUE(s.has("Slot"));
    EXPECT_EQ(s.getFloat("Slot", 1.5f), 1.5f);
    EXPECT_EQ(s.getString("Slot", "none"), "none");
    EXPECT_EQ(s.getInt("CameraSensitivity", 7), 7);
    EXPECT_EQ(s.getInt("TargetScene", 7), 7);

    // A set may change the type.
    s.setString("Slot", "a,b");
    EXPECT_EQ(s.getInt("Slot", 9), 9);
    EXPECT_EQ(s.getString("Slot"), "a,b");

    EXPECT_TRUE(s.save());
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
}

TEST(Settings, NonFiniteFloatIsRefusedAndTheOldValueStays) {
    Fixture f;
    auto& s = f.ctx().system<Settings>();
    s.setFloat("Volume", 0.75f);
    for (float bad : {NAN, INFINITY, -INFINITY}) s.setFloat("Volume", bad);
    EXPECT_EQ(s.getFloat("Volume"), 0.75f);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3) << f.logText();
    s.setFloat("Fresh", NAN);
    EXPECT_FALSE(s.has("Fresh"));
}

TEST(Settings, MissingFileGivesDefaultsAndOneInfoLine) {
    TempDir dir;
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    EXPECT_EQ(s.filePath(), dir.file("settings.json"));
    EXPECT_EQ(s.getInt("Slot", 4), 4);
    EXPECT_EQ(f.log().count(LogLevel::Info), 1) << f.logText();
    EXPECT_EQ(f.log().lines().size(), 1u) << f.logText();
    s.setInt("Slot", 2);
    // Nothing is written until save().
    EXPECT_FALSE(fs::exists(dir.file("settings.json")));
}

TEST(Settings, OnlySaveWritesAndAFreshRunReadsItBack) {
    TempDir dir;
    {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        s.setString("TargetScene", "Level02");
        s.setInt("Slot", 1);
        ASSERT_TRUE(s.save()) << f.logText();
        s.setInt("Slot", 5);  // never saved
    }
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    EXPECT_EQ(s.getString("TargetScene"), "Level02");
    EXPECT_EQ(s.getInt("Slot"), 1);
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
    EXPECT_FALSE(fs::exists(dir.file("settings.json.tmp")));
}

TEST(Settings, ValuesRoundTripBitForBit) {
    const float floats[] = {0.1f,   1e-7f,   3.4e38f,      -3.4028235e38f, 1.17549435e-38f, 1e-45f,
                            -0.0f,  0.0f,    16777217.0f,  0.2f,           1.0f / 3.0f,     123456.789f};
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    const std::string strings[] = {"", "plain", "quote \" and \\ backslash", "line\nbreak\ttab", "caf\xc3\xa9",
                                   std::string("nul\0inside", 10)};
    TempDir dir;
    {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        for (size_t i = 0; i < std::size(floats); ++i) s.setFloat(keyOf('f', i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) s.setInt(keyOf('i', i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i) s.setString(keyOf('s', i), strings[i]);
        s.setString("key with \"quotes\"", "v");
        ASSERT_TRUE(s.save()) << f.logText();
    }
    const std::string text = readFile(dir.file("settings.json")).value_or("");
    EXPECT_NE(text.find("{\"float\": 0.100000001}"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"float\": 1.00000001e-07}"), std::string::npos) << text;

    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = s.getFloat(keyOf('f', i), 42.0f);
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i] << " read back as " << back;
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s.getInt(keyOf('i', i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(s.getString(keyOf('s', i), "?"), strings[i]);
    EXPECT_EQ(s.getString("key with \"quotes\""), "v");
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
}

TEST(Settings, DamagedFilesGiveDefaultsAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", R"({"CameraSensitivity": {"float": 0.5}, "Slot": {"in)"},
        {"not JSON", "CameraSensitivity=0.5\n"},
        {"binary", std::string("\x00\xff\xfe{", 4)},
        {"array", R"([{"float": 0.5}])"},
        {"bare number", "3"},
        {"untyped value", R"({"CameraSensitivity": 0.5})"},
        {"float tag with text", R"({"CameraSensitivity": {"float": "0.5"}})"},
        {"int tag with fraction", R"({"Slot": {"int": 1.5}})"},
        {"int tag out of range", R"({"Slot": {"int": 4294967296}})"},
        {"string tag with number", R"({"TargetScene": {"string": 4}})"},
        {"unknown tag", R"({"Slot": {"colour": 1}})"},
        {"two tags", R"({"Slot": {"int": 1, "float": 2.0}})"},
        {"NaN text", R"({"CameraSensitivity": {"float": NaN}})"},
        {"Infinity text", R"({"CameraSensitivity": {"float": Infinity}})"},
        {"overflowing exponent", R"({"CameraSensitivity": {"float": 1e999}})"},
        {"huge", R"({"TargetScene": {"string": ")" + std::string(Settings::kMaxFileBytes, 'x') + "\"}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir.file("settings.json"), c.text);
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        EXPECT_EQ(s.getFloat("CameraSensitivity", 0.3f), 0.3f);
        EXPECT_EQ(s.getInt("Slot", 2), 2);
        EXPECT_EQ(s.getString("TargetScene", "Menu"), "Menu");
        EXPECT_FALSE(s.has("Slot"));
        EXPECT_EQ(f.log().count(LogLevel::Warning), 1) << f.logText();
        EXPECT_EQ(f.log().count(LogLevel::Error), 0) << f.logText();
        EXPECT_FALSE(fs::exists(dir.file("settings.json")));
        EXPECT_EQ(readFile(dir.file("settings.json.corrupt-1")), c.text);

        s.setInt("Slot", 8);
        ASSERT_TRUE(s.save()) << f.logText();
        EXPECT_EQ(readFile(dir.file("settings.json.corrupt-1")), c.text);
        Fixture again(inDir(dir.path()));
        EXPECT_EQ(again.ctx().system<Settings>().getInt("Slot"), 8);
    }
}

TEST(Settings, DamagedFileTakesTheFirstFreeAsideName) {
    TempDir dir;
    writeFile(dir.file("settings.json.corrupt-1"), "older");
    writeFile(dir.file("settings.json.corrupt-3"), "oldest");
    writeFile(dir.file("settings.json"), "{oops");
    Fixture f(inDir(dir.path()));
    f.ctx().system<Settings>();
    EXPECT_EQ(readFile(dir.file("settings.json.corrupt-1")), "older");
    EXPECT_EQ(readFile(dir.file("settings.json.corrupt-2")), "{oops");
    EXPECT_EQ(readFile(dir.file("settings.json.corrupt-3")), "oldest");
}

TEST(Settings, FloatOutsideFloatRangeReadsAsAbsent) {
    TempDir dir;
    writeFile(dir.file("settings.json"), R"({"Big": {"float": 1e39}, "Ok": {"float": 2}, "Whole": {"int": -7}})");
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    EXPECT_FALSE(s.has("Big"));
    EXPECT_EQ(s.getFloat("Big", 1.0f), 1.0f);
    EXPECT_EQ(s.getFloat("Ok"), 2.0f);
    EXPECT_EQ(s.getInt("Whole"), -7);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 0) << f.logText();
    EXPECT_TRUE(fs::exists(dir.file("settings.json")));
}

TEST(Settings, SaveThatCannotReplaceTheTargetKeepsValuesAndCleansUp) {
    TempDir dir;
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    s.setFloat("CameraSensitivity", 0.4f);
    // Something that is not a file now sits where the settings belong: the rename over it must fail.
    fs::create_directories(dir.file("settings.json/keep"));
    f.log().clear();
    EXPECT_FALSE(s.save());
    EXPECT_EQ(f.log().count(LogLevel::Error), 1) << f.logText();
    EXPECT_EQ(s.getFloat("CameraSensitivity"), 0.4f);
    EXPECT_TRUE(fs::is_directory(dir.file("settings.json/keep")));
    EXPECT_FALSE(fs::exists(dir.file("settings.json.tmp")));
}

TEST(Settings, SaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    TempDir dir;
    savedRun(dir.path(), [](Settings& s) { s.setFloat("CameraSensitivity", 0.25f); });
    const auto before = readFile(dir.file("settings.json"));
    // A run that died after writing half its temporary file and before renaming it.
    writeFile(dir.file("settings.json.tmp"), R"({"CameraSensitivity": {"flo)");
    {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        EXPECT_EQ(s.getFloat("CameraSensitivity"), 0.25f);
        EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
        EXPECT_EQ(readFile(dir.file("settings.json")), before);
        s.setFloat("CameraSensitivity", 0.5f);
        ASSERT_TRUE(s.save()) << f.logText();
        EXPECT_FALSE(fs::exists(dir.file("settings.json.tmp")));
    }
    Fixture f(inDir(dir.path()));
    EXPECT_EQ(f.ctx().system<Settings>().getFloat("CameraSensitivity"), 0.5f);
}

TEST(Settings, UnwritableDirectoryLogsAnErrorAndKeepsValues) {
    TempDir dir;
    writeFile(dir.file("plainfile"), "x");
    // A directory below a regular file can never be made, even by a privileged user.
    Fixture f(inDir(dir.file("plainfile/hollowmaw")));
    auto& s = f.ctx().system<Settings>();
    s.setInt("Slot", 3);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(f.log().count(LogLevel::Error), 1) << f.logText();
    EXPECT_EQ(s.getInt("Slot"), 3);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(f.log().count(LogLevel::Error), 2);
    EXPECT_EQ(readFile(dir.file("plainfile")), "x");
}

TEST(Settings, ReadOnlyDirectoryKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind a privileged user";
    TempDir dir;
    savedRun(dir.path(), [](Settings& s) { s.setInt("Slot", 1); });
    const auto before = readFile(dir.file("settings.json"));
    ::chmod(dir.path().c_str(), 0555);
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    s.setInt("Slot", 2);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(f.log().count(LogLevel::Error), 1) << f.logText();
    EXPECT_EQ(s.getInt("Slot"), 2);
    EXPECT_EQ(readFile(dir.file("settings.json")), before);
}

TEST(Settings, SaveMakesAMissingDirectory) {
    TempDir dir;
    Fixture f(inDir(dir.file("a/b/hollowmaw")));
    auto& s = f.ctx().system<Settings>();
    s.setString("equipped_skin", "rust");
    ASSERT_TRUE(s.save()) << f.logText();
    Fixture again(inDir(dir.file("a/b/hollowmaw")));
    EXPECT_EQ(again.ctx().system<Settings>().getString("equipped_skin"), "rust");
}

TEST(Settings, DefaultDirectoryFollowsTheEnvironment) {
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* n : {"HOLLOWMAW_SETTINGS_DIR", "XDG_CONFIG_HOME", "HOME"}) {
        const char* v = std::getenv(n);
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
    ::setenv("HOLLOWMAW_SETTINGS_DIR", "/tmp/override", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Settings::defaultDirectory(), "/tmp/override");
    ::unsetenv("HOLLOWMAW_SETTINGS_DIR");
    EXPECT_EQ(Settings::defaultDirectory(), "/xdg/hollowmaw");
    ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    EXPECT_EQ(Settings::defaultDirectory(), "/home/player/.config/hollowmaw");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Settings::defaultDirectory(), "/home/player/.config/hollowmaw");
    ::unsetenv("HOME");
    EXPECT_EQ(Settings::defaultDirectory(), "");
    for (const auto& s : saved) {
        if (s.value)
            ::setenv(s.name.c_str(), s.value->c_str(), 1);
        else
            ::unsetenv(s.name.c_str());
    }
}
