#include "engine/settings/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string jsonString(const std::string& s) {
    // Replacing bad UTF-8 instead of throwing keeps a save of odd bytes from failing outright.
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Nine significant digits read back to the same float; a fraction or exponent is always shown so that the
// value parses as a float again ("-0.0" keeps its sign).
std::string floatText(float v) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

struct Decoded {
    std::optional<std::variant<int, float, std::string>> value;
    /// Empty when the member has the right shape.
    std::string problem;
};

Decoded decode(const std::string& key, const Json& entry) {
    if (!entry.is_object() || entry.size() != 1)
        return {std::nullopt, "\"" + key + "\" is not an object with one typed value"};
    const auto member = entry.begin();
    const std::string& type = member.key();
    const Json& v = member.value();
    if (type == "string") {
        if (!v.is_string()) return {std::nullopt, "\"" + key + "\" holds a string tag without a string"};
        return {v.get<std::string>(), {}};
    }
    if (type == "int") {
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT_MAX)) return {static_cast<int>(u), {}};
        } else if (v.is_number_integer()) {
            const auto i = v.get<int64_t>();
            if (i >= INT_MIN && i <= INT_MAX) return {static_cast<int>(i), {}};
        }
        return {std::nullopt, "\"" + key + "\" holds an int tag without a 32-bit whole number"};
    }
    if (type == "float") {
        if (!v.is_number()) return {std::nullopt, "\"" + key + "\" holds a float tag without a number"};
        const float f = static_cast<float>(v.get<double>());
        // Out of float range: well formed, but reads as absent.
        if (!std::isfinite(f)) return {std::nullopt, {}};
        return {f, {}};
    }
    return {std::nullopt, "\"" + key + "\" has the unknown type \"" + type + "\""};
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Settings::Settings(Context& ctx) : System(ctx), directory_(ctx.options().settingsDirectory) {
    if (directory_.empty()) return;
    path_ = (fs::path(directory_) / "settings.json").string();
    load();
}

std::string Settings::defaultDirectory() {
    const auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (std::string dir = env("HOLLOWMAW_SETTINGS_DIR"); !dir.empty()) return dir;
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (std::string xdg = env("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/') return (fs::path(xdg) / "hollowmaw").string();
    if (std::string home = env("HOME"); !home.empty()) return (fs::path(home) / ".config" / "hollowmaw").string();
    return "";
}

void Settings::load() {
    Log& log = context().log();
    std::string problem;
    std::map<std::string, Value, std::less<>> loaded;

    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            log.info("Settings: no file at " + path_ + " yet; using defaults");
            return;
        }
        problem = "cannot be read: " + errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        problem = "is larger than 1 MiB";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::string text(kMaxFileBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        if (in.bad() || !in.is_open()) {
            problem = "cannot be read";
        } else if (text.size() > kMaxFileBytes) {
            problem = "is larger than 1 MiB";
        } else {
            try {
                const Json doc = Json::parse(text, nullptr, false);
                if (doc.is_discarded()) {
                    problem = text.empty() ? "is empty" : "is not valid JSON";
                } else if (!doc.is_object()) {
                    problem = "does not hold a JSON object";
                } else {
                    for (const auto& [key, entry] : doc.items()) {
                        Decoded d = decode(key, entry);
                        if (!d.problem.empty()) {
                            problem = d.problem;
                            break;
                        }
                        if (d.value) loaded[key] = std::move(*d.value);
                    }
                }
            } catch (const std::exception& e) {
                problem = std::string("could not be decoded: ") + e.what();
            }
        }
    }

    if (problem.empty()) {
        values_ = std::move(loaded);
        return;
    }
    const std::string damaged = "Settings: " + path_ + " " + problem;
    if (auto aside = moveAside()) {
        log.warning(damaged + "; kept it as " + *aside + " and using defaults");
    } else {
        asidePending_ = true;
        log.warning(damaged + " and could not be moved aside (" + errnoText(errno) +
                    "); using defaults and refusing to save over it");
    }
}

std::optional<std::string> Settings::moveAside() {
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(path_.c_str(), aside.c_str()) != 0) return std::nullopt;
        asidePending_ = false;
        return aside;
    }
    errno = EEXIST;
    return std::nullopt;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

float Settings::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

bool Settings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void Settings::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        context().log().warning("Settings: refused a non-finite float for \"" + std::string(key) + "\"");
        return;
    }
    values_.insert_or_assign(std::string(key), value);
}

void Settings::setInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }

std::string Settings::serialise() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += jsonString(key);
        if (const auto* f = std::get_if<float>(&value)) {
            out += ": {\"float\": " + floatText(*f) + "}";
        } else if (const auto* i = std::get_if<int>(&value)) {
            out += ": {\"int\": " + std::to_string(*i) + "}";
        } else {
            out += ": {\"string\": " + jsonString(std::get<std::string>(value)) + "}";
        }
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

bool Settings::fail(const std::string& what) {
    context().log().error("Settings: could not save " + path_ + ": " + what);
    return false;
}

bool Settings::save() {
    if (path_.empty()) return true;
    if (asidePending_ && !moveAside())
        return fail("the damaged file there could not be moved aside (" + errnoText(errno) + ")");

    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (ec) return fail("cannot make the directory (" + ec.message() + ")");

    const std::string text = serialise();
    const std::string temp = path_ + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp + " (" + errnoText(errno) + ")");
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int writeErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const int err = written ? errno : writeErr;
        ::unlink(temp.c_str());
        return fail("cannot write " + temp + " (" + errnoText(err) + ")");
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace the old file (" + errnoText(err) + ")");
    }
    // Without syncing the directory the rename itself may not survive a power loss.
    const int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail("the file was replaced but the directory cannot be opened to sync it (" + errnoText(errno) + ")");
    const bool synced = ::fsync(dirFd) == 0;
    const int syncErr = errno;
    ::close(dirFd);
    if (!synced) return fail("the file was replaced but the directory sync failed (" + errnoText(syncErr) + ")");
    return true;
}

}  // namespace engine
