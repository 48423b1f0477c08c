// Reading X11 bitmap fonts in the Portable Compiled Format (PCF): the font's
// properties, ascent and descent, and each glyph's metrics and pixels by its
// code in the font's encoding.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fontconv {

struct PcfGlyph {
    int16_t left = 0, right = 0;      // ink columns [left, right) from the pen
    int16_t advance = 0;              // how far the pen moves
    int16_t ascent = 0, descent = 0;  // ink rows above and below the baseline
    // (right - left) × (ascent + descent) pixels, row by row from the top.
    std::vector<bool> pixels;
    bool at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * (right - left) + x]; }
};

struct PcfFont {
    std::map<std::string, std::string> properties;  // numbers as decimal text
    int32_t ascent = 0, descent = 0;                // the font's, above and below the baseline
    int32_t defaultChar = -1;                       // the font's code for missing characters, -1 for none
    std::map<uint32_t, PcfGlyph> glyphs;            // by code in the font's encoding

    std::string property(const std::string& name) const {
        auto it = properties.find(name);
        return it == properties.end() ? std::string() : it->second;
    }
};

// False with a reason for anything malformed; never reads outside bytes.
bool readPcf(std::string_view bytes, PcfFont* font, std::string* error);

}  // namespace fontconv
