#pragma once
// Text for the window backend: one TrueType face baked into an alpha atlas, and the layout of labels on it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::window {

/// One glyph placed on the screen: a pixel rectangle (y down from the top of the text box) and its atlas
/// coordinates.
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

/// A laid-out label: glyph quads in pixels with (0, 0) at the top-left of its bounds, and the bounds' size.
struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    Vec2 size;
};

class Font {
public:
    /// Reads a TrueType file and bakes Latin-1 (code points 32-255) at bakedPixelHeight; nullptr when the file
    /// is missing or unreadable.
    static std::unique_ptr<Font> load(const std::string& path, float bakedPixelHeight = 48);
    /// The first font found among the system's usual locations of the Debian DejaVu fonts, or nullptr.
    static std::unique_ptr<Font> loadDefault();

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    /// One byte of coverage per texel, rows from the top.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    float bakedPixelHeight() const { return bakedHeight_; }

    /// Lays out UTF-8 text at `pixelHeight` per line; '\n' starts a new line, every line centred in the
    /// widest. Code points outside the baked range draw as '?'.
    TextLayout layout(std::string_view utf8, float pixelHeight) const;

private:
    struct Baked {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, advance;
    };
    std::vector<uint8_t> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    float bakedHeight_ = 0;
    float ascent_ = 0;  // at the baked height, pixels above the baseline
    float lineGap_ = 0;
    std::vector<Baked> glyphs_;  // code points 32..255
};

/// Code points of UTF-8 text; malformed bytes read as U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine::window
