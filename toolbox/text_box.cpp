// Wrapped text in a box: lines break at CR, LF (CR LF counts once) and at the
// last space that lets the line fit; a word wider than the box breaks between
// characters. Spaces at a break belong to neither line.
#include <vector>

#include "font_metrics.h"

using namespace toolbox;

namespace {

// Splits text into lines measured with the port's font and draws them downwards from the top of a
// box. wrap only computes ranges into the caller's bytes; TbTextBox then measures, aligns and
// draws each range through the port's pen. Clip and pen are changed for the drawing and put back
// afterwards.
struct Line {
    int32_t first, count;
};

// With characters 1 wide and a width of 5, "ab cdef" overflows at 'e', goes back to the space at 2
// and gives {0, 2}, then {3, 4}. Two CRs in a row give an empty line between them.
std::vector<Line> wrap(const PortState& s, const uint8_t* text, int32_t length, int32_t width) {
    std::vector<Line> lines;
    int32_t i = 0;
    while (i < length) {
        int32_t start = i, lineWidth = 0, lastSpace = -1;
        while (i < length && text[i] != '\r' && text[i] != '\n') {
            int32_t w = charWidth(s, text[i]);
            if (text[i] == ' ') lastSpace = i;
            // A space may overhang the edge, as it is trimmed below. The i > start test puts at
            // least one character on each line, so even a box narrower than a character cannot
            // stall the loop.
            if (lineWidth + w > width && text[i] != ' ' && i > start) {
                if (lastSpace > start) i = lastSpace;  // break at the last space
                break;
            }
            lineWidth += w;
            ++i;
        }
        int32_t end = i;
        while (end > start && text[end - 1] == ' ') --end;
        lines.push_back({start, end - start});
        if (i < length && text[i] == '\r') {
            ++i;
            if (i < length && text[i] == '\n') ++i;
        } else if (i < length && text[i] == '\n') {
            ++i;
        } else {
            while (i < length && text[i] == ' ') ++i;
        }
    }
    return lines;
}

}  // namespace

TB_API void TbTextBox(const void* text, int32_t length, const Rect* box, int16_t justification) {
    withCurrent([&](PortState& s) {
        Box b = boxOf(*box);
        // The background is filled before the early return, so empty text still erases the box.
        fillBox(s, b, pixelOf(s.bg));
        if (!text || length <= 0 || b.empty()) return;
        const uint8_t* chars = static_cast<const uint8_t*>(text);
        FontMetrics m = metricsFor(s);
        int32_t width = b.right - b.left, lineHeight = m.ascent + m.descent + m.leading;
        RectList savedClip = s.clip;
        int32_t savedH = s.penH, savedV = s.penV;
        s.clip = combine(s.clip, {b}, SetOp::Intersect);
        int32_t baseline = b.top + m.ascent;
        for (const Line& line : wrap(s, chars, length, width)) {
            // Stops at the first line whose top is at or below the box; a line that fits only
            // partly is drawn and clipped.
            if (baseline - m.ascent >= b.bottom) break;
            int32_t w = textWidth(s, chars + line.first, line.count);
            int32_t h = b.left;
            if (w < width && justification == kJustCenter) h += (width - w) / 2;
            if (w < width && justification == kJustRight) h += width - w;
            s.penH = h;
            s.penV = baseline;
            drawText(s, chars + line.first, line.count);
            baseline += lineHeight;
        }
        s.clip = savedClip;
        s.penH = savedH;
        s.penV = savedV;
    });
}
