// Reading PCF fonts: every byte order, bit order and padding gives the same
// glyphs; damaged files are refused without a read past their end.
#include "pcf_font.h"

#include <gtest/gtest.h>

#include "pcf_builder.h"
#include "test_support/guarded_bytes.h"

namespace fontconv {
namespace {

using testing::BuiltGlyph;
using testing::PcfLayout;

// An 'A' with ink wider than 8 columns (two bytes a row) and a descending
// comma that starts right of the pen and is drawn partly below the baseline.
const std::vector<BuiltGlyph> kGlyphs = {
    {'A', 0, 11, 4, {"....##....", "..#....#..", "##########", "#........#"}},
    {',', 1, 3, 1, {"#.", ".#", "#."}},
    {0x20AC, -1, 6, 3, {"..##", ".#..", "####"}},
};

// Checks readPcf against fonts made by buildPcf from one set of glyphs. sample adds fixed
// properties, ascent and descent and varies just the layout, so that one set of expected values
// serves every case. The first test compares each field and pixel with the drawn rows; the second
// feeds in shortened and altered copies of a valid file, held in GuardedBytes.
std::string sample(const PcfLayout& layout) {
    return testing::buildPcf(kGlyphs, {{"CHARSET_REGISTRY", "ISO10646"}, {"FAMILY_NAME", "Sample"}},
                             {{"PIXEL_SIZE", 10}}, 9, 2, layout);
}

TEST(PcfFont, ReadsEveryLayoutAlike) {
    // Layout values are big-endian, high bit first, compressed metrics, pad and unit, in that
    // order. The last two cases combine a unit above 1 with differing byte and bit order, the only
    // combination in which scan units are swapped.
    const struct {
        const char* name;
        PcfLayout layout;
    } cases[] = {
        {"big-endian, high bit first, 4-byte rows", {true, true, false, 4, 1}},
        {"little-endian, low bit first, 1-byte rows", {false, false, false, 1, 1}},
        {"compressed metrics, 2-byte rows", {true, true, true, 2, 1}},
        {"little-endian bytes, high bit first, 4-byte units", {false, true, false, 4, 4}},
        {"big-endian bytes, low bit first, 2-byte units", {true, false, true, 8, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PcfFont font;
        std::string error;
        ASSERT_TRUE(readPcf(sample(c.layout), &font, &error)) << error;
        EXPECT_EQ(font.ascent, 9);
        EXPECT_EQ(font.descent, 2);
        EXPECT_EQ(font.property("FAMILY_NAME"), "Sample");
        EXPECT_EQ(font.property("PIXEL_SIZE"), "10");
        // Codes marked 0xFFFF must not appear: the encodings table has 33 × 256 entries here, yet
        // just three glyphs come out.
        ASSERT_EQ(font.glyphs.size(), kGlyphs.size());
        for (const BuiltGlyph& b : kGlyphs) {
            SCOPED_TRACE(b.code);
            // Stops the test here if the code is missing, since at() below would throw.
            ASSERT_TRUE(font.glyphs.count(b.code));
            const PcfGlyph& g = font.glyphs.at(b.code);
            int32_t width = static_cast<int32_t>(b.rows[0].size()), height = static_cast<int32_t>(b.rows.size());
            EXPECT_EQ(g.left, b.left);
            EXPECT_EQ(g.right - g.left, width);
            EXPECT_EQ(g.advance, b.advance);
            EXPECT_EQ(g.ascent, b.ascent);
            // For the comma this is 3 rows - 1 = 2 rows below the baseline.
            EXPECT_EQ(g.descent, height - b.ascent);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) EXPECT_EQ(g.at(x, y), b.rows[y][x] == '#') << x << "," << y;
        }
    }
}

TEST(PcfFont, DamagedFilesAreRefusedWithinTheirBytes) {
    const std::string good = sample(PcfLayout());
    PcfFont font;
    std::string error;
    // Every proper prefix must fail, even one lacking a single byte, because the encodings come
    // last in the file and their final entry is needed.
    for (size_t n = 0; n < good.size(); ++n) {
        toolbox::testing::GuardedBytes cut(std::string_view(good).substr(0, n));
        ASSERT_TRUE(cut.ok());
        EXPECT_FALSE(readPcf(cut.view(), &font, &error)) << "cut at " << n;
    }
    toolbox::testing::Mutator m(4099);
    for (int round = 0; round < 3000; ++round) {
        toolbox::testing::GuardedBytes bytes(m.mutate(good));
        ASSERT_TRUE(bytes.ok());
        // An altered file may still be a readable font, for instance with one pixel changed, so
        // success is accepted too.
        if (!readPcf(bytes.view(), &font, &error)) {
            EXPECT_FALSE(error.empty()) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace fontconv
