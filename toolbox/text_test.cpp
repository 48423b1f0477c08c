// The host <-> Windows character conversion must be a lossless bijection.
#include "toolbox/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "test_support/pascal_string.h"

// Checks the character conversion over every byte value and against known pairs, then the
// conversion between 32-bit numbers and decimal Pascal strings. The tests share no state, and the
// table-driven loops name the failing row through SCOPED_TRACE.
TEST(TextConversion, IsABijectionThatRoundTrips) {
    std::set<int> images;
    for (int c = 0; c < 256; ++c) {
        uint8_t w = TbHostToWindowsChar(static_cast<uint8_t>(c));
        images.insert(w);
        EXPECT_EQ(TbWindowsToHostChar(w), c) << "code " << c;
        if (c < 128) {
            EXPECT_EQ(w, c) << "ASCII code " << c << " must not change";
        }
    }
    // 256 different images from 256 codes mean that no two codes collide.
    EXPECT_EQ(images.size(), 256u);
}

TEST(TextConversion, KnownCharacters) {
    const struct {
        uint8_t mac, windows;
        const char* name;
    } cases[] = {
        {0x8E, 0xE9, "e acute"},        {0x80, 0xC4, "A diaeresis"},       {0xA5, 0x95, "bullet"},
        {0xD0, 0x96, "en dash"},        {0xD2, 0x93, "left double quote"}, {0xDB, 0x80, "euro"},
        {0xCA, 0xA0, "no-break space"}, {0xA7, 0xDF, "sharp s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TbHostToWindowsChar(c.mac), c.windows);
        EXPECT_EQ(TbWindowsToHostChar(c.windows), c.mac);
    }
    // The count of 4 leaves out the terminator, and the conversion works in place, so the same
    // buffer makes the trip both ways.
    char text[] = "caf\x8E";
    TbHostToWindowsText(text, 4);
    EXPECT_STREQ(text, "caf\xE9");
    TbWindowsToHostText(text, 4);
    EXPECT_STREQ(text, "caf\x8E");
}

TEST(NumberText, DecimalTextBothWays) {
    // The smallest value is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {-5, "-5"}, {300, "300"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        toolbox::testing::PascalString s;
        TbNumToString(c.value, s.bytes);
        EXPECT_EQ(s.str(), c.text);
        EXPECT_EQ(TbStringToNum(s.bytes), c.value);
    }
    // Reading stops at the first character that is not a digit, so "12ab" gives 12 and " 3" gives
    // 0. 4294967301 is 2^32 + 5 and wraps to 5.
    const struct {
        const char* text;
        int32_t value;
    } readings[] = {
        {"", 0}, {"+7", 7}, {"-", 0}, {"12ab", 12}, {" 3", 0}, {"4294967301", 5},
    };
    for (const auto& r : readings) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(TbStringToNum(toolbox::testing::PascalString(r.text).bytes), r.value);
    }
}
