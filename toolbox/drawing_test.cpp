// Drawing primitives, pixel by pixel, against hand-drawn expectations.
#include "toolbox/drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox_fixture.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"

using toolbox::testing::ToolboxTest;

namespace {

class Drawing : public ToolboxTest {};

TEST_F(Drawing, FrameEraseAndPaint) {
    WindowPtr w = window(10, 6);
    Rect frame{1, 1, 5, 7};
    TbForeColor(kBlackColor);
    TbFrameRect(&frame);
    EXPECT_EQ(picture(w), rows({"..........", ".######...", ".#....#...", ".#....#...", ".######...", ".........."}));
    TbPaintRect(&frame);
    Rect inside{2, 2, 4, 6};
    TbBackColor(kWhiteColor);
    TbEraseRect(&inside);
    paint(0xFF0000, Rect{0, 8, 6, 20});  // cut at the port's right edge
    EXPECT_EQ(picture(w), rows({"........rr", ".######.rr", ".#....#.rr", ".#....#.rr", ".######.rr", "........rr"}));
}

TEST_F(Drawing, OriginAndClip) {
    WindowPtr w = window(6, 3);
    TbSetOrigin(10, 20);
    Rect port;
    TbGetPortRect(w, &port);
    EXPECT_EQ(port.left, 10);
    EXPECT_EQ(port.top, 20);
    Rect clip{20, 11, 23, 13};
    TbClipRect(&clip);
    paint(0x000000, Rect{0, 0, 100, 100});
    EXPECT_EQ(picture(w), rows({".##...", ".##...", ".##..."}));
    Point p{20, 10};  // the top-left pixel
    TbLocalToGlobal(&p);
    EXPECT_EQ(p.h, 100);
    EXPECT_EQ(p.v, 100);
    TbGlobalToLocal(&p);
    EXPECT_EQ(p.h, 10);
}

TEST_F(Drawing, PatternFillRepeatsFromTheLocalOrigin) {
    WindowPtr w = window(5, 3);
    const uint32_t cells[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    PixPatHandle pattern = TbNewPixPatFromPixels(cells, 2, 2);
    ASSERT_NE(pattern, nullptr);
    Rect r{0, 1, 3, 5};
    TbFillCRect(&r, pattern);
    EXPECT_EQ(picture(w), rows({".grgr", ".#b#b", ".grgr"}));
    TbEmptyHandle(pattern);  // purged: fills nothing, and no read of the empty block
    Rect all{0, 0, 3, 5};
    TbFillCRect(&all, pattern);
    EXPECT_EQ(TbQDError(), kNilHandleErr);
    EXPECT_EQ(picture(w), rows({".grgr", ".#b#b", ".grgr"}));
    TbDisposePixPat(pattern);
    Handle other = TbNewHandleClear(64);
    TbDisposePixPat(other);  // not a pattern: left to its owner
    EXPECT_TRUE(TbIsLiveHandle(toolbox::testing::valueOf(other)));
    TbDisposeHandle(other);
}

// Or mode adds the glyph's ink and leaves the rest; copy mode gives the same
// ink and fills the rest of the character's cell (its width, ascent above the
// baseline, descent below) with the background.
TEST_F(Drawing, TextInOrAndCopyModes) {
    const int16_t width = 12, height = 16, h = 1, baseline = 11;
    auto drawI = [&](int16_t mode) {
        WindowPtr w = window(width, height);
        paint(0xFF0000, Rect{0, 0, height, width});
        TbTextFont(1);
        TbTextSize(9);
        TbTextMode(mode);
        TbMoveTo(h, baseline);
        TbDrawChar('I');
        Point pen;
        TbGetPen(&pen);
        EXPECT_EQ(pen.h, h + TbCharWidth('I')) << "the pen moves by the character's width";
        return w;
    };
    WindowPtr orWindow = drawI(kSrcOr);
    FontInfo info;
    TbGetFontInfo(&info);
    const int16_t advance = TbCharWidth('I');
    std::string inked = picture(orWindow);
    ASSERT_NE(inked.find('#'), std::string::npos) << "I has ink";
    EXPECT_EQ(inked.find_first_not_of("r#\n"), std::string::npos) << "or mode draws ink only:\n" << inked;
    std::string expected = inked;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            char& p = expected[y * (width + 1) + x];
            bool inCell = y >= baseline - info.ascent && y < baseline + info.descent && x >= h && x < h + advance;
            if (p != '#' && inCell) p = '.';
        }
    EXPECT_EQ(picture(drawI(kSrcCopy)), expected);
}

// Widths add up character by character, the font is proportional, widMax is
// the widest character, and bold adds a pixel to each. Sizes pick the nearest
// face (9 and 10 the same, 8 its own), and twice the largest face's size draws
// that face at twice its scale.
TEST_F(Drawing, FontMetricsAndWidthsAgree) {
    window(10, 10);
    TbTextFont(1);
    TbTextSize(9);
    FontInfo info;
    TbGetFontInfo(&info);
    EXPECT_EQ(info.ascent, 10) << "the application font at 9 points is the 10-pixel face";
    EXPECT_EQ(info.descent, 2);
    EXPECT_GE(info.leading, 0);
    int16_t widest = 0;
    for (int c = 0; c < 256; ++c) widest = std::max(widest, TbCharWidth(static_cast<uint8_t>(c)));
    EXPECT_EQ(info.widMax, widest);
    int16_t hello = 0;
    for (char c : std::string("Hello")) hello += TbCharWidth(static_cast<uint8_t>(c));
    EXPECT_EQ(TbStringWidth(reinterpret_cast<const uint8_t*>("\x05Hello")), hello);
    EXPECT_EQ(TbTextWidth("Hello", 1, 3), TbCharWidth('e') + 2 * TbCharWidth('l'));
    EXPECT_GT(TbCharWidth('W'), TbCharWidth('i')) << "a proportional font";
    EXPECT_GT(TbCharWidth(0x01), 0) << "a code without a character draws the box, which has a width";

    auto metricsAt = [](int16_t size) {
        TbTextSize(size);
        FontInfo i;
        TbGetFontInfo(&i);
        return std::vector<int16_t>{i.ascent, i.descent, i.leading, i.widMax, TbCharWidth('W')};
    };
    EXPECT_EQ(metricsAt(9), metricsAt(10));
    EXPECT_NE(metricsAt(8), metricsAt(10));
    EXPECT_EQ(metricsAt(0), metricsAt(12)) << "size 0 is 12";
    std::vector<int16_t> at24 = metricsAt(24), at48 = metricsAt(48);
    for (size_t i = 0; i < at24.size(); ++i) EXPECT_EQ(at48[i], 2 * at24[i]) << "value " << i;
    EXPECT_GT(metricsAt(18)[0], metricsAt(9)[0]);

    TbTextSize(9);
    const int16_t plain = TbCharWidth('a'), plainMax = info.widMax;
    TbTextFace(kBoldStyle);
    EXPECT_EQ(TbCharWidth('a'), plain + 1);
    EXPECT_EQ(TbStringWidth(reinterpret_cast<const uint8_t*>("\x02"
                                                             "aa")),
              2 * (plain + 1));
    TbGetFontInfo(&info);
    EXPECT_EQ(info.widMax, plainMax + 1);
}

// Every host code draws in the font's face: the printable ones with ink of
// their own, the codes without a character as the one hollow box, the fi and
// fl ligatures as their two letters.
TEST_F(Drawing, EveryHostCodeDrawsItsGlyph) {
    const int16_t width = 60, height = 30, baseline = 20;
    WindowPtr w = window(width, height);
    TbTextFont(1);
    TbTextSize(9);
    Rect all{0, 0, height, width};
    auto drawn = [&](const std::string& text) {
        TbEraseRect(&all);
        TbMoveTo(10, baseline);
        TbDrawText(text.data(), 0, static_cast<int16_t>(text.size()));
        return picture(w);
    };
    const std::string box = drawn("\x01");
    ASSERT_NE(box.find('#'), std::string::npos) << "the box has ink";
    const std::string blank = drawn(" ");
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        std::string p = drawn(std::string(1, static_cast<char>(c)));
        bool noCharacter = c < 32 || c == 127 || c == 0xF0;  // control codes, the maker's logo
        if (noCharacter) {
            EXPECT_EQ(p, box);
        } else if (c == ' ' || c == 0xCA) {  // space, no-break space
            EXPECT_EQ(p, blank);
        } else {
            EXPECT_NE(p, box) << "a character of its own";
            EXPECT_NE(p, blank) << "with ink";
        }
    }
    EXPECT_EQ(drawn("\xDE"), drawn("fi"));
    EXPECT_EQ(drawn("\xDF"), drawn("fl"));
    EXPECT_EQ(TbCharWidth(0xDE), TbCharWidth('f') + TbCharWidth('i'));
}

TEST_F(Drawing, WidthsPastSixteenBitsStopAtTheLimit) {
    window(10, 10);
    TbTextFont(1);
    // 255 characters at the largest sizes are wider than 32767 pixels: both
    // width calls answer the limit, neither a wrapped negative width; so do
    // the character width and the font's metrics.
    const std::string text(255, 'W');
    toolbox::testing::PascalString str(text);
    TbTextSize(9);
    const int16_t at9 = static_cast<int16_t>(255 * TbCharWidth('W'));
    const struct {
        int16_t size;
        int16_t width;
    } cases[] = {{9, at9}, {300, 32767}, {32767, 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TbTextSize(c.size);
        EXPECT_EQ(TbStringWidth(str.bytes), c.width);
        EXPECT_EQ(TbTextWidth(text.data(), 0, 255), c.width);
        FontInfo info;
        TbGetFontInfo(&info);
        EXPECT_GT(info.ascent, 0);
        EXPECT_GT(info.widMax, 0);
        EXPECT_GT(TbCharWidth('W'), 0);
    }
}

// The columns that hold ink in a port's first rows.
std::pair<int32_t, int32_t> inkColumns(GrafPtr port, int32_t rowsToScan) {
    int32_t w, h, first = -1, last = -1;
    TbTestPortSize(port, &w, &h);
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < rowsToScan && y < h; ++y)
            if (TbTestPortPixel(port, x, y) == 0) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

TEST_F(Drawing, TextBoxJustification) {
    // The ink of "AB" drawn at the box's left edge, then shifted by what each
    // justification leaves over.
    const int16_t boxWidth = 40;
    WindowPtr plain = window(boxWidth, 14);
    TbTextFont(1);
    TbTextSize(9);
    FontInfo info;
    TbGetFontInfo(&info);
    TbMoveTo(0, info.ascent);
    TbDrawString(
        reinterpret_cast<const uint8_t*>("\x02"
                                         "AB"));
    const std::pair<int32_t, int32_t> atLeft = inkColumns(plain, 14);
    const int32_t spare = boxWidth - TbTextWidth("AB", 0, 2);
    ASSERT_GT(spare, 1);
    const struct {
        int16_t justification;
        int32_t shift;
    } cases[] = {
        {kJustLeft, 0},
        {kJustSystem, 0},
        {kJustCenter, spare / 2},
        {kJustRight, spare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.justification);
        WindowPtr w = window(boxWidth, 14);
        TbTextFont(1);
        TbTextSize(9);
        Rect box{0, 0, 14, boxWidth};
        TbTextBox("AB", 2, &box, c.justification);
        EXPECT_EQ(inkColumns(w, 14), std::make_pair(atLeft.first + c.shift, atLeft.second + c.shift));
        TbDisposeWindow(w);
        forget(w);
    }
}

TEST_F(Drawing, TextBoxWrapsAtSpacesAndClips) {
    // A box as wide as "EFGH": "AB CD EFGHIJ" wraps as AB / CD / EFGH / IJ,
    // one line every ascent + descent + leading, the last one cut by the box.
    WindowPtr boxed = window(60, 70);
    TbTextFont(1);
    TbTextSize(9);
    FontInfo info;
    TbGetFontInfo(&info);
    const int16_t lineWidth = TbTextWidth("EFGH", 0, 4), pitch = info.ascent + info.descent + info.leading;
    ASSERT_GT(TbTextWidth("AB CD", 0, 5), lineWidth) << "AB and CD need a line each";
    ASSERT_GT(TbTextWidth("EFGHI", 0, 5), lineWidth) << "EFGHIJ breaks after H";
    ASSERT_LT(lineWidth, 54);
    ASSERT_LT(3 * pitch + info.ascent / 2 + 2, 70);
    Rect box{2, 3, static_cast<int16_t>(2 + 3 * pitch + info.ascent / 2), static_cast<int16_t>(3 + lineWidth)};
    TbTextBox("AB CD EFGHIJ", 12, &box, kJustLeft);

    WindowPtr lines = window(60, 70);
    TbTextFont(1);
    TbTextSize(9);
    Rect clip = box;
    TbClipRect(&clip);
    const char* expected[] = {
        "\x02"
        "AB",
        "\x02"
        "CD",
        "\x04"
        "EFGH",
        "\x02"
        "IJ"};
    for (int i = 0; i < 4; ++i) {
        TbMoveTo(3, static_cast<int16_t>(2 + info.ascent + pitch * i));
        TbDrawString(reinterpret_cast<const uint8_t*>(expected[i]));
    }
    EXPECT_EQ(picture(boxed), picture(lines));

    // Line breaks, and a text box erases what it covers.
    paint(0xFF0000, box);
    TbTextBox("A\rB\r\nC\nD", 8, &box, kJustLeft);
    std::string p = picture(lines);
    EXPECT_EQ(p.find('r'), std::string::npos) << "the box was erased first";
}

TEST_F(Drawing, TextBoxWithEmptyAndLongestTexts) {
    // Red around the box shows that nothing is drawn outside it; the pen
    // stays where it was.
    WindowPtr w = window(20, 30);
    TbTextFont(1);
    TbTextSize(9);
    Rect all{0, 0, 30, 20}, box{4, 3, 26, 17};
    std::string longest;
    for (int i = 0; i < 255; ++i) longest += (i % 6 == 5) ? ' ' : static_cast<char>('A' + i % 26);
    const std::string wideWord(255, 'W');
    const struct {
        const char* name;
        const std::string text;
        bool ink;
    } cases[] = {
        {"empty", "", false},
        {"255 with spaces", longest, true},
        {"one 255-character word", wideWord, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paint(0xFF0000, all);
        TbMoveTo(7, 9);
        TbTextBox(c.text.data(), static_cast<int32_t>(c.text.size()), &box, kJustCenter);
        bool ink = false;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                bool inside = y >= box.top && y < box.bottom && x >= box.left && x < box.right;
                uint32_t p = TbTestPortPixel(w, x, y);
                if (!inside) {
                    ASSERT_EQ(p, 0xFF0000u) << "outside the box at " << x << "," << y;
                    continue;
                }
                ASSERT_NE(p, 0xFF0000u) << "the box is erased at " << x << "," << y;
                ink = ink || p == 0;
            }
        EXPECT_EQ(ink, c.ink);
        Point pen;
        TbGetPen(&pen);
        EXPECT_EQ(pen.h, 7);
        EXPECT_EQ(pen.v, 9);
    }
}

TEST_F(Drawing, ExtremeRectanglesAreClippedToThePort) {
    // Each rectangle is drawn with every rectangle call into a port painted
    // green; what changes is only the part inside both the port and the
    // rectangle.
    const struct {
        const char* name;
        Rect r;
        int32_t changed;
    } cases[] = {
        {"widest", {-32768, -32768, 32767, 32767}, 6 * 4},
        {"inverted", {32767, 32767, -32768, -32768}, 0},
        {"far above and left", {-32768, -32768, -32000, -32000}, 0},
        {"far below and right", {32000, 32000, 32767, 32767}, 0},
        {"across the top-left corner", {-32768, -32768, 2, 3}, 2 * 3},
        {"empty", {1, 1, 1, 5}, 0},
    };
    const uint32_t blue = 0x0000FF;
    PixPatHandle pattern = TbNewPixPatFromPixels(&blue, 1, 1);
    ASSERT_NE(pattern, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPtr w = window(6, 4);
        Rect all{0, 0, 4, 6};
        auto changed = [&] {
            int32_t n = 0;
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 6; ++x) n += TbTestPortPixel(w, x, y) != 0x00FF00;
            paint(0x00FF00, all);
            return n;
        };
        paint(0x00FF00, all);
        TbEraseRect(&c.r);
        EXPECT_EQ(changed(), c.changed) << "erase";
        TbPaintRect(&c.r);
        EXPECT_EQ(changed(), c.changed) << "paint";
        TbFillCRect(&c.r, pattern);
        EXPECT_EQ(changed(), c.changed) << "pattern";
        TbFrameRect(&c.r);
        EXPECT_LE(changed(), c.changed) << "frame";
        TbTextBox("x", 1, &c.r, kJustLeft);
        EXPECT_EQ(changed(), c.changed) << "text box";
        TbInvalRect(&c.r);
        TbClipRect(&c.r);
        TbEraseRect(&all);
        EXPECT_EQ(changed(), c.changed) << "clipped to the rectangle";
        TbDisposeWindow(w);
        forget(w);
    }
    TbDisposePixPat(pattern);
}

TEST_F(Drawing, BufferedDrawingReachesTheWindowAtItsEnd) {
    WindowPtr w = window(6, 4);
    TbTextFont(1);
    TbTextSize(9);
    Rect area{0, 0, 4, 6};
    ASSERT_EQ(TbBeginBufferedDrawing(&area), 0);
    GrafPtr buffer;
    TbGetPort(&buffer);
    EXPECT_NE(buffer, w);
    EXPECT_EQ(TbGetPortTextFont(buffer), 1) << "the buffer takes the window's font and size";
    EXPECT_EQ(TbGetPortTextSize(buffer), 9);
    paint(0x000000, Rect{1, 1, 3, 5});
    EXPECT_EQ(picture(w), rows({"......", "......", "......", "......"})) << "nothing reaches the window yet";
    ASSERT_EQ(TbEndBufferedDrawing(), 0);
    GrafPtr now;
    TbGetPort(&now);
    EXPECT_EQ(now, w);
    EXPECT_EQ(picture(w), rows({"......", ".####.", ".####.", "......"}));
    EXPECT_EQ(TbEndBufferedDrawing(), kParamErr) << "no buffer open";
    EXPECT_FALSE(TbIsPort(buffer));

    TbTestFailAllocation(1);
    EXPECT_EQ(TbBeginBufferedDrawing(&area), kMemFullErr);
    TbGetPort(&now);
    EXPECT_EQ(now, w) << "without a buffer the window stays current";
}

// The strings drawn in a window, directly, through a buffer over it and as a
// text box's lines, come back as text, oldest first, and are then forgotten;
// a buffer too small takes nothing.
TEST_F(Drawing, DrawnTextIsNotedForTheWindowItShowsIn) {
    WindowPtr w = window(200, 60);
    TbTextFont(1);
    TbTextSize(9);
    TbMoveTo(10, 20);
    TbDrawString(reinterpret_cast<const uint8_t*>("\x05Title"));
    Rect area{0, 0, 60, 200};
    ASSERT_EQ(TbBeginBufferedDrawing(&area), 0);
    TbMoveTo(12, 40);
    TbDrawText("Record 300 of 1200", 0, 18);
    TbDrawText("", 0, 0);
    ASSERT_EQ(TbEndBufferedDrawing(), 0);
    Rect box{44, 5, 60, 200};
    TbTextBox("two words", 9, &box, 0);
    const std::string expected = "10 20 Title\n12 40 Record 300 of 1200\n";
    char small[8];
    int32_t n = TbTestTakeDrawnText(w, small, sizeof small);
    EXPECT_GT(n, static_cast<int32_t>(expected.size()));
    std::vector<char> text(static_cast<size_t>(n) + 1);
    EXPECT_EQ(TbTestTakeDrawnText(w, text.data(), n + 1), n) << "nothing was taken by the call too small";
    EXPECT_EQ(std::string(text.data()).substr(0, expected.size()), expected);
    EXPECT_NE(std::string(text.data()).find(" two words\n"), std::string::npos) << text.data();
    EXPECT_EQ(TbTestTakeDrawnText(w, text.data(), n + 1), 0) << "taken once";
    EXPECT_EQ(TbTestTakeDrawnText(nullptr, text.data(), n + 1), 0) << "no port, no text";
}

// Each buffer starts from the window's pixels, and white where it reaches
// beyond the window, whatever the buffers before it held.
TEST_F(Drawing, BufferedDrawingStartsFromTheWindowEveryTime) {
    WindowPtr w = window(6, 4);
    paint(0xFF0000, Rect{0, 0, 2, 6});
    const struct {
        Rect area;
        const char* why;
        std::string expected;
    } cases[] = {
        {{0, 0, 4, 6}, "the whole window", rows({"rrrrrr", "rrrrrr", "......", "......"})},
        {{0, 0, 4, 6}, "the same size again", rows({"rrrrrr", "rrrrrr", "......", "......"})},
        {{1, 2, 5, 8}, "reaching beyond the window", rows({"rrrr..", "......", "......", "......"})},
        {{-1, -1, 3, 5}, "reaching before the window", rows({"......", ".rrrrr", ".rrrrr", "......"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(TbBeginBufferedDrawing(&c.area), 0);
        GrafPtr buffer;
        TbGetPort(&buffer);
        EXPECT_EQ(picture(buffer), c.expected);
        paint(0x0000FF, c.area);  // left in the buffer's storage when it ends
        Rect all{-10, -10, 10, 10};
        TbClipRect(&all);
        ASSERT_EQ(TbEndBufferedDrawing(), 0);
        paint(0xFFFFFF, Rect{0, 0, 4, 6});
        paint(0xFF0000, Rect{0, 0, 2, 6});
    }
    EXPECT_EQ(picture(w), rows({"rrrrrr", "rrrrrr", "......", "......"}));
}

TEST_F(Drawing, NothingHappensWithoutACurrentPort) {
    WindowPtr w = window(4, 4);
    TbDisposeWindow(w);
    forget(w);
    GrafPtr now;
    TbGetPort(&now);
    EXPECT_EQ(now, nullptr);
    Rect r{0, 0, 4, 4};
    TbPaintRect(&r);
    EXPECT_EQ(TbQDError(), kNilHandleErr);
    TbDrawString(reinterpret_cast<const uint8_t*>("\x01x"));
    TbSetPort(reinterpret_cast<GrafPtr>(0x1234));
    TbGetPort(&now);
    EXPECT_EQ(now, nullptr);
}

TEST_F(Drawing, InvalidationKeepsTheUpdateRegion) {
    WindowPtr w = window(50, 50);
    TbValidateWindow(w);
    RgnHandle update = TbNewRgn();
    Rect a{0, 0, 10, 10}, b{5, 5, 20, 20};
    TbInvalRect(&a);
    TbInvalRect(&b);
    TbValidRect(&a);
    TbGetWindowUpdateRgn(w, update);
    Rect bounds;
    TbGetRegionBounds(update, &bounds);
    EXPECT_EQ(bounds.top, 5);
    EXPECT_EQ(bounds.bottom, 20);
    EXPECT_EQ(TbRegionRectCount(update), 2);
    TbValidateWindow(w);
    TbGetWindowUpdateRgn(w, update);
    EXPECT_TRUE(TbEmptyRgn(update));
    // Invalidating while a buffer is current invalidates the window.
    Rect all{0, 0, 50, 50};
    ASSERT_EQ(TbBeginBufferedDrawing(&all), 0);
    TbInvalRect(&a);
    TbEndBufferedDrawing();
    TbGetWindowUpdateRgn(w, update);
    TbGetRegionBounds(update, &bounds);
    EXPECT_EQ(bounds.bottom, 10);
    TbDisposeRgn(update);
}

// A rectangle already inside the update region leaves it as it was; one that
// is not, also once the origin has moved, is added to it.
TEST_F(Drawing, InvalidatingAgainAddsOnlyWhatIsNew) {
    const struct {
        const char* what;
        int16_t originH, originV;
        Rect r;
        Rect bounds;
        int32_t rects;
    } cases[] = {
        {"inside", 0, 0, {5, 5, 15, 15}, {0, 0, 20, 20}, 1},
        {"the same rectangle", 0, 0, {0, 0, 20, 20}, {0, 0, 20, 20}, 1},
        {"inside once the origin moved", 10, 10, {0, 0, 20, 20}, {0, 0, 20, 20}, 1},
        {"inside in local coordinates only", -30, -30, {0, 0, 10, 10}, {0, 0, 40, 40}, 2},
        {"across an edge", 0, 0, {10, 10, 30, 30}, {0, 0, 30, 30}, 3},
        {"partly outside the window", 0, 0, {0, 40, 20, 70}, {0, 0, 20, 50}, 2},
    };
    WindowPtr w = window(50, 50);
    RgnHandle update = TbNewRgn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TbSetOrigin(0, 0);
        TbValidateWindow(w);
        Rect first{0, 0, 20, 20};
        TbInvalRect(&first);
        TbSetOrigin(c.originH, c.originV);
        TbInvalRect(&c.r);
        TbSetOrigin(0, 0);
        TbGetWindowUpdateRgn(w, update);
        Rect bounds;
        TbGetRegionBounds(update, &bounds);
        EXPECT_EQ(bounds.top, c.bounds.top);
        EXPECT_EQ(bounds.left, c.bounds.left);
        EXPECT_EQ(bounds.bottom, c.bounds.bottom);
        EXPECT_EQ(bounds.right, c.bounds.right);
        EXPECT_EQ(TbRegionRectCount(update), c.rects);
    }
    TbDisposeRgn(update);
}

// The host's update bracket: drawing reaches only what was invalidated, the
// region is emptied at its start, and invalidations made inside it wait for
// the next update.
TEST_F(Drawing, UpdatesDrawOnlyTheInvalidatedPart) {
    WindowPtr w = window(6, 3);
    TbValidateWindow(w);
    Rect dirty{0, 1, 2, 3};  // top, left, bottom, right
    TbInvalRect(&dirty);
    TbBeginUpdate(w);
    RgnHandle update = TbNewRgn();
    TbGetWindowUpdateRgn(w, update);
    EXPECT_TRUE(TbEmptyRgn(update)) << "the update starts with an empty update region";
    paint(0x000000, Rect{0, 0, 3, 6});
    Rect later{2, 4, 3, 6};
    TbInvalRect(&later);
    Rect all{0, 0, 3, 6};
    ASSERT_EQ(TbBeginBufferedDrawing(&all), 0);
    paint(0xFF0000, Rect{0, 2, 3, 3});
    TbEndBufferedDrawing();
    TbEndUpdate(w);
    EXPECT_EQ(picture(w), rows({".#r...", ".#r...", "......"})) << "drawing, buffered or not, stays in the update";
    TbGetWindowUpdateRgn(w, update);
    Rect bounds;
    TbGetRegionBounds(update, &bounds);
    EXPECT_EQ(bounds.left, 4) << "an invalidation inside the update is kept for the next one";
    paint(0x000000, Rect{2, 0, 3, 1});
    EXPECT_EQ(picture(w), rows({".#r...", ".#r...", "#....."})) << "after the update drawing reaches the whole window";
    TbDisposeRgn(update);
}

// Within one update of several rectangles, drawing follows every change of
// the clip and of the origin made meanwhile, and a buffer opened after the
// window moved still lands in the update only.
TEST_F(Drawing, UpdatesFollowClipAndOriginChangedInsideThem) {
    WindowPtr w = window(6, 3);
    TbValidateWindow(w);
    Rect first{0, 0, 1, 2}, second{2, 4, 3, 6};
    TbInvalRect(&first);
    TbInvalRect(&second);
    TbBeginUpdate(w);
    paint(0x000000, Rect{0, 0, 3, 6});
    EXPECT_EQ(picture(w), rows({"##....", "......", "....##"}));
    Rect right{0, 1, 3, 6};
    TbClipRect(&right);
    paint(0xFF0000, Rect{0, 0, 3, 6});
    EXPECT_EQ(picture(w), rows({"#r....", "......", "....rr"})) << "the narrower clip";
    Rect all{-100, -100, 100, 100};
    TbClipRect(&all);
    TbSetOrigin(2, 1);
    paint(0x0000FF, Rect{1, 2, 2, 3});  // the top-left pixel in local coordinates
    EXPECT_EQ(picture(w), rows({"br....", "......", "....rr"})) << "the moved origin";
    TbSetOrigin(0, 0);
    TbMoveWindow(w, 40, 30, 0);
    Rect buffered{0, 3, 3, 6};
    ASSERT_EQ(TbBeginBufferedDrawing(&buffered), 0);
    paint(0x00FF00, buffered);
    ASSERT_EQ(TbEndBufferedDrawing(), 0);
    TbEndUpdate(w);
    EXPECT_EQ(picture(w), rows({"br....", "......", "....gg"})) << "a buffer after the window moved";
}

}  // namespace
