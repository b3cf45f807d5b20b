/*
 * Tests which addresses openUrl accepts and what happens to them afterwards. An accepted address
 * is recorded by the WebLinks system in its default headless mode, while a refused one leaves a
 * warning and no record. With the "weblinks" setting at "launch", the system starts an xdg-open
 * found through PATH as a child process and collects it in a later frame. The launch tests
 * therefore replace PATH before opening an address, and keep stepping the fixture until no child
 * is left.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/app/WebLinks.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::FixtureOptions;

namespace {

struct UrlCase {
    const char* text;
    bool accepted;
};

class UrlRule : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlRule, AcceptsOnlyPlainHttpAndHttpsAddresses) {
    // A fresh fixture for each case starts with nothing opened and no refusals logged, so the
    // checks below can demand exact counts.
    Fixture f;
    const UrlCase& c = GetParam();
    EXPECT_EQ(openUrl(f.ctx(), c.text), c.accepted) << c.text << "\n" << f.logText();
    const auto& opened = f.ctx().system<WebLinks>().opened();
    if (c.accepted) {
        // Fatal on purpose: with an empty list, the index on the next line would read out of
        // bounds.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.text);
        EXPECT_EQ(f.log().count(LogLevel::Info, std::string("Opening URL ") + c.text), 1);
        EXPECT_EQ(f.log().count(LogLevel::Warning), 0);
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(f.log().count(LogLevel::Warning), 1) << f.logText();
    }
}

// The rules differ between host and path: "@" and brackets pass in a path, but "user@" before the
// host is refused and brackets around a host must be closed. The scheme is matched without regard
// to case. The ";rm -rf ~" row is refused for its spaces, since other rows accept both the
// semicolon and the tilde.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlRule,
    ::testing::Values(UrlCase{"http://example.com", true}, UrlCase{"https://example.com/privacy-policy", true},
                      UrlCase{"https://www.example.org:8443/trailer?v=abc#t=10", true},
                      UrlCase{"HTTPS://EXAMPLE.COM/", true}, UrlCase{"http://127.0.0.1/x", true},
                      UrlCase{"http://[::1]:8080/", true}, UrlCase{"https://example.com/a%20b", true},
                      // Sub-delimiters stand in addresses: query parameters, page names with parentheses.
                      UrlCase{"https://video.example.com/watch?v=a1B2&t=30s", true},
                      UrlCase{"https://en.example.org/wiki/Hollow_(film)", true},
                      UrlCase{"https://example.com/a!b*c'd;e$f+g,h=i", true},
                      UrlCase{"https://example.com/$(id)", true}, UrlCase{"https://example.com/p@ge:[1]~_-.", true},
                      // Other schemes.
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"ftp://example.com", false}, UrlCase{"mailto:someone@example.com", false},
                      UrlCase{"example.com", false}, UrlCase{"http:example.com", false},
                      // No host or a malformed one.
                      UrlCase{"http://", false}, UrlCase{"https:///path", false}, UrlCase{"http://:80/", false},
                      UrlCase{"http://?q=1", false}, UrlCase{"http://user@example.com/", false},
                      UrlCase{"http://exa_mple.com/", false}, UrlCase{"http://example.com:port/", false},
                      UrlCase{"http://[::1/", false}, UrlCase{"", false},
                      // Characters that cannot stand in an address.
                      UrlCase{"https://example.com/;rm -rf ~", false}, UrlCase{"https://example.com/`id`", false},
                      UrlCase{"https://example.com/a|b", false}, UrlCase{"https://example.com/\"", false},
                      UrlCase{"https://example.com/<x>", false}, UrlCase{"https://example.com/a\\b", false},
                      UrlCase{"https://example.com/a^b", false}, UrlCase{"https://example.com/{x}", false},
                      // Whitespace, control characters, non-ASCII.
                      UrlCase{"https://example.com/a b", false}, UrlCase{" https://example.com", false},
                      UrlCase{"https://example.com/\t", false}, UrlCase{"https://example.com/\n--flag", false},
                      UrlCase{"https://example.com/\x7f", false}, UrlCase{"https://ex\xc3\xa4mple.com/", false}));

TEST(WebLinks, RefusalNamesTheReasonWithoutRawControlCharacters) {
    Fixture f;
    // The line break is logged as "?", so text inside an address cannot begin a log line of its
    // own.
    EXPECT_FALSE(openUrl(f.ctx(), "https://example.com/\nInjected line"));
    EXPECT_TRUE(f.hasLog(LogLevel::Warning,
                         "Refused to open \"https://example.com/?Injected line\": whitespace or control character"))
        << f.logText();
    EXPECT_FALSE(openUrl(f.ctx(), std::string(3000, 'a')));
    // urlRefusal gives the bare reason and needs no context, so the rule can be asked without
    // opening anything.
    EXPECT_EQ(urlRefusal("file:///x"), "only http and https addresses open");
}

TEST(WebLinks, HeadlessByDefaultRecordsWithoutLaunching) {
    Fixture f;
    WebLinks& links = f.ctx().system<WebLinks>();
    EXPECT_FALSE(links.launching());
    EXPECT_TRUE(openUrl(f.ctx(), "https://example.com/one"));
    EXPECT_TRUE(openUrl(f.ctx(), "https://example.com/two"));
    EXPECT_EQ(links.opened(), (std::vector<std::string>{"https://example.com/one", "https://example.com/two"}));
    EXPECT_EQ(links.runningChildren(), 0u);
}

// Replaces PATH for one test so the launcher finds (or misses) a stand-in xdg-open.
class PathOverride {
public:
    explicit PathOverride(const std::string& path) {
        // Copied into a string at once, because the pointer from getenv may stop being valid when
        // setenv changes the variable.
        if (const char* old = std::getenv("PATH")) old_ = old;
        setenv("PATH", path.c_str(), 1);
    }
    // Runs even when a failed ASSERT leaves the test early, so the replaced PATH does not carry
    // over into the next test.
    ~PathOverride() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// Options that switch from recording to really starting a child process; without this setting the
// fixture only records.
FixtureOptions launching() {
    FixtureOptions o;
    o.engineSettings["weblinks"] = "launch";
    return o;
}

TEST(WebLinksLaunch, StartsXdgOpenWithTheAddressAsOneArgumentAndReapsIt) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("weblinks-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "argv.txt";
    {
        // The enclosing block closes the stream, so the whole script is on disk before it is made
        // executable and started.
        std::ofstream script(dir / "xdg-open");
        // Writes its argument count and first argument, so a test sees exactly what it was given.
        script << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // The test directory comes first, so its xdg-open is found ahead of an installed one; the
    // system directories stay because the script itself calls mv.
    PathOverride path(dir.string() + ":/usr/bin:/bin");

    Fixture f(launching());
    WebLinks& links = f.ctx().system<WebLinks>();
    ASSERT_TRUE(links.launching());
    // Characters a shell would act on reach the child untouched.
    const std::string url = "https://example.com/watch?v=a1&list=x(2)!$HOME;'q'#t=5";
    ASSERT_TRUE(openUrl(f.ctx(), url)) << f.logText();
    EXPECT_EQ(links.runningChildren(), 1u);

    // The child runs on its own; give it a bounded time to finish.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up after 500 naps of 10 ms, about five seconds, so a child that never
    // writes fails the test here instead of hanging it.
    ASSERT_TRUE(std::filesystem::exists(out));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The leading 1 is the script's argument count: the address was not split at its special
    // characters, and $HOME arrived unexpanded.
    EXPECT_EQ(text.str(), "1\n" + url);

    // Reaped without blocking by phase 12 once it has exited.
    for (int i = 0; i < 500 && links.runningChildren() > 0; ++i) {
        // The child count falls during a frame, so sleeping alone would never bring it to 0; the
        // sleep only gives the child time to exit.
        f.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(links.runningChildren(), 0u);
    std::filesystem::remove_all(dir);
}

TEST(WebLinksLaunch, MissingXdgOpenLogsAWarning) {
    PathOverride path("/nonexistent-directory-for-weblinks");
    Fixture f(launching());
    // True means that the address was accepted, not that a program started; the failed launch
    // shows only in the warning.
    EXPECT_TRUE(openUrl(f.ctx(), "https://example.com/"));
    EXPECT_EQ(f.log().count(LogLevel::Warning), 1) << f.logText();
    EXPECT_EQ(f.ctx().system<WebLinks>().runningChildren(), 0u);
}

}  // namespace
