// The application font's metrics and drawing, and the text operations built
// on them.
#include <algorithm>

#include "font_metrics.h"
#include "qd_error.h"
#include "toolbox/testing.h"

namespace toolbox {
namespace {

constexpr int32_t kDefaultSize = 12;

bool bold(const PortState& s) { return (s.face & kBoldStyle) != 0; }

// The face and scale for a text size: the scale is size / largest face
// rounded (at least 1), the face the one nearest to size / scale.
const Face& faceFor(int32_t size, int32_t* scale) {
    if (size <= 0) size = kDefaultSize;
    const int32_t largest = kFaces[kFaceCount - 1].pixelSize;
    *scale = std::max<int32_t>(1, (size + largest / 2) / largest);
    const int32_t wanted = size / *scale;
    const Face* best = &kFaces[0];
    for (int32_t i = 1; i < kFaceCount; ++i) {
        int32_t d = std::abs(kFaces[i].pixelSize - wanted), bestD = std::abs(best->pixelSize - wanted);
        if (d <= bestD) best = &kFaces[i];  // faces run smallest first: ties go to the larger
    }
    return *best;
}

bool pixelAt(const Face& f, const Glyph& g, int32_t x, int32_t y) {
    return (f.bitmap[g.bits + static_cast<uint32_t>(y * ((g.width + 7) / 8) + x / 8)] >> (7 - x % 8) & 1) != 0;
}

constexpr size_t kDrawnTextKept = 2000;

// A buffer draws for its target, in the target's coordinates: the note goes there.
void noteDrawnText(const PortState& s, const uint8_t* text, int32_t count) {
    if (count <= 0) return;
    PortState* target = portOf(drawingTarget(s.record));
    if (!target) return;
    auto& notes = target->drawnText;
    if (notes.size() >= kDrawnTextKept) notes.erase(notes.begin(), notes.begin() + kDrawnTextKept / 2);
    notes.push_back({s.penH, s.penV, std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(count))});
}

}  // namespace

FontMetrics metricsFor(const PortState& s) {
    int32_t scale;
    const Face& f = faceFor(s.size, &scale);
    return FontMetrics{
        &f, scale, f.ascent * scale, f.descent * scale, f.leading * scale, f.widMax * scale + (bold(s) ? 1 : 0)};
}

int32_t charWidth(const PortState& s, uint8_t c) {
    FontMetrics m = metricsFor(s);
    return m.face->glyphs[c].advance * m.scale + (bold(s) ? 1 : 0);
}

int32_t textWidth(const PortState& s, const uint8_t* text, int32_t count) {
    FontMetrics m = metricsFor(s);
    int32_t w = 0, extra = bold(s) ? 1 : 0;
    for (int32_t i = 0; i < count; ++i) w += m.face->glyphs[text[i]].advance * m.scale + extra;
    return w;
}

// Copy mode first fills the character's whole cell (ascent above the
// baseline, descent below, its width across) with the background colour; ink
// that reaches beyond the cell (accents on capitals) is drawn all the same.
void drawText(PortState& s, const uint8_t* text, int32_t count) {
    noteDrawnText(s, text, count);
    FontMetrics m = metricsFor(s);
    const Face& f = *m.face;
    const int32_t extra = bold(s) ? 1 : 0;
    uint32_t fg = pixelOf(s.fg), bg = pixelOf(s.bg);
    int32_t startH = s.penH;
    for (int32_t i = 0; i < count; ++i) {
        const Glyph& g = f.glyphs[text[i]];
        int32_t w = g.advance * m.scale + extra;
        if (s.mode == kSrcCopy) fillBox(s, Box{s.penV - m.ascent, s.penH, s.penV + m.descent, s.penH + w}, bg);
        const int32_t top = s.penV - g.ascent * m.scale, left = s.penH + g.left * m.scale;
        // Each run of ink pixels in a row of the glyph is one box: the same
        // pixels as a box per ink pixel, since every box is filled alike.
        for (int32_t y = 0; y < g.height; ++y)
            for (int32_t x = 0; x < g.width; ++x) {
                if (!pixelAt(f, g, x, y)) continue;
                int32_t end = x + 1;
                while (end < g.width && pixelAt(f, g, end, y)) ++end;
                fillBox(
                    s,
                    Box{top + y * m.scale, left + x * m.scale, top + (y + 1) * m.scale, left + end * m.scale + extra},
                    fg);
                x = end;
            }
        s.penH += w;
    }
    if ((s.face & kUnderlineStyle) && s.penH > startH) fillBox(s, Box{s.penV + 1, startH, s.penV + 2, s.penH}, fg);
}

}  // namespace toolbox

using namespace toolbox;

TB_API void TbDrawString(const uint8_t* text) {
    withCurrent([text](PortState& s) { drawText(s, text + 1, text[0]); });
}

TB_API void TbDrawText(const void* text, int16_t first, int16_t count) {
    if (first < 0 || count <= 0) return;
    withCurrent([=](PortState& s) { drawText(s, static_cast<const uint8_t*>(text) + first, count); });
}

TB_API void TbDrawChar(uint8_t c) {
    withCurrent([c](PortState& s) { drawText(s, &c, 1); });
}

TB_API int32_t TbTestTakeDrawnText(GrafPtr port, char* buffer, int32_t capacity) {
    PortState* s = portOf(port);
    if (!s) {
        if (buffer && capacity > 0) buffer[0] = 0;
        return 0;
    }
    std::string lines;
    for (const auto& note : s->drawnText)
        lines += std::to_string(note.h) + " " + std::to_string(note.v) + " " + note.text + "\n";
    const auto length = static_cast<int32_t>(lines.size());
    if (!buffer || capacity <= length) return length;
    std::copy(lines.begin(), lines.end(), buffer);
    buffer[length] = 0;
    s->drawnText.clear();
    return length;
}

namespace {
// Widths and metrics as 16-bit answers: at the largest sizes a value can pass
// 16 bits, and answers 32767 rather than a wrapped negative number.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::min<int32_t>(32767, v)); }
}  // namespace

TB_API int16_t TbStringWidth(const uint8_t* text) {
    int16_t w = 0;
    withCurrent([&](PortState& s) { w = clamp16(textWidth(s, text + 1, text[0])); });
    return w;
}

TB_API int16_t TbTextWidth(const void* text, int16_t first, int16_t count) {
    int16_t w = 0;
    if (first < 0 || count <= 0) return 0;
    withCurrent([&](PortState& s) { w = clamp16(textWidth(s, static_cast<const uint8_t*>(text) + first, count)); });
    return w;
}

TB_API int16_t TbCharWidth(uint8_t c) {
    int16_t w = 0;
    withCurrent([&](PortState& s) { w = clamp16(charWidth(s, c)); });
    return w;
}

TB_API void TbGetFontInfo(FontInfo* info) {
    *info = FontInfo{0, 0, 0, 0};
    withCurrent([info](PortState& s) {
        FontMetrics m = metricsFor(s);
        *info = FontInfo{clamp16(m.ascent), clamp16(m.descent), clamp16(m.widMax), clamp16(m.leading)};
    });
}
