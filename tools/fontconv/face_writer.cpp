// The generated file: one bitmap and one glyph array per face, then the
// table of faces.
#include "face_writer.h"

#include <cstdio>

namespace fontconv {
namespace {

bool fitsSigned8(int32_t v) { return v >= -128 && v <= 127; }
bool fitsUnsigned8(int32_t v) { return v >= 0 && v <= 255; }

// Rows of (width + 7) / 8 bytes, the leftmost pixel in the high bit.
void appendBits(const HostGlyph& g, std::vector<uint8_t>& bitmap) {
    const int32_t rowBytes = (g.width + 7) / 8;
    for (int32_t y = 0; y < g.height; ++y)
        for (int32_t b = 0; b < rowBytes; ++b) {
            uint8_t byte = 0;
            for (int32_t k = 0; k < 8 && 8 * b + k < g.width; ++k)
                if (g.pixels[static_cast<size_t>(y) * g.width + 8 * b + k]) byte |= static_cast<uint8_t>(0x80 >> k);
            bitmap.push_back(byte);
        }
}

}  // namespace

bool writeFaceTable(const std::vector<HostFace>& faces, const std::vector<std::string>& header, std::string* out,
                    std::string* error) {
    std::string& s = *out;
    s.clear();
    for (const std::string& line : header) s += "// " + line + "\n";
    s += "// Do not edit: the build writes it anew.\n#include \"font_faces.h\"\n\nnamespace toolbox {\nnamespace {\n";
    char line[160];
    for (const HostFace& f : faces) {
        std::vector<uint8_t> bitmap;
        std::string glyphs;
        for (int c = 0; c < 256; ++c) {
            const HostGlyph& g = f.glyphs[c];
            if (!fitsSigned8(g.left) || !fitsUnsigned8(g.width) || !fitsSigned8(g.ascent) || !fitsUnsigned8(g.height) ||
                !fitsUnsigned8(g.advance))
                return *error = "a glyph of the " + std::to_string(f.pixelSize) + "-pixel face is too large", false;
            std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %u},  // 0x%02X\n", g.left, g.width, g.ascent,
                          g.height, g.advance, static_cast<unsigned>(bitmap.size()), c);
            glyphs += line;
            appendBits(g, bitmap);
        }
        std::snprintf(line, sizeof line, "const uint8_t kBitmap%d[] = {", f.pixelSize);
        s += line;
        for (size_t i = 0; i < bitmap.size(); ++i) {
            std::snprintf(line, sizeof line, "%s0x%02X,", i % 16 ? " " : "\n    ", bitmap[i]);
            s += line;
        }
        if (bitmap.empty()) s += "0";
        std::snprintf(line, sizeof line, "\n};\nconst Glyph kGlyphs%d[256] = {\n", f.pixelSize);
        s += line;
        s += glyphs + "};\n";
    }
    s += "\n}  // namespace\n\nconst Face kFaces[] = {\n";
    for (const HostFace& f : faces) {
        std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, kGlyphs%d, kBitmap%d},\n", f.pixelSize, f.ascent,
                      f.descent, f.leading, f.widMax, f.pixelSize, f.pixelSize);
        s += line;
    }
    std::snprintf(line, sizeof line, "};\nconst int32_t kFaceCount = %d;\n\n}  // namespace toolbox\n",
                  static_cast<int>(faces.size()));
    s += line;
    return true;
}

}  // namespace fontconv
