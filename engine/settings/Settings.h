#pragma once
// Stored settings: typed values by key, kept in memory and written to one JSON file only by save().
//
// File: <directory>/settings.json, a JSON object whose members each hold one typed value:
//   { "CameraSensitivity": {"float": 0.200000003}, "TargetScene": {"string": "Level01"}, "Slot": {"int": 3} }
// Floats are written with 9 significant digits, so they read back bit for bit.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

class Settings : public System {
public:
    /// Loads from ctx.options().settingsDirectory; an empty directory keeps the settings in memory only.
    /// A missing file gives defaults and one info line. A damaged file (over 1 MiB, not JSON, not an object, a
    /// member not of the shape above) gives defaults and one warning, and is renamed to
    /// settings.json.corrupt-<n> (first free n) so that no save overwrites it. One member whose number is out
    /// of its type's range (beyond the double range, or an int beyond 32 bits) reads as absent; the rest load.
    /// A file that cannot be read (no permission) gives defaults and one warning, stays as it is, and every
    /// save is refused.
    explicit Settings(Context& ctx);

    /// The stored value, or fallback when the key is absent or holds another type.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    /// The stored value, or fallback when absent, of another type, or non-finite in the file.
    float getFloat(std::string_view key, float fallback = 0) const;
    /// The stored value, or fallback when absent or of another type.
    int getInt(std::string_view key, int fallback = 0) const;
    /// True when the key holds a value of any type.
    bool has(std::string_view key) const;

    /// Visible to every read at once; written only by save(). A set may change the key's type. A key or string
    /// that is not valid UTF-8 is refused with a warning; the old value stays.
    void setString(std::string_view key, std::string_view value);
    /// A non-finite value is refused with a warning; the old value stays.
    void setFloat(std::string_view key, float value);
    void setInt(std::string_view key, int value);

    /// Writes every value: a temporary file of its own (a unique name) in the same directory (made when missing),
    /// flushed and synced, renamed over the old file, then the directory synced. Refused when the text would be
    /// over kMaxFileBytes, which a load would not read. False on failure, with an error logged; the old file
    /// and the values in memory stay. In memory only it does nothing and returns true.
    bool save();

    /// The settings file, or empty when in memory only.
    const std::string& filePath() const { return path_; }

    /// Where the application keeps its settings: $HOLLOWMAW_SETTINGS_DIR when set, else
    /// $XDG_CONFIG_HOME/hollowmaw, else ~/.config/hollowmaw; empty when none of these is known.
    static std::string defaultDirectory();

    /// Files larger than this are treated as damaged, and saves that would write more are refused.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    /// A stored value of any of the three types.
    using Value = std::variant<int, float, std::string>;
    /// Every stored key and value, in key order (a snapshot, for recording a run).
    std::vector<std::pair<std::string, Value>> entries() const;
    /// Sets the key to a value of its own type, as the typed setters do.
    void set(std::string_view key, const Value& value);

private:

    void load();
    /// Renames the damaged file to the first free settings.json.corrupt-<n>; its new path, or none (errno set).
    std::optional<std::string> moveAside();
    std::string serialise() const;
    bool fail(const std::string& what);
    /// False, with a warning, for a key that is not valid UTF-8.
    bool acceptKey(std::string_view key);

    std::string directory_;
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    /// A damaged file could not be moved aside: saves are refused until it can.
    bool asidePending_ = false;
    /// Why the file could not be read at load; while set, saves are refused so that it is not overwritten.
    std::string unreadable_;
};

}  // namespace engine
