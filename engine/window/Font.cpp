/*
 * Bakes one TrueType face into a single-channel atlas and turns UTF-8 strings into quads that
 * point into it. Loading fills the atlas and a table of glyph boxes at one baked height; the file
 * data is dropped afterwards. Layout then works from that table alone: it decodes the text, scales
 * the baked measures to the wanted height, places glyphs line by line from the left, and centres
 * the lines once the widest is known. Code points outside the baked range are swapped first, so
 * the table index stays in range.
 */
#include "engine/window/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

namespace engine::window {

namespace {
constexpr uint32_t kFirst = 32;
constexpr uint32_t kCount = 224;  // 32..255
// The punctuation that game texts use beyond Latin-1, drawn as its nearest Latin-1 sign.
uint32_t latinStandIn(uint32_t cp) {
    // Each result must itself lie in 32 to 255, since layout indexes the glyph table with it
    // directly.
    switch (cp) {
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
        case 0x2018: case 0x2019: case 0x201A: return '\'';
        case 0x201C: case 0x201D: case 0x201E: return '"';
        case 0x2022: return 0xB7;
        default: return '?';
    }
}

}  // namespace

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow: 0xE2 shifted right by 4 is 14, so
        // two. A stray continuation byte such as 0x80 fits no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3; shifted
        // by 6 and joined with 0x29 it gives 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b >> 6) != 2) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so valid text after it survives: E2 41 42 gives U+FFFD, A,
            // B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::unique_ptr<Font> Font::load(const std::string& path, float bakedPixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) return nullptr;

    auto font = std::unique_ptr<Font>(new Font());
    font->bakedHeight_ = bakedPixelHeight;
    font->atlasWidth_ = 1024;
    font->atlasHeight_ = 512;
    font->atlas_.assign(static_cast<size_t>(font->atlasWidth_ * font->atlasHeight_), 0);
    std::vector<stbtt_bakedchar> baked(kCount);
    if (stbtt_BakeFontBitmap(file.data(), 0, bakedPixelHeight, font->atlas_.data(), font->atlasWidth_,
                             font->atlasHeight_, static_cast<int>(kFirst), static_cast<int>(kCount), baked.data()) == 0)
        return nullptr;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakedPixelHeight);
    font->ascent_ = static_cast<float>(ascent) * scale;
    font->lineGap_ = static_cast<float>(gap) * scale;
    for (const stbtt_bakedchar& b : baked)
        font->glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                                 static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
    return font;
}

std::unique_ptr<Font> Font::loadDefault() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (auto font = load(path)) return font;
    return nullptr;
}

TextLayout Font::layout(std::string_view utf8, float pixelHeight) const {
    TextLayout out;
    if (glyphs_.empty() || !(pixelHeight > 0)) return out;
    const float k = pixelHeight / bakedHeight_;
    // stb's scale makes ascent plus depth fill the baked height, so only the gap is added. Baked
    // at 48 and asked for 24, k is 0.5 and a line takes 24 plus half the gap.
    const float lineHeight = (bakedHeight_ + lineGap_) * k;
    struct Line {
        size_t first;
        float width;
    };
    std::vector<Line> lines{{0, 0}};
    float x = 0;
    float y = ascent_ * k;
    std::vector<uint32_t> points;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp == 0x2026) points.insert(points.end(), 3, '.');  // an ellipsis
        else points.push_back(cp);
    }
    for (uint32_t cp : points) {
        if (cp == '\n') {
            lines.back().width = x;
            // Records which glyph starts the new line, so the centring pass can shift each line on
            // its own.
            lines.push_back({out.glyphs.size(), 0});
            x = 0;
            y += lineHeight;
            continue;
        }
        if (cp < kFirst || cp >= kFirst + kCount) cp = latinStandIn(cp);
        const Baked& g = glyphs_[cp - kFirst];
        // A space has an empty box: it adds no quad, but the advance below still moves x.
        if (g.x1 > g.x0)
            out.glyphs.push_back({{x + g.xoff * k, y + g.yoff * k},
                                  {x + (g.xoff + g.x1 - g.x0) * k, y + (g.yoff + g.y1 - g.y0) * k},
                                  {g.x0 / static_cast<float>(atlasWidth_), g.y0 / static_cast<float>(atlasHeight_)},
                                  {g.x1 / static_cast<float>(atlasWidth_), g.y1 / static_cast<float>(atlasHeight_)}});
        x += g.advance * k;
    }
    lines.back().width = x;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t end = i + 1 < lines.size() ? lines[i + 1].first : out.glyphs.size();
        const float shift = (widest - lines[i].width) / 2;
        for (size_t g = lines[i].first; g < end; ++g) {
            out.glyphs[g].min.x += shift;
            out.glyphs[g].max.x += shift;
        }
    }
    // The gap counts only between lines, so the last one's is taken off; empty text still measures
    // one line of pixelHeight.
    out.size = {widest, lineHeight * static_cast<float>(lines.size()) - lineGap_ * k};
    return out;
}

}  // namespace engine::window
