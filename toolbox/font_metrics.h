// The application font: proportional bitmap faces converted at build time
// from packaged fonts (font_faces.h), used for every font number. A text size
// picks the face of the nearest pixel size (ties go to the larger); sizes far
// beyond the largest face draw a face at a whole-number scale. Size 0 or less
// means 12. Bold adds one pixel to each character's width and smears its ink
// one pixel to the right. Codes without a character draw as a hollow box.
#pragma once
#include <cstdint>

#include "font_faces.h"
#include "port_state.h"

namespace toolbox {

struct FontMetrics {
    const Face* face;
    int32_t scale;
    int32_t ascent, descent, leading, widMax;  // scaled; widMax includes bold's extra pixel
};

FontMetrics metricsFor(const PortState& s);
int32_t charWidth(const PortState& s, uint8_t c);
int32_t textWidth(const PortState& s, const uint8_t* text, int32_t count);
// Draws at the pen, moves the pen past the text.
void drawText(PortState& s, const uint8_t* text, int32_t count);

}  // namespace toolbox
