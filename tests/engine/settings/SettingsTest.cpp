/*
 * Checks the typed settings store: values in memory, the JSON file behind them, and what happens
 * when that file is missing, damaged, unreadable or impossible to replace. Tests that touch the
 * disk make a TempDir first and then a Fixture pointed at it, so the directory outlives the
 * context. A second Fixture on the same directory plays the part of a later run and sees only what
 * was saved. Log counts matter as much as values, since they tell a quiet default from a warning
 * or an error.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include <thread>
#include <vector>

#include "engine/settings/Settings.h"
#include "tests/support/Fixture.h"

using engine::LogLevel;
using engine::Settings;
using testing_support::Fixture;
using testing_support::FixtureOptions;
namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own, so files from one test cannot be loaded by another.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string; after the
        // call the pattern holds the real path.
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
    // Copying is off because two objects would both try to clear the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Joins the path only; nothing is created, so it also serves for names that must not exist
    // yet.
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

// Returns nullopt when the file cannot be opened and an empty string when it is empty. The
// damaged-file cases need that difference, as one of them is an empty file. Inserting an empty
// buffer sets the fail bit on s, but s.str() still gives "".
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps bytes such as nul and newline as they are. The stream closes on return, so
// whoever reads next finds the whole text.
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

// The temporary files a save leaves in the directory (none, once it is done).
std::vector<std::string> tempFiles(const TempDir& dir) {
    // rfind with position 0 tests the start of the name. It matches temporary files but neither
    // settings.json itself nor the copies kept aside.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("settings.json.tmp", 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

// Runs body on a thread without the capabilities that let a privileged user ignore file permissions
// (capabilities belong to a thread), so permission cases bind under root too. False when they cannot be dropped.
bool withoutPermissionOverride(const std::function<void()>& body) {
    // Written on the other thread and read after join(), which orders the two, so no lock is
    // needed.
    bool dropped = false;
    std::thread t([&] {
        // Process id 0 means the calling thread. Version 3 splits each 64-bit capability set over
        // two 32-bit entries, hence the array below.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        // Entry cap / 32, bit cap % 32: the two capabilities are numbers 1 and 2, so both sit in
        // entry 0. Clearing starts from the sets just read, which keeps the other capabilities.
        // For an ordinary user the bits are already clear and setting them again still works, so
        // the body runs there too.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
        if (::syscall(SYS_capset, &header, data) != 0) return;
        dropped = true;
        body();
    });
    t.join();
    return dropped;
}

FixtureOptions inDir(const std::string& dir) {
    FixtureOptions o;
    o.settingsDirectory = dir;
    return o;
}

// One earlier run that sets values and saves them.
void savedRun(const std::string& dir, const std::function<void(Settings&)>& set) {
    // The fixture ends with this function, so the caller's next fixture has just the file to go
    // by.
    Fixture f(inDir(dir));
    auto& s = f.ctx().system<Settings>();
    set(s);
    // ASSERT_TRUE returns from this helper alone. A caller carries on after a failed save, though
    // the test is marked as failed.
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
    // There is no conversion between types, not even from int to float: -3 is stored, and the
    // caller's 1.5 comes back.
    EXPECT_EQ(s.getFloat("Slot", 1.5f), 1.5f);
    EXPECT_EQ(s.getString("Slot", "none"), "none");
    EXPECT_EQ(s.getInt("CameraSensitivity", 7), 7);
    EXPECT_EQ(s.getInt("TargetScene", 7), 7);

    // A set may change the type.
    s.setString("Slot", "a,b");
    EXPECT_EQ(s.getInt("Slot", 9), 9);
    EXPECT_EQ(s.getString("Slot"), "a,b");

    // Without a file path there is nothing to write, yet save() reports success and logs nothing,
    // so callers need no special case for memory-only settings.
    EXPECT_TRUE(s.save());
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
}

TEST(Settings, NonFiniteFloatIsRefusedAndTheOldValueStays) {
    Fixture f;
    auto& s = f.ctx().system<Settings>();
    s.setFloat("Volume", 0.75f);
    // JSON has no way to write these three values. Each is refused with its own warning, and 0.75
    // stays.
    for (float bad : {NAN, INFINITY, -INFINITY}) s.setFloat("Volume", bad);
    EXPECT_EQ(s.getFloat("Volume"), 0.75f);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3) << f.logText();
    // A refused value does not create its key either.
    s.setFloat("Fresh", NAN);
    EXPECT_FALSE(s.has("Fresh"));
}

TEST(Settings, MissingFileGivesDefaultsAndOneInfoLine) {
    TempDir dir;
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    EXPECT_EQ(s.filePath(), dir.file("settings.json"));
    EXPECT_EQ(s.getInt("Slot", 4), 4);
    // A missing file is an ordinary first run: one info line, and the check on the total shows
    // there is no warning beside it.
    EXPECT_EQ(f.log().count(LogLevel::Info), 1) << f.logText();
    EXPECT_EQ(f.log().lines().size(), 1u) << f.logText();
    s.setInt("Slot", 2);
    // Nothing is written until save().
    EXPECT_FALSE(fs::exists(dir.file("settings.json")));
}

TEST(Settings, OnlySaveWritesAndAFreshRunReadsItBack) {
    TempDir dir;
    {
        // The block ends the first run before the second begins, so the 5 that was set after
        // save() is lost with its context.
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
    EXPECT_TRUE(tempFiles(dir).empty());
}

TEST(Settings, ValuesRoundTripBitForBit) {
    // The hard spots of the float range: both sides of zero, the largest magnitude, the smallest
    // normal value (1.17549435e-38) and the smallest value of all (1e-45). 16777217 is 2^24 + 1,
    // which a float cannot hold, so the array already contains 16777216 and that is what must come
    // back.
    const float floats[] = {0.1f,   1e-7f,   3.4e38f,      -3.4028235e38f, 1.17549435e-38f, 1e-45f,
                            -0.0f,  0.0f,    16777217.0f,  0.2f,           1.0f / 3.0f,     123456.789f};
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    // Quotes, backslashes and control characters need escaping in JSON. The last string passes its
    // length, 3 + 1 + 6 = 10, because a plain literal would end at the nul.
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
    // Nine significant digits are enough to bring back any float exactly, so 0.1f is written as
    // 0.100000001. Fewer digits could read back as a neighbouring value.
    EXPECT_NE(text.find("{\"float\": 0.100000001}"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"float\": 1.00000001e-07}"), std::string::npos) << text;

    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = s.getFloat(keyOf('f', i), 42.0f);
        // Compares bytes because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i] << " read back as " << back;
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s.getInt(keyOf('i', i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(s.getString(keyOf('s', i), "?"), strings[i]);
    EXPECT_EQ(s.getString("key with \"quotes\""), "v");
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
}

// A damaged file is rejected as a whole: it is renamed, one warning is logged and every lookup
// gives its default. No single entry is rescued.
TEST(Settings, DamagedFilesGiveDefaultsAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The truncated case starts with an intact 0.5, which must still be dropped. The huge case is
    // valid JSON and fails on size alone, since its string already fills the limit before the
    // surrounding text is added.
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
        {"string tag with number", R"({"TargetScene": {"string": 4}})"},
        {"unknown tag", R"({"Slot": {"colour": 1}})"},
        {"two tags", R"({"Slot": {"int": 1, "float": 2.0}})"},
        {"NaN text", R"({"CameraSensitivity": {"float": NaN}})"},
        {"Infinity text", R"({"CameraSensitivity": {"float": Infinity}})"},
        // Malformed numbers stay malformed, whatever their size.
        {"leading zero", R"({"CameraSensitivity": {"float": 01e999}})"},
        {"two points", R"({"CameraSensitivity": {"float": 1e999.5}})"},
        {"bare exponent", R"({"CameraSensitivity": {"float": 1e}})"},
        {"huge", R"({"TargetScene": {"string": ")" + std::string(Settings::kMaxFileBytes, 'x') + "\"}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir.file("settings.json"), c.text);
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        // The fallbacks 0.3, 2 and "Menu" appear in none of the files, so a value that slipped
        // through from the file would show.
        EXPECT_EQ(s.getFloat("CameraSensitivity", 0.3f), 0.3f);
        EXPECT_EQ(s.getInt("Slot", 2), 2);
        EXPECT_EQ(s.getString("TargetScene", "Menu"), "Menu");
        EXPECT_FALSE(s.has("Slot"));
        EXPECT_EQ(f.log().count(LogLevel::Warning), 1) << f.logText();
        EXPECT_EQ(f.log().count(LogLevel::Error), 0) << f.logText();
        EXPECT_FALSE(fs::exists(dir.file("settings.json")));
        EXPECT_EQ(readFile(dir.file("settings.json.corrupt-1")), c.text);

        // The damaged file has been moved away, so saving works again, and the copy kept aside
        // must not change with it.
        s.setInt("Slot", 8);
        ASSERT_TRUE(s.save()) << f.logText();
        EXPECT_EQ(readFile(dir.file("settings.json.corrupt-1")), c.text);
        Fixture again(inDir(dir.path()));
        EXPECT_EQ(again.ctx().system<Settings>().getInt("Slot"), 8);
    }
}

// The search counts up from 1 and stops at the first gap: 1 is taken, 2 is free, so 2 is used
// although 3 exists. No earlier copy is overwritten.
TEST(Settings, DamagedFileTakesTheFirstFreeAsideName) {
    TempDir dir;
    writeFile(dir.file("settings.json.corrupt-1"), "older");
    writeFile(dir.file("settings.json.corrupt-3"), "oldest");
    writeFile(dir.file("settings.json"), "{oops");
    Fixture f(inDir(dir.path()));
    // Fetching the system is enough to have the file loaded and moved; no value needs to be read.
    f.ctx().system<Settings>();
    EXPECT_EQ(readFile(dir.file("settings.json.corrupt-1")), "older");
    EXPECT_EQ(readFile(dir.file("settings.json.corrupt-2")), "{oops");
    EXPECT_EQ(readFile(dir.file("settings.json.corrupt-3")), "oldest");
}

// Unlike damage, a well-formed number that does not fit costs just its own key: the file stays in
// place and nothing is logged.
TEST(Settings, OneValueOutOfRangeReadsAsAbsentAndTheOthersLoad) {
    // A 1 followed by 400 zeros: 10^400 written out in full, so it overflows a double without any
    // exponent to give it away.
    std::string hugeDigits(401, '0');
    hugeDigits[0] = '1';
    // The small-looking 0.0000001e400 is still 1e393, above the double limit of about 1.8e308.
    // Among the ints, 4294967296 is 2^32 and would become 0 if simply cut to 32 bits, and
    // -2147483649 is one below INT_MIN.
    const std::string cases[] = {
        // Floats beyond the float range, and beyond the double range that the parser itself refuses.
        R"({"float": 1e39})", R"({"float": 1e400})", R"({"float": -1e400})", R"({"float": 1.5E+999})",
        R"({"float": 0.0000001e400})", R"({"float": 1e99999999999999999999})",
        std::string("{\"float\": ") + hugeDigits + "}",
        // Ints beyond 32 bits, beyond 64 bits, and beyond the double range.
        R"({"int": 4294967296})", R"({"int": -2147483649})", R"({"int": 99999999999999999999})",
        std::string("{\"int\": -") + hugeDigits + "}", R"({"int": 1e400})",
    };
    for (const std::string& big : cases) {
        SCOPED_TRACE(big);
        TempDir dir;
        // The neighbours come after the oversized value, so they load only if reading goes on past
        // it. "1e999" inside a string is text and must come back unchanged.
        const std::string text = std::string(R"({"Big": )") + big +
                                 R"(, "Ok": {"float": 2}, "Tiny": {"float": 1e-400}, "Whole": {"int": -7}, "Text": {"string": "1e999"}})";
        writeFile(dir.file("settings.json"), text);
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        EXPECT_FALSE(s.has("Big"));
        EXPECT_EQ(s.getFloat("Big", 1.0f), 1.0f);
        EXPECT_EQ(s.getInt("Big", 3), 3);
        EXPECT_EQ(s.getFloat("Ok"), 2.0f);
        EXPECT_EQ(s.getFloat("Tiny", 5.0f), 0.0f);  // below the smallest double: zero, not out of range
        EXPECT_EQ(s.getInt("Whole"), -7);
        EXPECT_EQ(s.getString("Text"), "1e999");
        EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
        EXPECT_EQ(readFile(dir.file("settings.json")), text);
    }
}

TEST(Settings, SaveThatCannotReplaceTheTargetKeepsValuesAndCleansUp) {
    TempDir dir;
    Fixture f(inDir(dir.path()));
    // Settings are fetched before the directory appears, so the load sees no file at all and just
    // the save runs into the obstacle.
    auto& s = f.ctx().system<Settings>();
    s.setFloat("CameraSensitivity", 0.4f);
    // Something that is not a file now sits where the settings belong: the rename over it must fail.
    fs::create_directories(dir.file("settings.json/keep"));
    f.log().clear();
    // A file cannot be renamed over a directory. The save must report this, remove its own
    // temporary file and leave the values in memory for a later try.
    EXPECT_FALSE(s.save());
    EXPECT_EQ(f.log().count(LogLevel::Error), 1) << f.logText();
    EXPECT_EQ(s.getFloat("CameraSensitivity"), 0.4f);
    EXPECT_TRUE(fs::is_directory(dir.file("settings.json/keep")));
    EXPECT_TRUE(tempFiles(dir).empty());
}

TEST(Settings, SaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    TempDir dir;
    savedRun(dir.path(), [](Settings& s) { s.setFloat("CameraSensitivity", 0.25f); });
    const auto before = readFile(dir.file("settings.json"));
    // A run that died after writing half its temporary file and before renaming it.
    const std::string stale = R"({"CameraSensitivity": {"flo)";
    writeFile(dir.file("settings.json.tmp-dead01"), stale);
    {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        EXPECT_EQ(s.getFloat("CameraSensitivity"), 0.25f);
        EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
        // Loading took the finished file, ignored the half-written one and wrote nothing itself.
        EXPECT_EQ(readFile(dir.file("settings.json")), before);
        s.setFloat("CameraSensitivity", 0.5f);
        ASSERT_TRUE(s.save()) << f.logText();
        // Another copy's temporary file is never touched; this save leaves none of its own.
        EXPECT_EQ(tempFiles(dir), std::vector<std::string>{"settings.json.tmp-dead01"});
        EXPECT_EQ(readFile(dir.file("settings.json.tmp-dead01")), stale);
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
    // Making the directory fails because its parent is a regular file, which has nothing to do
    // with permissions, so no capability needs dropping here.
    EXPECT_FALSE(s.save());
    EXPECT_EQ(f.log().count(LogLevel::Error), 1) << f.logText();
    EXPECT_EQ(s.getInt("Slot"), 3);
    EXPECT_FALSE(s.save());
    // The second failure logs again: errors are reported per save, not once per run.
    EXPECT_EQ(f.log().count(LogLevel::Error), 2);
    EXPECT_EQ(readFile(dir.file("plainfile")), "x");
}

TEST(Settings, ReadOnlyDirectoryKeepsTheOldFile) {
    TempDir dir;
    savedRun(dir.path(), [](Settings& s) { s.setInt("Slot", 1); });
    const auto before = readFile(dir.file("settings.json"));
    ::chmod(dir.path().c_str(), 0555);
    // Mode 0555 still lets files be read but no entry be created or renamed, so the load succeeds
    // and the save fails. Under root the save would go through, hence the thread without the
    // override.
    const bool ran = withoutPermissionOverride([&] {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        EXPECT_EQ(s.getInt("Slot"), 1);
        s.setInt("Slot", 2);
        EXPECT_FALSE(s.save());
        EXPECT_EQ(f.log().count(LogLevel::Error), 1) << f.logText();
        EXPECT_EQ(s.getInt("Slot"), 2);
    });
    // If the capabilities could not be dropped, the body has not run and there is nothing to
    // judge, so the test is skipped, not passed.
    if (!ran) GTEST_SKIP() << "this thread cannot give up its permission override";
    EXPECT_EQ(readFile(dir.file("settings.json")), before);
}

// A file that cannot be read may still hold good values, so it is treated differently from a
// damaged one: it is not moved aside and not replaced.
TEST(Settings, UnreadableFileIsKeptAndSavesAreRefused) {
    TempDir dir;
    savedRun(dir.path(), [](Settings& s) { s.setInt("Slot", 1); });
    const std::string path = dir.file("settings.json");
    const auto before = readFile(path);
    ::chmod(path.c_str(), 0);
    const bool ran = withoutPermissionOverride([&] {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        EXPECT_FALSE(s.has("Slot"));
        EXPECT_TRUE(f.hasLog(LogLevel::Warning, std::string("Settings: cannot read ") + path +
                                                    " (Permission denied); using defaults, keeping the file as it is "
                                                    "and refusing to save over it"))
            << f.logText();
        // The directory is still writable here, and replacing a file by rename needs no rights on
        // the file itself. Without the refusal this save would succeed and wipe out the stored
        // Slot.
        s.setInt("Slot", 2);
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(f.hasLog(LogLevel::Error, std::string("Settings: could not save ") + path +
                                                  ": the file there could not be read (Permission denied), so it is "
                                                  "kept as it is"))
            << f.logText();
        EXPECT_EQ(s.getInt("Slot"), 2);
    });
    if (!ran) GTEST_SKIP() << "this thread cannot give up its permission override";
    ::chmod(path.c_str(), 0644);
    // The file needs its mode back before this line, or readFile would give nullopt for a user
    // without the override.
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    EXPECT_TRUE(tempFiles(dir).empty());
}

// A save must not produce a file that the next load would reject for its size, so the limit is
// tested from both sides: exactly full, then one byte over.
TEST(Settings, SaveTheLoadCouldNotReadIsRefusedAndTheOldFileStays) {
    TempDir dir;
    // The size of a file holding one empty string, to reach the load limit exactly.
    savedRun(dir.path(), [](Settings& s) { s.setString("Big", ""); });
    // Everything in the file except the text of the value. Each 'x' needs no escaping and adds one
    // byte, so a value of kMaxFileBytes - overhead fills the file to the limit.
    const size_t overhead = static_cast<size_t>(fs::file_size(dir.file("settings.json")));
    {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        s.setString("Big", std::string(Settings::kMaxFileBytes - overhead, 'x'));
        ASSERT_TRUE(s.save()) << f.logText();
        EXPECT_EQ(fs::file_size(dir.file("settings.json")), Settings::kMaxFileBytes);
    }
    const auto before = readFile(dir.file("settings.json"));
    {
        Fixture f(inDir(dir.path()));
        auto& s = f.ctx().system<Settings>();
        // A file of exactly the limit still loads in full; the limit itself is allowed.
        EXPECT_EQ(s.getString("Big").size(), Settings::kMaxFileBytes - overhead);
        EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
        // One more character gives 1048576 + 1 = 1048577 bytes, the figure in the message. The
        // refusal leaves the earlier full-size file untouched.
        s.setString("Big", std::string(Settings::kMaxFileBytes - overhead + 1, 'x'));
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(f.hasLog(LogLevel::Error, std::string("Settings: could not save ") + dir.file("settings.json") +
                                                  ": the settings take 1048577 bytes, more than the 1 MiB a load reads"))
            << f.logText();
    }
    EXPECT_EQ(readFile(dir.file("settings.json")), before);
    EXPECT_TRUE(tempFiles(dir).empty());
}

TEST(Settings, TwoCopiesSavingAtOnceNeverMixAFile) {
    TempDir dir;
    constexpr int kKeys = 400;
    constexpr int kSaves = 40;
    // Both copies write the same keys with values of the same length, so a mixed file would still parse.
    auto copy = [&](int id, bool& allSaved) {
        // Each thread builds its own Context, so the two share the directory and nothing in
        // memory.
        engine::ContextOptions o;
        o.settingsDirectory = dir.path();
        engine::Context ctx(o);
        auto& s = ctx.system<Settings>();
        allSaved = true;
        for (int n = 0; n < kSaves; ++n) {
            // Values run from 1000 to 1009 for the first copy and 2000 to 2009 for the second,
            // always four digits. The leading digit tells which copy wrote a value, the last digit
            // which save.
            for (int k = 0; k < kKeys; ++k) s.setInt(keyOf('k', static_cast<size_t>(k)), id * 1000 + n % 10);
            // save() stands first because && stops at a false left side; the other way round, one
            // failure would end all later saves.
            allSaved = s.save() && allSaved;
        }
    };
    bool saved1 = false, saved2 = false;
    // std::thread copies its arguments, so std::ref is needed for the result to reach saved1.
    std::thread a(copy, 1, std::ref(saved1));
    std::thread b(copy, 2, std::ref(saved2));
    a.join();
    b.join();
    EXPECT_TRUE(saved1);
    EXPECT_TRUE(saved2);
    Fixture f(inDir(dir.path()));
    auto& s = f.ctx().system<Settings>();
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
    const int first = s.getInt("k0", -1);
    // The file left at the end comes from the last save of one of the copies: n = 39, and 39 % 10
    // = 9. Either copy may come last.
    EXPECT_TRUE(first == 1009 || first == 2009) << first;
    // All 400 keys must agree with the first; a single different value would mean that parts of
    // two saves were mixed.
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(s.getInt(keyOf('k', static_cast<size_t>(k)), -1), first) << k;
    EXPECT_TRUE(tempFiles(dir).empty());
}

// Text is checked when it is set, as value and as key, so a bad string is turned away long before
// a save.
TEST(Settings, TextThatIsNotUtf8IsRefusedWhenSet) {
    const std::string bad[] = {
        "\xff",          "caf\xc3",          // a stray byte; a sequence cut short
        "\xc0\xaf",      "\xe0\x80\xaf",     // overlong forms
        "\xed\xa0\x80",  "\xf4\x90\x80\x80", // a surrogate; beyond U+10FFFF
        "a\x80" "b",        "\xe2\x82",          // a lone continuation byte; a three-byte sequence cut short
    };
    Fixture f;
    auto& s = f.ctx().system<Settings>();
    for (const std::string& text : bad) {
        SCOPED_TRACE(::testing::PrintToString(text));
        // Clearing inside the loop makes the count of 3 below apply to one bad string: one warning
        // from each of the three setters that got it as a key.
        f.log().clear();
        s.setString("Name", "old");
        s.setString("Name", text);
        EXPECT_EQ(s.getString("Name"), "old");
        EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Settings: refused a string for \"Name\" that is not valid UTF-8"))
            << f.logText();
        s.setInt(text, 1);
        s.setFloat(text, 1);
        s.setString(text, "v");
        EXPECT_FALSE(s.has(text));
        EXPECT_EQ(f.log().count(LogLevel::Warning, "Settings: refused a key that is not valid UTF-8"), 3);
    }
    f.log().clear();
    // The accepted side of the same limits: sequences of two, three and four bytes, the last code
    // point U+10FFFF, and the highest single byte, 0x7f. Each serves as key and value at once.
    for (const std::string good : {"caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e", "\xf4\x8f\xbf\xbf", "\x7f"}) {
        s.setString(good, good);
        EXPECT_EQ(s.getString(good), good);
    }
    EXPECT_EQ(f.log().lines().size(), 0u) << f.logText();
}

TEST(Settings, SaveMakesAMissingDirectory) {
    TempDir dir;
    // None of the three levels exists. The load takes that as a missing file, and the save creates
    // them all.
    Fixture f(inDir(dir.file("a/b/hollowmaw")));
    auto& s = f.ctx().system<Settings>();
    s.setString("equipped_skin", "rust");
    ASSERT_TRUE(s.save()) << f.logText();
    Fixture again(inDir(dir.file("a/b/hollowmaw")));
    EXPECT_EQ(again.ctx().system<Settings>().getString("equipped_skin"), "rust");
}

// The lookup goes from the override to XDG_CONFIG_HOME to HOME, and the test takes the sources
// away one by one to reach each fallback.
TEST(Settings, DefaultDirectoryFollowsTheEnvironment) {
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    // The environment belongs to the whole process, so the old values are noted here and put back
    // at the end for the tests that follow. An optional keeps "not set" apart from "set but
    // empty".
    std::vector<Saved> saved;
    for (const char* n : {"HOLLOWMAW_SETTINGS_DIR", "XDG_CONFIG_HOME", "HOME"}) {
        const char* v = std::getenv(n);
        // The value is copied because the pointer from getenv may no longer be good after a setenv
        // or unsetenv.
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
    ::setenv("HOLLOWMAW_SETTINGS_DIR", "/tmp/override", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    ::setenv("HOME", "/home/player", 1);
    // The override is used exactly as given, without a hollowmaw folder added, and beats the two
    // other variables.
    EXPECT_EQ(Settings::defaultDirectory(), "/tmp/override");
    ::unsetenv("HOLLOWMAW_SETTINGS_DIR");
    EXPECT_EQ(Settings::defaultDirectory(), "/xdg/hollowmaw");
    ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    // A relative XDG_CONFIG_HOME is ignored, just as if it were not set, so the path does not
    // depend on the working directory.
    EXPECT_EQ(Settings::defaultDirectory(), "/home/player/.config/hollowmaw");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Settings::defaultDirectory(), "/home/player/.config/hollowmaw");
    ::unsetenv("HOME");
    // With no source left the result is an empty string, not a guess at some directory.
    EXPECT_EQ(Settings::defaultDirectory(), "");
    // The checks above use EXPECT, which does not leave the function, so the old values are put
    // back even after a mismatch.
    for (const auto& s : saved) {
        if (s.value)
            ::setenv(s.name.c_str(), s.value->c_str(), 1);
        else
            ::unsetenv(s.name.c_str());
    }
}
