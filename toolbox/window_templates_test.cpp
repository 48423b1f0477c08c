// Windows from "WIND" templates and patterns from "ppat" resources, read from
// a resource file in the chain.
#include <string>

#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "toolbox/resources.h"
#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

// Builds big-endian "WIND" and "ppat" records byte by byte, stores them in a fresh resource file,
// and checks what TbGetNewWindow and TbGetPixPat make of them. SetUp adds both well-formed and
// damaged records, and the tests then ask for them by id. Damaged or absent ones must give null.
constexpr FourCC kWind = 0x57494E44, kPpat = 0x70706174;

// Keeps the low 16 bits, high byte first: 0x8001 becomes the bytes 80 01.
std::string be16(int v) { return std::string{static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// The fixed part is 18 bytes, followed by the title's length byte and its text. A true flag is
// 0x0100, so a reader looking only at the low byte of the word would take it for false.
std::string windTemplate(int top, int left, int bottom, int right, bool visible, bool goAway,
                         const std::string& title) {
    return be16(top) + be16(left) + be16(bottom) + be16(right) + be16(4) + be16(visible ? 0x0100 : 0) +
           be16(goAway ? 0x0100 : 0) + be32(77) + std::string(1, static_cast<char>(title.size())) + title;
}

// A 2 × 2 pattern of 2-bit pixels: red, green / blue, black.
std::string colourPattern() {
    // The offsets must follow the lengths of the parts: this record is 28 bytes, so the pixmap
    // starts at 28; the pixmap is 50 bytes, so the data starts at 78; the data is 2 bytes, so the
    // colour table starts at 80.
    std::string record = be16(1) + be32(28) + be32(78) + be32(0) + be16(0) + be32(0) + std::string(8, '\0');
    std::string pixmap = be32(0) + be16(0x8001) + be16(0) + be16(0) + be16(2) + be16(2) + be16(0) + be16(0) + be32(0) +
                         be32(0x00480000) + be32(0x00480000) + be16(0) + be16(2) + be16(1) + be16(2) + be32(0) +
                         be32(80) + be32(0);
    // Each row takes one byte, of which the upper four bits are used: 0x10 holds pixels 0 and 1,
    // 0xB0 pixels 2 and 3.
    std::string data = std::string{static_cast<char>(0x10), static_cast<char>(0xB0)};  // rows 00 01 and 10 11
    // The count word holds the last index, 3, for four entries. Each is a pixel value followed by
    // its red, green and blue words.
    std::string table = be32(0) + be16(0) + be16(3) + be16(0) + be16(0xFFFF) + be16(0) + be16(0) + be16(1) + be16(0) +
                        be16(0xFFFF) + be16(0) + be16(2) + be16(0) + be16(0) + be16(0xFFFF) + be16(3) + be16(0) +
                        be16(0) + be16(0);
    return record + pixmap + data + table;
}

class Templates : public ToolboxTest {
protected:
    void SetUp() override {
        // The base class notes the number of live blocks here, before the resource file is opened.
        ToolboxTest::SetUp();
        path_ = folder_.file("templates.rsrc");
        TbCreateResFile(path_.c_str());
        file_ = TbOpenResFile(path_.c_str(), kResReadWritePermission);
        ASSERT_GT(file_, 0);
        add(kWind, 128, windTemplate(40, 50, 140, 370, false, true, "Progress"));
        // Cutting at 20 bytes leaves the 18 fixed ones, a length byte of 8 and a single character,
        // where 27 bytes are needed.
        add(kWind, 129, windTemplate(0, 0, 10, 10, true, false, "Too long").substr(0, 20));
        add(kPpat, 128, colourPattern());
        // The explicit length of 8 keeps the zero bytes inside the literal. The set bits are the
        // top left and bottom right pixels of an 8 × 8 pattern.
        add(kPpat, 129, be16(0) + std::string(18, '\0') + std::string("\x80\x00\x00\x00\x00\x00\x00\x01", 8));
        add(kPpat, 130, be16(1) + be32(5000) + be32(6000));
        add(kPpat, 131, be16(1) + be32(0xFFFFFFFF) + be32(0xFFFFFFF0));  // offsets that wrap
    }
    void TearDown() override {
        // The file is closed before the base class compares live blocks, and before folder_ is
        // destroyed and deletes it.
        TbCloseResFile(file_);
        ToolboxTest::TearDown();
    }
    void add(FourCC type, int16_t id, const std::string& bytes) {
        Handle h = nullptr;
        TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
        TbAddResource(h, type, id, reinterpret_cast<const uint8_t*>(""));
        ASSERT_EQ(TbResError(), 0);
    }
    toolbox::testing::TempFolder folder_;
    std::string path_;
    int16_t file_ = -1;
};

TEST_F(Templates, WindowsFromTemplatesInFrontOrBehind) {
    WindowPtr existing = window(10, 10);
    WindowPtr front = TbGetNewWindow(128, kInFrontOfAll);
    ASSERT_NE(front, nullptr);
    WindowPtr back = TbGetNewWindow(128, kBehindAll);
    ASSERT_NE(back, nullptr);
    // The expected order is front, existing, back, checked by following the links.
    EXPECT_EQ(TbGetWindowList(), front);
    const WindowRecord* r = reinterpret_cast<WindowRecord*>(front);
    EXPECT_EQ(reinterpret_cast<WindowPtr>(r->nextWindow), existing);
    EXPECT_EQ(reinterpret_cast<WindowPtr>(reinterpret_cast<WindowRecord*>(existing)->nextWindow), back);
    EXPECT_FALSE(r->visible);
    EXPECT_TRUE(r->goAwayFlag);
    EXPECT_EQ(r->refCon, 77);
    toolbox::testing::PascalString title;
    TbGetWTitle(front, title.bytes);
    EXPECT_EQ(title.str(), "Progress");
    Rect bounds;
    TbGetWindowBounds(front, &bounds);
    EXPECT_EQ(bounds.left, 50);
    EXPECT_EQ(bounds.bottom, 140);
    // The fixture disposes only windows made by its own window(), so these two are disposed by
    // hand.
    TbDisposeWindow(front);
    TbDisposeWindow(back);

    EXPECT_EQ(TbGetNewWindow(129, kInFrontOfAll), nullptr) << "a title running past the template";
    EXPECT_EQ(TbGetNewWindow(999, kInFrontOfAll), nullptr);
    EXPECT_EQ(TbQDError(), kResNotFound);
    // A creation that runs out of memory must leave the list as it was. The fixture's TearDown
    // resets the failure setting.
    TbTestFailAllocation(1);
    EXPECT_EQ(TbGetNewWindow(128, kInFrontOfAll), nullptr);
    EXPECT_EQ(TbGetWindowList(), existing);
}

TEST_F(Templates, PatternsFromResources) {
    WindowPtr w = window(4, 2);
    PixPatHandle colour = TbGetPixPat(128);
    ASSERT_NE(colour, nullptr);
    // The order is top, left, bottom, right: four pixels wide and two high, so the 2 × 2 pattern
    // repeats once across.
    Rect all{0, 0, 2, 4};
    TbFillCRect(&all, colour);
    EXPECT_EQ(picture(w), rows({"rgrg", "b#b#"}));
    TbDisposePixPat(colour);

    PixPatHandle bits = TbGetPixPat(129);
    ASSERT_NE(bits, nullptr);
    // Only the upper left 4 × 2 part of the 8 × 8 pattern fits the window, so just its first set
    // bit shows.
    TbFillCRect(&all, bits);
    EXPECT_EQ(picture(w), rows({"#...", "...."}));
    TbDisposePixPat(bits);

    EXPECT_EQ(TbGetPixPat(130), nullptr) << "offsets past the data";
    EXPECT_EQ(TbGetPixPat(131), nullptr) << "offsets that wrap";
    EXPECT_EQ(TbGetPixPat(132), nullptr) << "no such pattern";
    EXPECT_EQ(TbQDError(), kResNotFound);
}

}  // namespace
