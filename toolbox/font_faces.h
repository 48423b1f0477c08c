// The faces of the application font, made at build time by lathe-fontconv
// from the packaged bitmap fonts (font_faces.cpp in the build tree): one face
// per pixel size, each with a glyph for every host character code.
#pragma once
#include <cstdint>

namespace toolbox {

// A glyph's ink box, relative to the pen on the baseline, and where its
// pixels start in its face's bitmap: `height` rows of (width + 7) / 8 bytes,
// the leftmost pixel in each byte's high bit.
struct Glyph {
    int8_t left;      // first ink column, right of the pen
    uint8_t width;    // ink columns
    int8_t ascent;    // ink rows above the baseline (the first row is ascent above it)
    uint8_t height;   // ink rows
    uint8_t advance;  // how far the pen moves
    uint32_t bits;    // offset in the face's bitmap
};

struct Face {
    int16_t pixelSize;
    int16_t ascent, descent, leading, widMax;
    const Glyph* glyphs;  // 256, by host character code
    const uint8_t* bitmap;
};

extern const Face kFaces[];  // by pixel size, smallest first
extern const int32_t kFaceCount;

}  // namespace toolbox
