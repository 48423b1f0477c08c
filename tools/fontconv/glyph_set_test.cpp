// Building a face: where each host character's glyph comes from, the face's
// metrics, and the host character set agreeing with the Toolbox's own table.
#include "glyph_set.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "host_charset.h"
#include "pcf_builder.h"
#include "toolbox/text.h"

namespace fontconv {
namespace {

using testing::BuiltGlyph;

PcfFont fontOf(const std::vector<BuiltGlyph>& glyphs, const std::string& registry, const std::string& encoding,
               int32_t ascent, int32_t descent) {
    PcfFont font;
    std::string error;
    EXPECT_TRUE(readPcf(testing::buildPcf(glyphs, {{"CHARSET_REGISTRY", registry}, {"CHARSET_ENCODING", encoding}},
                                          {{"PIXEL_SIZE", 10}}, ascent, descent),
                        &font, &error))
        << error;
    return font;
}

// A text font with H, f, i, l and an accented capital whose ink rises one
// row above the font's ascent; a symbol font with pi at its own code 0x70.
PcfFont textFont() {
    return fontOf({{'H', 0, 6, 5, {"#...#", "#...#", "#####", "#...#", "#...#"}},
                   {'f', 0, 3, 5, {".#", "#.", "##", "#.", "#."}},
                   {'i', 0, 2, 5, {"#", ".", "#", "#", "#"}},
                   {'l', 0, 2, 5, {"#", "#", "#", "#", "#"}},
                   {'g', 0, 4, 1, {"###", "..#", "###"}},
                   {0xC5, 0, 6, 8, {"..#..", ".#.#.", "..#..", "#...#", "#...#", "#####", "#...#", "#...#"}}},
                  "ISO10646", "1", 7, 1);
}
PcfFont symbolFont() { return fontOf({{0x70, 0, 5, 3, {"####", ".#.#", ".#.#"}}}, "Adobe", "FontSpecific", 6, 1); }

TEST(GlyphSet, EachHostCharacterFindsItsGlyph) {
    HostFace face;
    std::string error;
    ASSERT_TRUE(buildHostFace(textFont(), symbolFont(), &face, &error)) << error;
    EXPECT_EQ(face.pixelSize, 10);
    EXPECT_FALSE(face.glyphs['H'].boxed);
    EXPECT_EQ(face.glyphs['H'].advance, 6);
    EXPECT_FALSE(face.glyphs[0x81].boxed) << "Mac Roman 0x81 is the ring-accented A (U+00C5)";
    EXPECT_EQ(face.glyphs[0x81].ascent, 8);
    EXPECT_FALSE(face.glyphs[0xB9].boxed) << "pi comes from the symbol font";
    EXPECT_EQ(face.glyphs[0xB9].advance, 5);
    const HostGlyph& fi = face.glyphs[0xDE];
    EXPECT_FALSE(fi.boxed);
    EXPECT_EQ(fi.advance, 3 + 2) << "fi is f and i side by side";
    ASSERT_EQ(fi.width, 4);
    EXPECT_TRUE(fi.pixels[0 * 4 + 1] && fi.pixels[0 * 4 + 3]) << "the top rows of f and of i's dot";
    EXPECT_EQ(face.glyphs[0xDF].advance, 3 + 2) << "fl";
    const int boxedCodes[] = {0, 9, 31, 127, 'A', 0xF0};
    for (int c : boxedCodes) {
        SCOPED_TRACE(c);
        const HostGlyph& g = face.glyphs[c];
        EXPECT_TRUE(g.boxed) << "control codes and characters neither font has draw the box";
        EXPECT_EQ(g.ascent, 5) << "as tall as the capitals";
        EXPECT_EQ(g.advance, g.width + 2);
    }
    EXPECT_EQ(face.ascent, 7);
    EXPECT_EQ(face.descent, 1);
    EXPECT_EQ(face.leading, 1 + 1) << "the accent rises one row above the ascent, g reaches one below the descent";
    EXPECT_EQ(face.widMax, 6);
}

TEST(GlyphSet, RefusesFontsInOtherEncodings) {
    HostFace face;
    std::string error;
    PcfFont latin1 = fontOf({{'H', 0, 6, 5, {"#"}}}, "ISO8859", "1", 7, 1);
    EXPECT_FALSE(buildHostFace(latin1, symbolFont(), &face, &error));
    EXPECT_NE(error.find("Unicode"), std::string::npos) << error;
    EXPECT_FALSE(buildHostFace(textFont(), textFont(), &face, &error)) << "the symbol font in its own encoding";
}

// Wherever the host character has a Windows-1252 counterpart, the Toolbox's
// host-to-Windows table must lead to the same character: the two tables
// describe one character set. 25 codes are Mac Roman's alone.
TEST(HostCharset, AgreesWithTheToolboxTable) {
    int own = 0;
    for (int c = 128; c < 256; ++c) {
        SCOPED_TRACE(c);
        wchar_t unicode = static_cast<wchar_t>(hostCharToUnicode(static_cast<uint8_t>(c)));
        char windows;
        BOOL lost = FALSE;
        if (WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &unicode, 1, &windows, 1, nullptr, &lost) != 1 || lost) {
            ++own;
            continue;
        }
        EXPECT_EQ(static_cast<uint8_t>(windows), TbHostToWindowsChar(static_cast<uint8_t>(c)));
    }
    EXPECT_EQ(own, 25);
    for (int c = 0; c < 128; ++c) EXPECT_EQ(hostCharToUnicode(static_cast<uint8_t>(c)), static_cast<uint32_t>(c));
}

}  // namespace
}  // namespace fontconv
