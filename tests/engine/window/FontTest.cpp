#include <gtest/gtest.h>

#include "engine/window/Font.h"

using namespace engine;
using engine::window::decodeUtf8;
using engine::window::Font;

namespace {

TEST(Utf8, DecodesAndMarksMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> points;
    };
    const Case cases[] = {
        {"Day 1", {'D', 'a', 'y', ' ', '1'}},
        {"\xc3\xa9t\xc3\xa9", {0xE9, 't', 0xE9}},
        {"\xe2\x80\x94", {0x2014}},
        {"\xf0\x9f\x94\x91", {0x1F511}},
        {"a\xc3", {'a', 0xFFFD}},               // cut short at the end
        {"\xe2\x28\xa1", {0xFFFD, '(', 0xFFFD}},  // a bad continuation byte
        {"\xff", {0xFFFD}},
    };
    for (const Case& k : cases) EXPECT_EQ(decodeUtf8(k.text), k.points) << k.text;
}

TEST(Font, LaysOutLinesCentredAndScalesWithTheHeight) {
    const auto font = Font::loadDefault();
    if (!font) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core)";
    const window::TextLayout one = font->layout("Hide", 20);
    const window::TextLayout twice = font->layout("Hide", 40);
    ASSERT_EQ(one.glyphs.size(), 4u);
    EXPECT_NEAR(twice.size.x, 2 * one.size.x, 0.5f);
    EXPECT_GT(one.size.y, 15);

    // Two lines: the short one is centred under the long one.
    const window::TextLayout two = font->layout("Exit\nthe wardrobe", 20);
    EXPECT_GT(two.size.y, 1.8f * one.size.y);
    const float firstLeft = two.glyphs.front().min.x;
    EXPECT_GT(firstLeft, 10) << "\"Exit\" starts well inside the wider line";

    // Spaces draw nothing; punctuation beyond Latin-1 stands in as its nearest sign, an ellipsis as three dots.
    EXPECT_EQ(font->layout("a b", 20).glyphs.size(), 2u);
    EXPECT_EQ(font->layout("wait\xe2\x80\xa6", 20).glyphs.size(), 7u);
    EXPECT_EQ(font->layout("", 20).glyphs.size(), 0u);
    EXPECT_EQ(font->layout("x", 0).glyphs.size(), 0u);
    EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr);
}

}  // namespace
