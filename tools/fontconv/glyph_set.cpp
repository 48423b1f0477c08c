// Assembling a face: where each host character's glyph comes from, and the
// face's metrics.
#include "glyph_set.h"

#include <algorithm>
#include <cstdlib>

#include "host_charset.h"

namespace fontconv {
namespace {

// Where the symbol font keeps the signs of the host's set that text fonts
// lack (the symbol font's own encoding, not Unicode).
struct SymbolCode {
    uint32_t unicode;
    uint32_t symbol;
};
constexpr SymbolCode kSymbolCodes[] = {
    {0x221E, 0xA5},  // infinity
    {0x2202, 0xB6},  // partial differential
    {0x2211, 0xE5},  // summation
    {0x220F, 0xD5},  // product
    {0x03C0, 0x70},  // pi
    {0x222B, 0xF2},  // integral
    {0x03A9, 0x57},  // omega
    {0x221A, 0xD6},  // square root
    {0x2248, 0xBB},  // almost equal
    {0x2206, 0x44},  // increment (delta)
    {0x25CA, 0xE0},  // lozenge
};

HostGlyph fromPcf(const PcfGlyph& g) {
    HostGlyph h;
    h.left = g.left;
    h.width = g.right - g.left;
    h.ascent = g.ascent;
    h.height = g.ascent + g.descent;
    h.advance = g.advance;
    h.pixels = g.pixels;
    return h;
}

bool inkAt(const HostGlyph& g, int32_t x, int32_t y) {
    return x >= 0 && x < g.width && y >= 0 && y < g.height && g.pixels[static_cast<size_t>(y) * g.width + x];
}

// Two glyphs side by side as one: the second starts at the first's advance.
HostGlyph joined(const HostGlyph& a, const HostGlyph& b) {
    HostGlyph j;
    int32_t right = std::max(a.left + a.width, a.advance + b.left + b.width);
    int32_t bottom = std::max(a.height - a.ascent, b.height - b.ascent);  // rows below the baseline
    j.left = std::min(a.left, a.advance + b.left);
    j.width = right - j.left;
    j.ascent = std::max(a.ascent, b.ascent);
    j.height = j.ascent + bottom;
    j.advance = a.advance + b.advance;
    j.pixels.assign(static_cast<size_t>(j.width) * j.height, false);
    for (int32_t y = 0; y < j.height; ++y)
        for (int32_t x = 0; x < j.width; ++x) {
            int32_t px = j.left + x, row = j.ascent - y;  // pen-relative column, rows above the baseline
            j.pixels[static_cast<size_t>(y) * j.width + x] = inkAt(a, px - a.left, a.ascent - row) ||
                                                             inkAt(b, px - a.advance - b.left, b.ascent - row);
        }
    return j;
}

// A hollow box as tall as the capitals, about half as wide, with a pixel of
// space on each side.
HostGlyph missingBox(int32_t capHeight) {
    HostGlyph g;
    g.left = 1;
    g.width = std::max(3, capHeight / 2 + 1);
    g.ascent = g.height = capHeight;
    g.advance = g.width + 2;
    g.boxed = true;
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, false);
    for (int32_t y = 0; y < g.height; ++y)
        for (int32_t x = 0; x < g.width; ++x)
            g.pixels[static_cast<size_t>(y) * g.width + x] = y == 0 || y == g.height - 1 || x == 0 || x == g.width - 1;
    return g;
}

const PcfGlyph* glyphOf(const PcfFont& f, uint32_t code) {
    auto it = f.glyphs.find(code);
    return it == f.glyphs.end() ? nullptr : &it->second;
}

}  // namespace

bool buildHostFace(const PcfFont& text, const PcfFont& symbols, HostFace* face, std::string* error) {
    if (text.property("CHARSET_REGISTRY") != "ISO10646" || text.property("CHARSET_ENCODING") != "1")
        return *error = "the text font is not Unicode-encoded (ISO10646-1)", false;
    if (symbols.property("CHARSET_ENCODING") != "FontSpecific")
        return *error = "the symbol font is not in its own encoding (FontSpecific)", false;
    face->pixelSize = std::atoi(text.property("PIXEL_SIZE").c_str());
    if (face->pixelSize <= 0 || face->pixelSize > 127) return *error = "the text font has no usable PIXEL_SIZE", false;
    const PcfGlyph* capital = glyphOf(text, 'H');
    HostGlyph box = missingBox(capital ? capital->ascent : std::max(1, text.ascent * 3 / 4));
    for (int c = 0; c < 256; ++c) {
        HostGlyph& g = face->glyphs[c];
        const uint32_t u = hostCharToUnicode(static_cast<uint8_t>(c));
        const PcfGlyph* found = c < 32 || c == 127 ? nullptr : glyphOf(text, u);
        for (const SymbolCode& s : kSymbolCodes)
            if (!found && s.unicode == u) found = glyphOf(symbols, s.symbol);
        if (found) {
            g = fromPcf(*found);
        } else if ((u == 0xFB01 || u == 0xFB02) && glyphOf(text, 'f') && glyphOf(text, u == 0xFB01 ? 'i' : 'l')) {
            g = joined(fromPcf(*glyphOf(text, 'f')), fromPcf(*glyphOf(text, u == 0xFB01 ? 'i' : 'l')));
        } else {
            g = box;
        }
    }
    // The font's ascent and descent; the leading is what the ink of the
    // host's characters reaches beyond them, so that lines set ascent +
    // descent + leading apart never touch.
    face->ascent = text.ascent;
    face->descent = text.descent;
    int32_t inkAbove = 0, inkBelow = 0;
    face->widMax = 0;
    for (const HostGlyph& g : face->glyphs) {
        if (g.height > 0) {
            inkAbove = std::max(inkAbove, g.ascent);
            inkBelow = std::max(inkBelow, g.height - g.ascent);
        }
        face->widMax = std::max(face->widMax, g.advance);
    }
    face->leading = std::max(0, inkAbove - face->ascent) + std::max(0, inkBelow - face->descent);
    return true;
}

}  // namespace fontconv
