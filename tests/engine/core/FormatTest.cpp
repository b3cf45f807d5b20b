/*
 * Pins down the text that the formatting functions produce for numbers, booleans, strings,
 * vectors, colours and enums. A table of patterns with their arguments and expected results goes
 * through formatArgs, one call goes through the variadic format, and shortestFloat is checked by
 * reading its output back as a float.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

using engine::FormatArg;
using engine::Vec2;
using engine::Vec3;

namespace {
enum class Difficulty { Easy, Expert };
// Supplies the word the Difficulty row expects in place of a number.
const char* enumName(Difficulty d) { return d == Difficulty::Easy ? "Easy" : "Expert"; }
}  // namespace

TEST(Format, PatternsTable) {
    struct Case {
        const char* pattern;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // Besides values and rounding, the rows fix two rules. A placeholder that cannot be filled
    // comes back as written: {5} with one argument stays {5}, and so does the unknown format in
    // {0:Q9}. A negative number that rounds to zero loses its sign: -0.04 with one decimal gives
    // 0.0.
    const Case cases[] = {
        {"plain text", {}, "plain text"},
        {"{0}", {98.1f}, "98.1"},
        {"{0}", {0.2f}, "0.2"},
        {"{0}", {1.0f}, "1"},
        {"{0}", {-0.5f}, "-0.5"},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {1.0 / 3.0}, "0.3333333333333333"},
        {"{0}", {1.0f / 3.0f}, "0.33333334"},
        {"{0:F2}", {2.675f}, "2.67"},    // the float is 2.67499995...
        {"{0:F2}", {0.125}, "0.12"},     // exact tie rounds to even
        {"{0:F2}", {0.375f}, "0.38"},
        {"{0:F2}", {1.005}, "1.00"},     // the double is 1.00499999...
        {"{0:F0}", {2.5f}, "2"},
        {"{0:F1}", {-0.04f}, "0.0"},
        {"{0:F3}", {7}, "7.000"},
        {"{0:F}", {3.14159f}, "3.14"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        {"{0}", {-42}, "-42"},
        {"{0}", {18446744073709551615ULL}, "18446744073709551615"},
        {"{0} and {1}", {true, false}, "True and False"},
        {"{1}{0}{1}", {"a", std::string("b")}, "bab"},
        {"{0}", {Vec3(0, -98.1f, 0)}, "(0.00, -98.10, 0.00)"},
        {"{0}", {Vec3(-0.001f, 1.005f, 2.5f)}, "(0.00, 1.00, 2.50)"},
        {"{0:F1}", {Vec2(1.25f, -3)}, "(1.2, -3.0)"},
        {"{0}", {engine::Colour(1, 0, 0.5f, 1)}, "RGBA(1.00, 0.00, 0.50, 1.00)"},
        {"Difficulty applied: {0}", {Difficulty::Expert}, "Difficulty applied: Expert"},
        {"{0} {1}", {1}, "1 {1}"},
        {"{5}", {1}, "{5}"},
        {"{x}", {1}, "{x}"},
        {"{}", {1}, "{}"},
        {"{0:Q9}", {1}, "{0:Q9}"},
        {"open {0", {1}, "open {0"},
        {"{{0}} {0}", {4}, "{0} 4"},
        {"{0}", {NAN}, "NaN"},
        {"{0:F2}", {-INFINITY}, "-Infinity"},
        {"{0}", {1e-7f}, "1e-07"},
        {"{0}", {3.4e38f}, "3.4e+38"},
    };
    // The pattern is streamed so that a failure names its row.
    for (const auto& c : cases) EXPECT_EQ(engine::formatArgs(c.pattern, c.args), c.expected) << c.pattern;
    EXPECT_EQ(engine::format("{0}: {1:F2} m", "depth", 12.3456f), "depth: 12.35 m");
}

TEST(Format, ShortestFloatReadsBackExactly) {
    // The list takes in the smallest normal float, a value near the largest, and 16777217, which
    // no float can hold and which is already 16777216 here.
    const float values[] = {98.1f, 0.2f, 1.0f, 0.1f, 1e-7f, 3.4e38f, 1.17549435e-38f, 123456.79f, -0.0f, 16777217.0f};
    for (float v : values) {
        const std::string s = engine::shortestFloat(v);
        // The comparison is exact, with no tolerance. It cannot tell -0 from 0, since the two
        // compare equal.
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
        // A comma would mean that a locale's decimal separator had slipped in.
        EXPECT_EQ(s.find(','), std::string::npos);
    }
    EXPECT_EQ(engine::shortestFloat(98.1f), "98.1");
    EXPECT_EQ(engine::shortestFloat(0.2f), "0.2");
}
