/*
 * Keeps typed settings in a map in memory and carries them to and from a settings.json file. The
 * constructor loads once; after that the getters and setters touch only the map, and changes reach
 * the disk only through save. On load the text passes through markOutOfRangeNumbers, the JSON
 * parser and decode, one entry at a time. A missing file means defaults, an unreadable one blocks
 * later saves through unreadable_, and a damaged one is renamed aside, with asidePending_
 * remembering a rename that failed so that save tries it again first. Saving writes a temporary
 * file and renames it over the old one.
 */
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
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Takes the number rather than reading errno itself, so a caller that must close or unlink first
// can save the value beforehand.
std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The result includes the surrounding quotes and the escapes, so serialise appends it unchanged;
// non-ASCII text stays as raw UTF-8.
std::string jsonString(const std::string& s) {
    // Every key and string was checked at set time (or came from a parsed file); replacing rather than throwing
    // only keeps the engine's no-throw promise.
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xe0) == 0xc0) {
            // The lead byte gives the count of continuation bytes and the top bits of the code
            // point.
            extra = 1;
            cp = b & 0x1f;
        } else if ((b & 0xf0) == 0xe0) {
            extra = 2;
            cp = b & 0x0f;
        } else if ((b & 0xf8) == 0xf0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            // A stray continuation byte (0x80-0xBF) or a lead byte of 0xF8 and up.
            return false;
        }
        // The sequence needs extra + 1 bytes. The subtraction cannot wrap because i < s.size()
        // here.
        if (s.size() - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (c & 0x3f);
        }
        // Indexed by extra: the smallest code point that needs that many continuation bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static constexpr uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// The parser refuses a number beyond the double range and with it the whole file; such a number instead stands
// for one value out of range. This marks each one with a string no save writes, so that the value alone reads
// as absent. Underflow is left to the parser, which reads it as zero or a subnormal.
constexpr std::string_view kOutOfRangeJson = "\\u0000out of range";
// The explicit length is needed because the text starts with a NUL, at which a plain C string
// would end.
constexpr std::string_view kOutOfRange("\0out of range", 13);  // as the parser reads kOutOfRangeJson

// JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view n) {
    size_t i = 0;
    // Consumes a run of digits and tells whether there was at least one, which is what refuses
    // "1." and "1e".
    auto digits = [&] {
        const size_t from = i;
        while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
        return i > from;
    };
    if (i < n.size() && n[i] == '-') ++i;
    // A leading zero stands alone: for "01" only the 0 is consumed, and the final length check
    // then fails.
    if (i < n.size() && n[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n.size() && n[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
        ++i;
        if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == n.size();
}

// True only for a well-formed number too large for a double; one too small gives false and goes to
// the parser unchanged.
bool overflowsDouble(std::string_view number) {
    if (!isJsonNumber(number)) return false;  // left for the parser to refuse
    double d = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), d);
    // from_chars reports overflow and underflow with this same code, so the rest works out from
    // the digits which one it was.
    if (r.ec != std::errc::result_out_of_range) return false;
    // Out of range either way: overflow when the decimal exponent of the first significant digit is positive.
    const size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view ex = number.substr(e + 1);
        // from_chars does not accept a leading plus sign.
        if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
        // An exponent too long even for long long settles the matter by its sign alone.
        if (std::from_chars(ex.data(), ex.data() + ex.size(), exponent).ec == std::errc::result_out_of_range)
            return ex[0] != '-';
    }
    const size_t point = mantissa.find('.');
    const size_t firstDigit = mantissa.find_first_of("123456789");
    if (firstDigit == std::string_view::npos) return false;
    // A minus sign is counted both here and in firstDigit, so it cancels out below.
    const long long intDigits = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    // The power of ten of the first non-zero digit, before the exponent: 1 for "-25" (3 - 1 - 1),
    // -3 for "0.001" (1 - 4).
    const long long position = static_cast<long long>(firstDigit) < intDigits
                                   ? intDigits - static_cast<long long>(firstDigit) - 1
                                   : intDigits - static_cast<long long>(firstDigit);
    // "-25e308" gives 1 + 308 > 0, an overflow; "0.001e-400" gives -3 - 400, an underflow.
    return position + exponent > 0;
}

// Works on the raw text before parsing. Strings are copied whole so that digits inside them are
// never taken for numbers; {"float": 1e400} has its number replaced by the quoted mark.
std::string markOutOfRangeNumbers(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // Copy the string whole, escapes included.
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            // An unterminated string, or one ending in a backslash, can push j past the end; the
            // clamp copies what is there and leaves the parser to refuse it.
            j = std::min(j + 1, text.size());
            out.append(text, i, j - i);
            i = j;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the longest run of characters a number may contain. A malformed run such as
            // "1-2" fails isJsonNumber and is copied as it stands, so the parser still sees the
            // error.
            size_t j = i + 1;
            while (j < text.size() && std::string_view("0123456789.eE+-").find(text[j]) != std::string_view::npos) ++j;
            const std::string_view number(text.data() + i, j - i);
            if (overflowsDouble(number)) {
                out += '"';
                out += kOutOfRangeJson;
                out += '"';
            } else {
                out.append(number);
            }
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool isOutOfRangeMark(const Json& v) { return v.is_string() && v.get_ref<const std::string&>() == kOutOfRange; }

// Nine significant digits read back to the same float; a fraction or exponent is always shown so that the
// value parses as a float again ("-0.0" keeps its sign).
std::string floatText(float v) {
    // The value must be finite, since "inf" is not JSON; setFloat and decode both keep other
    // values out of the map.
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    std::string s(buf, r.ptr);
    // 1 becomes "1.0", while "1e+10" already shows an exponent and stays.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Three outcomes: a value; a problem, which condemns the whole file; or neither, which means the
// entry is skipped and reads as absent.
struct Decoded {
    std::optional<std::variant<int, float, std::string>> value;
    /// Empty when the member has the right shape.
    std::string problem;
};

// Expects the one-member object serialise writes, such as {"float": 0.5}, where the member's name
// is the type tag.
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
    // A well-formed number out of the type's range reads as absent; the other values stay.
    if (type == "int") {
        if (isOutOfRangeMark(v)) return {std::nullopt, {}};
        // The parser stores non-negative whole numbers as unsigned, so 2147483648 is caught here,
        // and the signed branch below deals with negative ones.
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT_MAX)) return {static_cast<int>(u), {}};
            return {std::nullopt, {}};
        }
        if (v.is_number_integer()) {
            const auto i = v.get<int64_t>();
            if (i >= INT_MIN && i <= INT_MAX) return {static_cast<int>(i), {}};
            return {std::nullopt, {}};
        }
        // Digits beyond 64 bits reach us as a double.
        if (v.is_number_float()) {
            // 1e20 is whole but out of range, so it reads as absent. 1.5 and 3.0 both fall through
            // to the problem below: an int must be written without a fraction.
            const double d = v.get<double>();
            if (std::trunc(d) == d && (d < INT_MIN || d > INT_MAX)) return {std::nullopt, {}};
        }
        return {std::nullopt, "\"" + key + "\" holds an int tag without a whole number"};
    }
    if (type == "float") {
        if (isOutOfRangeMark(v)) return {std::nullopt, {}};
        if (!v.is_number()) return {std::nullopt, "\"" + key + "\" holds a float tag without a number"};
        // A double such as 1e39 is finite but becomes infinite as a float, which the next check
        // catches.
        const float f = static_cast<float>(v.get<double>());
        // Out of float range: well formed, but reads as absent.
        if (!std::isfinite(f)) return {std::nullopt, {}};
        return {f, {}};
    }
    return {std::nullopt, "\"" + key + "\" has the unknown type \"" + type + "\""};
}

// Reads at most limit bytes of the file into text; 0, or the errno of the failure.
int readUpTo(const std::string& path, size_t limit, std::string& text) {
    // The limit bounds memory and reading even if the file grows after its size was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    text.assign(limit, '\0');
    size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::read(fd, text.data() + done, limit - done);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; nothing is lost by trying
            // again.
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return err;
        }
        // End of file, which may come before the limit; the resize below cuts off the unused zero
        // bytes.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(done);
    return 0;
}

// write may accept only part of the data, so this loops until all of it is taken. On failure errno
// is left for save to report.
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
    // Without a directory path_ stays empty: settings live in memory only, and save succeeds
    // without doing anything.
    if (directory_.empty()) return;
    path_ = (fs::path(directory_) / "settings.json").string();
    load();
}

std::string Settings::defaultDirectory() {
    // Treats an unset variable and an empty one alike, so either falls through to the next choice.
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
    // Filled apart from values_, so a problem found halfway through the file leaves no partial
    // settings behind.
    std::map<std::string, Value, std::less<>> loaded;

    // A file that cannot be read (no permission, say) is not known to be damaged: it stays where it is.
    auto unreadable = [&](int err) {
        // A non-empty unreadable_ is what makes save refuse.
        unreadable_ = errnoText(err);
        log.warning("Settings: cannot read " + path_ + " (" + unreadable_ +
                    "); using defaults, keeping the file as it is and refusing to save over it");
    };
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // Only a missing file is normal on a first run; any other stat error means a file may be
        // there, so it must not be overwritten.
        if (errno == ENOENT) {
            log.info("Settings: no file at " + path_ + " yet; using defaults");
            return;
        }
        unreadable(errno);
        return;
    } else if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        problem = "is larger than 1 MiB";
    } else {
        std::string text;
        // One byte more than allowed is requested, so a file that grew past the limit since stat
        // shows up as too large instead of being silently cut.
        if (const int err = readUpTo(path_, kMaxFileBytes + 1, text); err != 0) {
            unreadable(err);
            return;
        }
        if (text.size() > kMaxFileBytes) {
            problem = "is larger than 1 MiB";
        } else {
            try {
                // With exceptions turned off, a syntax error comes back as a discarded value.
                const Json doc = Json::parse(markOutOfRangeNumbers(text), nullptr, false);
                if (doc.is_discarded()) {
                    problem = text.empty() ? "is empty" : "is not valid JSON";
                } else if (!doc.is_object()) {
                    problem = "does not hold a JSON object";
                } else {
                    // The first problem ends the loop, and none of the entries already decoded are
                    // used.
                    for (const auto& [key, entry] : doc.items()) {
                        Decoded d = decode(key, entry);
                        if (!d.problem.empty()) {
                            problem = d.problem;
                            break;
                        }
                        // An entry without a value is dropped: getters return their fallback for
                        // it, and the next save leaves it out of the file.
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

// Renames the damaged file to the first free ".corrupt-N" name. On failure errno holds the reason,
// which both callers put in their message.
std::optional<std::string> Settings::moveAside() {
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // rename would replace an existing file, so taken names are skipped to keep earlier
        // damaged copies. symlink_status does not follow links, so a dangling link counts as taken
        // too.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(path_.c_str(), aside.c_str()) != 0) return std::nullopt;
        asidePending_ = false;
        return aside;
    }
    // No system call failed here, so errno is set by hand for the callers' message.
    errno = EEXIST;
    return std::nullopt;
}

// A key stored with another type also gives the fallback; the getters never convert, so getInt on
// a stored 2.0f does not return 2.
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

// True whatever the stored type, so a getter may still return its fallback for a key this reports.
bool Settings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

// JSON text must be UTF-8; a bad key let through would have its bytes replaced on saving and come
// back as a different key.
bool Settings::acceptKey(std::string_view key) {
    if (validUtf8(key)) return true;
    context().log().warning("Settings: refused a key that is not valid UTF-8");
    return false;
}

void Settings::setString(std::string_view key, std::string_view value) {
    if (!acceptKey(key)) return;
    if (!validUtf8(value)) {
        context().log().warning("Settings: refused a string for \"" + std::string(key) + "\" that is not valid UTF-8");
        return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
}

void Settings::setFloat(std::string_view key, float value) {
    if (!acceptKey(key)) return;
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value)) {
        context().log().warning("Settings: refused a non-finite float for \"" + std::string(key) + "\"");
        return;
    }
    values_.insert_or_assign(std::string(key), value);
}

void Settings::setInt(std::string_view key, int value) {
    if (!acceptKey(key)) return;
    // Replaces any earlier value under the key, including one of another type.
    values_.insert_or_assign(std::string(key), value);
}

std::vector<std::pair<std::string, Settings::Value>> Settings::entries() const {
    return {values_.begin(), values_.end()};
}

// Goes through the typed setters so that their checks apply; a refused value leaves the old entry
// in place.
void Settings::set(std::string_view key, const Value& value) {
    if (const auto* f = std::get_if<float>(&value))
        setFloat(key, *f);
    else if (const auto* i = std::get_if<int>(&value))
        setInt(key, *i);
    else
        setString(key, std::get<std::string>(value));
}

std::string Settings::serialise() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        // The separator goes before each entry, so no comma follows the last one.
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
    // An empty map gives "{}" on a single line, which loads back as no entries.
    out += first ? "}\n" : "\n}\n";
    return out;
}

// Always returns false, so save can log and leave in one statement.
bool Settings::fail(const std::string& what) {
    context().log().error("Settings: could not save " + path_ + ": " + what);
    return false;
}

bool Settings::save() {
    if (path_.empty()) return true;
    if (!unreadable_.empty()) return fail("the file there could not be read (" + unreadable_ + "), so it is kept as it is");
    // The move that failed during load may work now. Until it does, saving would destroy the only
    // copy of the damaged file.
    if (asidePending_ && !moveAside())
        return fail("the damaged file there could not be moved aside (" + errnoText(errno) + ")");

    std::error_code ec;
    // A directory that already exists is not an error.
    fs::create_directories(directory_, ec);
    if (ec) return fail("cannot make the directory (" + ec.message() + ")");

    const std::string text = serialise();
    // What a save writes, the next load must read.
    if (text.size() > kMaxFileBytes)
        return fail("the settings take " + std::to_string(text.size()) + " bytes, more than the 1 MiB a load reads");

    // A temporary file of this save's own, so that two running copies never write into one file.
    std::string temp = path_ + ".tmp-XXXXXX";
    // mkostemp replaces the Xs in temp with a unique suffix. The file sits beside the target
    // because rename works only within one file system.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a temporary file beside it (" + errnoText(errno) + ")");
    // The data is synced before the rename, so that a power loss cannot leave the settings name
    // pointing at contents that never reached the disk.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Kept before close can change errno; it matters only when written is false.
    const int writeErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // Reports the write or sync error if there was one, otherwise the error from close.
        const int err = written ? errno : writeErr;
        ::unlink(temp.c_str());
        return fail("cannot write " + temp + " (" + errnoText(err) + ")");
    }
    // The rename swaps the files in one step: a reader finds either the old settings or the new
    // ones, never a mixture.
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace the old file (" + errnoText(err) + ")");
    }
    // Without syncing the directory the rename itself may not survive a power loss.
    const int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new file is already in place; false means only that its survival of a power
    // loss is not assured.
    if (dirFd < 0) return fail("the file was replaced but the directory cannot be opened to sync it (" + errnoText(errno) + ")");
    const bool synced = ::fsync(dirFd) == 0;
    const int syncErr = errno;
    ::close(dirFd);
    if (!synced) return fail("the file was replaced but the directory sync failed (" + errnoText(syncErr) + ")");
    return true;
}

}  // namespace engine
