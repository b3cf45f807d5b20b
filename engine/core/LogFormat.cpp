// Text formatting for log lines: composite "{n}" / "{n:F2}" patterns with locale-free number text.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A parsed placeholder format: "F<n>" fixed decimals, "D<n>" zero-padded integer digits.
struct NumberFormat {
    // Zero means the placeholder gave no format, so each argument type uses its default text.
    char kind = 0;
    // -1 means no digit count was given, which differs from 0: "F" prints two decimals, "F0" none.
    int digits = -1;
};

// Keeps fixed text inside the buffer of fixedText: the largest double has 309 integer digits, so
// sign, point and 60 decimals make 371 characters, under 512.
constexpr int kMaxDigits = 60;

// An empty format is valid and gives the defaults; nullopt means malformed, and formatArgs then
// leaves the placeholder as written.
std::optional<NumberFormat> parseFormat(std::string_view s) {
    if (s.empty()) return NumberFormat{};
    const char k = s[0] == 'f' ? 'F' : (s[0] == 'd' ? 'D' : s[0]);
    if (k != 'F' && k != 'D') return std::nullopt;
    NumberFormat fmt{k, -1};
    if (s.size() > 1) {
        int n = 0;
        const auto r = std::from_chars(s.data() + 1, s.data() + s.size(), n);
        // The number must use up the rest of the text, so "F2x" is refused, as are "F-1" and
        // "F61".
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 0 || n > kMaxDigits) return std::nullopt;
        fmt.digits = n;
    }
    return fmt;
}

// Handles NaN and the infinities before std::to_chars, which would spell them "nan" and "inf";
// nullopt tells the caller the value is finite.
template <class T>
std::optional<std::string> nonFiniteText(T v) {
    if (std::isnan(v)) return std::string("NaN");
    if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
    return std::nullopt;
}

template <class T>
std::string shortestText(T v) {
    if (auto s = nonFiniteText(v)) return *s;
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same value,
    // which always fits 64 characters, so the error code is not checked.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Fixed decimals, correctly rounded from the exact binary value. A result that shows only zeros drops its
// minus sign ("-0.001" prints "0.00"), so a resting axis does not read "-0.00".
template <class T>
std::string fixedText(T v, int decimals) {
    if (auto s = nonFiniteText(v)) return *s;
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return shortestText(v);
    std::string out(buf, r.ptr);
    if (!out.empty() && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

// Only "F" changes a floating value; "D" is accepted but ignored, so 1.5 with "D3" still prints
// "1.5".
template <class T>
std::string floating(T v, const NumberFormat& fmt) {
    if (fmt.kind == 'F') return fixedText(v, fmt.digits < 0 ? 2 : fmt.digits);
    return shortestText(v);
}

template <class T>
std::string integer(T v, const NumberFormat& fmt) {
    if (fmt.kind == 'F') return fixedText(static_cast<double>(v), fmt.digits < 0 ? 2 : fmt.digits);
    std::string digits = std::to_string(v);
    // The width counts digits only and zeros go after the sign: -7 with "D3" has one digit, gains
    // two zeros and prints "-007". A longer number is never cut.
    if (fmt.kind == 'D' && fmt.digits > 0) {
        const bool negative = !digits.empty() && digits[0] == '-';
        const size_t have = digits.size() - (negative ? 1 : 0);
        if (have < static_cast<size_t>(fmt.digits))
            digits.insert(negative ? 1 : 0, static_cast<size_t>(fmt.digits) - have, '0');
    }
    return digits;
}

// Vector and colour components default to two decimals.
std::string component(float v, const NumberFormat& fmt) {
    return fmt.kind == 'F' ? fixedText(v, fmt.digits < 0 ? 2 : fmt.digits) : fixedText(v, 2);
}

// Picks the text by the type the argument holds. Booleans and strings, which include enumeration
// names, ignore the format; vectors and colours apply it to each component.
std::string render(const FormatArg& arg, const NumberFormat& fmt) {
    struct Visitor {
        const NumberFormat& fmt;
        std::string operator()(long long v) const { return integer(v, fmt); }
        std::string operator()(unsigned long long v) const { return integer(v, fmt); }
        std::string operator()(float v) const { return floating(v, fmt); }
        std::string operator()(double v) const { return floating(v, fmt); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(Vec2 v) const { return list("(", {v.x, v.y}); }
        std::string operator()(Vec3 v) const { return list("(", {v.x, v.y, v.z}); }
        std::string operator()(Colour c) const { return list("RGBA(", {c.r, c.g, c.b, c.a}); }
        std::string list(const char* open, std::initializer_list<float> values) const {
            std::string out(open);
            bool first = true;
            for (float v : values) {
                if (!first) out.append(", ");
                first = false;
                out.append(component(v, fmt));
            }
            out.push_back(')');
            return out;
        }
    };
    return std::visit(Visitor{fmt}, arg.value);
}

}  // namespace

// Walks the pattern once, left to right. Argument text goes straight to the output and is not
// scanned again, so braces inside an argument print as they are.
std::string formatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Doubled braces stand for one literal brace.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        // A single closing brace also lands here and is copied like ordinary text.
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        const size_t close = pattern.find('}', i + 1);
        // An opening brace that is never closed makes the rest of the pattern literal.
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        const std::string_view body = pattern.substr(i + 1, close - i - 1);
        const size_t colon = body.find(':');
        // With no colon the position is npos, so substr takes the whole body. For "{0:F2}" the
        // body is "0:F2", the index text "0" and the format "F2".
        const std::string_view indexText = body.substr(0, colon);
        size_t index = 0;
        const auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole index text must be an unsigned number: "{}", "{-1}" and "{1x}" all fail here
        // and are printed unchanged.
        const bool indexOk = !indexText.empty() && r.ec == std::errc() && r.ptr == indexText.data() + indexText.size();
        const auto fmt = parseFormat(colon == std::string_view::npos ? std::string_view{} : body.substr(colon + 1));
        if (!indexOk || index >= args.size() || !fmt) {
            out.append(pattern.substr(i, close - i + 1));
        } else {
            out += render(args[index], *fmt);
        }
        i = close + 1;
    }
    return out;
}

std::string shortestFloat(float v) { return shortestText(v); }

}  // namespace engine
