// The one bitmap font: 5 × 7 glyphs for the printable ASCII codes in a cell
// 6 pixels wide, drawn at a whole-number scale that follows the text size
// (1 up to size 13, 2 up to 22, ...). Font 1 at size 9 is its natural form;
// every other font and size uses the same glyphs. Codes outside 32–126 draw
// as a hollow box.
#pragma once
#include <cstdint>

#include "port_state.h"

namespace tb {

struct FontMetrics {
    int32_t scale;
    int32_t ascent, descent, leading, advance;
};

FontMetrics metricsFor(const PortState& s);
int32_t charWidth(const PortState& s, uint8_t c);
int32_t textWidth(const PortState& s, const uint8_t* text, int32_t count);
// Draws at the pen, moves the pen past the text.
void drawText(PortState& s, const uint8_t* text, int32_t count);

}  // namespace tb
