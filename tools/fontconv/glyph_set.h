// One face of the Toolbox's application font as the Toolbox draws it: a
// glyph for each of the 256 host character codes, taken from a Unicode-encoded
// text font, the mathematical signs it lacks from a symbol font of the same
// size, the fi and fl ligatures composed of their letters, and a hollow box
// for control codes and the characters neither font has.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pcf_font.h"

namespace fontconv {

struct HostGlyph {
    int32_t left = 0, width = 0;     // ink columns from the pen
    int32_t ascent = 0, height = 0;  // ink rows: from `ascent` above the baseline, `height` down
    int32_t advance = 0;
    std::vector<bool> pixels;  // width × height, row by row
    bool boxed = false;        // the missing-character box
};

struct HostFace {
    int32_t pixelSize = 0;
    int32_t ascent = 0, descent = 0, leading = 0, widMax = 0;
    HostGlyph glyphs[256];
};

// False with a reason when the fonts are not what the face needs.
bool buildHostFace(const PcfFont& text, const PcfFont& symbols, HostFace* face, std::string* error);

}  // namespace fontconv
