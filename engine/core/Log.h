#pragma once
// The developer log: lines with a level and exact text, kept in order in the context's sink.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// Also print every line to stderr (the application does; tests do not).
    void setEcho(bool on) { echo_ = on; }

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    /// Lines of this level with exactly this text.
    int count(LogLevel level, std::string_view text) const;
    bool has(LogLevel level, std::string_view text) const { return count(level, text) > 0; }
    /// Lines of this level, any text.
    int count(LogLevel level) const;

private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
};

/// One argument of format(): numbers, text, vectors, booleans and enumerations.
/// An enumeration prints by its declared name through an `enumName(E)` found by argument lookup.
struct FormatArg {
    std::variant<long long, unsigned long long, float, double, bool, std::string, Vec2, Vec3, Colour> value;

    FormatArg(bool v) : value(v) {}
    FormatArg(float v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(const char* v) : value(std::string(v)) {}
    FormatArg(std::string_view v) : value(std::string(v)) {}
    FormatArg(const std::string& v) : value(v) {}
    FormatArg(Vec2 v) : value(v) {}
    FormatArg(Vec3 v) : value(v) {}
    FormatArg(Colour v) : value(v) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    FormatArg(T v) {
        if constexpr (std::is_signed_v<T>)
            value = static_cast<long long>(v);
        else
            value = static_cast<unsigned long long>(v);
    }
    template <class E>
        requires std::is_enum_v<E>
    FormatArg(E e) : value(std::string(enumName(e))) {}
};

/// "{n}" substitutes argument n; "{n:F2}" prints fixed with two decimals; a float without a format prints the
/// shortest text that reads back exactly; vectors print as "(0.00, -98.10, 0.00)"; booleans as "True"/"False".
/// The decimal point is always "."; a placeholder without an argument stays as written.
std::string formatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return formatArgs(pattern, std::vector<FormatArg>{FormatArg(args)...});
}

/// Shortest decimal text that reads back to exactly this value ("98.1", "0.2", "1").
std::string shortestFloat(float v);

}  // namespace engine
