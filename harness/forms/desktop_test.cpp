// The host's desktop: its window list as text, snapshots that read back as
// the window's pixels, and pictures made from image files.
#include "forms/desktop.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "forms/picture_files.h"
#include "forms/png.h"
#include "test_support/guarded_bytes.h"
#include "testing/image_fuzz.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"

namespace harness {
namespace {

// Runs Desktop against Toolbox windows and checks their order, owed updates and pixels. Image
// files are checked by round trips through the temporary folder: what is drawn or encoded must
// come back as the same pixels. Drawing and invalidating go to the current port, so each test sets
// the port first. The last test builds small valid BMP files and feeds altered copies of them to
// the decoder.
std::string tempPath(const char* name) {
    char dir[MAX_PATH];
    // The folder comes back with a trailing backslash, so the name can follow directly.
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the CR LF pair inside a PNG signature as it is; a file that cannot be
    // opened gives an empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One options record serves all three windows, so a field keeps its value until it is set again:
// the kind has to go back to 8 for the last window.
TEST(Desktop, ListsTheWindowListFrontToBack) {
    Desktop d;
    HostWindowOptions o;
    o.title = "Records";
    d.openWindow(o);
    o.title = "Tools";
    o.kind = 14;
    d.openWindow(o);
    o.title = "Hidden";
    o.kind = 8;
    o.visible = false;
    // Opened last, this window would head the list if it were not sent behind the others.
    o.inFront = false;
    d.openWindow(o);
    EXPECT_EQ(d.describeWindowList(),
              "\"Tools\" kind 14, visible, highlighted, host\n"
              "\"Records\" kind 8, visible, host\n"
              "\"Hidden\" kind 8, hidden, host\n");
    EXPECT_NE(d.findWindow("Records"), nullptr);
    // An address that was never a window must be refused by comparison alone.
    EXPECT_FALSE(d.closeWindow(reinterpret_cast<WindowPtr>(0x1000)));
    d.closeAll();
    EXPECT_EQ(d.describeWindowList(), "");
}

TEST(Desktop, InvalidatedWindowsAreOwedUpdates) {
    Desktop d;
    HostWindowOptions o;
    WindowPtr a = d.openWindow(o);
    WindowPtr b = d.openWindow(o);
    o.visible = false;
    WindowPtr hidden = d.openWindow(o);
    // The window opened later lies in front, so b comes before a; the hidden one is left out.
    EXPECT_EQ(d.takeUpdates(), (std::vector<WindowPtr>{b, a})) << "shown windows are drawn whole";
    EXPECT_TRUE(d.takeUpdates().empty());
    TbSetPort(a);
    Rect r{0, 0, 5, 5};
    TbInvalRect(&r);
    // The hidden window gets the same invalid rectangle as a, so only its visibility can keep it
    // out of the next result.
    TbSetPort(hidden);
    TbInvalRect(&r);
    EXPECT_EQ(d.takeUpdates(), (std::vector<WindowPtr>{a})) << "hidden windows wait until shown";
}

TEST(Desktop, SnapshotReadsBackAsTheWindowsPixels) {
    Desktop d;
    HostWindowOptions o;
    // The sides are top, left, bottom, right: 180 - 100 gives 80 pixels across and 140 - 100 gives
    // 40 down.
    o.bounds = Rect{100, 100, 140, 180};
    WindowPtr w = d.openWindow(o);
    TbSetPort(w);
    Rect r{5, 5, 35, 75};
    TbFrameRect(&r);
    TbMoveTo(10, 25);
    // The string starts with its length byte, 5. The escape ends there because L is not a
    // hexadecimal digit.
    TbDrawString(reinterpret_cast<const uint8_t*>("\x05Lathe"));
    std::string path = tempPath("lathe_snapshot_test.png"), error;
    ASSERT_TRUE(d.snapshot(w, path, &error)) << error;
    int32_t width, height;
    std::vector<uint32_t> pixels, expected(80 * 40);
    ASSERT_TRUE(decodePng(readFile(path), &width, &height, &pixels, &error)) << error;
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 40);
    TbTestCopyPortPixels(w, expected.data(), 80 * 40);
    EXPECT_EQ(pixels, expected);
    std::remove(path.c_str());
    EXPECT_FALSE(d.snapshot(reinterpret_cast<GrafPtr>(0x2000), path, &error));
    // Opening a file for writing does not create missing folders, so this reaches the branch where
    // the file cannot be created.
    EXPECT_FALSE(d.snapshot(w, tempPath("no\\such\\folder\\x.png"), &error));
}

TEST(Desktop, PicturesFromBmpAndPngFiles) {
    // A 2 × 2 bottom-up 24-bit BMP: rows are padded to 4 bytes.
    const unsigned char bmp[] = {
        'B', 'M', 70,   0,    0,    0,    0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40,  0,   0,    0,    2,    0,    0, 0, 2, 0, 0,  0, 1, 0, 24, 0,    0, 0, 0, 0,    16, 0, 0, 0, 0,
        0,   0,   0,    0,    0,    0,    0, 0, 0, 0, 0,  0, 0, 0, 0,  0xFF, 0, 0, 0, 0xFF, 0,  0, 0,  // bottom row: blue, green
        0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0, 0,  // top row: red, white
    };
    std::string bmpPath = tempPath("lathe_picture_test.bmp"), pngPath = tempPath("lathe_picture_test.png");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // it is read below.
    std::ofstream(bmpPath, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    // Pixels are given as 0xRRGGBB from the top row down, so this is the same picture as the BMP,
    // whose bottom row is stored first.
    std::string png = encodePng(2, 2, {0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00});
    std::ofstream(pngPath, std::ios::binary).write(png.data(), png.size());
    for (const std::string& path : {bmpPath, pngPath}) {
        SCOPED_TRACE(path);
        PicHandle pic;
        std::string error;
        ASSERT_TRUE(readPictureFile(path, &pic, &error)) << error;
        Desktop d;
        HostWindowOptions o;
        o.bounds = Rect{0, 0, 2, 2};
        WindowPtr w = d.openWindow(o);
        TbSetPort(w);
        Rect frame;
        TbGetPictureFrame(pic, &frame);
        ASSERT_EQ(TbDrawPicture(pic, &frame), 0);
        EXPECT_EQ(TbTestPortPixel(w, 0, 0), 0xFF0000u);
        EXPECT_EQ(TbTestPortPixel(w, 1, 0), 0xFFFFFFu);
        EXPECT_EQ(TbTestPortPixel(w, 0, 1), 0x0000FFu);
        EXPECT_EQ(TbTestPortPixel(w, 1, 1), 0x00FF00u);
        TbDisposeHandle(pic);
    }
    // Cut files are refused with a reason, never read past their end.
    std::string whole(reinterpret_cast<const char*>(bmp), sizeof bmp);
    // Tries each length from 0 to 69 of the 70 bytes. Even 68, which lacks only the padding of the
    // last stored row, must be refused.
    for (size_t n = 0; n < whole.size(); ++n) {
        int32_t w, h;
        std::vector<uint32_t> p;
        std::string error;
        EXPECT_FALSE(decodeBmp(whole.substr(0, n), &w, &h, &p, &error)) << n;
    }
    PicHandle none;
    std::string error;
    EXPECT_FALSE(readPictureFile(tempPath("lathe_no_such_picture.png"), &none, &error));
    // A file that decodes but is wider than a picture's rows says so.
    std::string wide = encodePng(5000, 1, std::vector<uint32_t>(5000, 0xFFFFFF));
    std::ofstream(pngPath, std::ios::binary | std::ios::trunc).write(wide.data(), wide.size());
    EXPECT_FALSE(readPictureFile(pngPath, &none, &error));
    EXPECT_NE(error.find("too wide"), std::string::npos) << error;
    std::remove(bmpPath.c_str());
    std::remove(pngPath.c_str());
}

// A BMP file of the given depth: 8 bits with a four-colour palette, 24 or 32
// bits uncompressed; a negative height is stored top-down.
std::string bmpFile(uint16_t bits, int32_t width, int32_t height) {
    // Appends the n low bytes of v, lowest first: 70 in 4 bytes becomes 70, 0, 0, 0.
    auto le = [](std::string& out, uint32_t v, int n) {
        for (int k = 0; k < n; ++k) out += static_cast<char>(v >> (8 * k));
    };
    uint32_t colours = bits == 8 ? 4 : 0;
    // Rows are rounded up to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 units, so 12 bytes. The sign of the height affects only the order of the rows, not their
    // number.
    size_t stride = ((size_t(width) * bits + 31) / 32) * 4, rows = height < 0 ? -height : height;
    // Pixels follow the 54 header bytes and 4 bytes for each palette colour: at 70 for 8 bits, at
    // 54 otherwise.
    uint32_t offset = 54 + 4 * colours;
    std::string b = "BM";
    le(b, static_cast<uint32_t>(offset + stride * rows), 4);
    le(b, 0, 4);
    le(b, offset, 4);
    le(b, 40, 4);
    le(b, static_cast<uint32_t>(width), 4);
    // The cast keeps the sign in two's complement: -2 is stored as 0xFFFFFFFE, which marks the
    // rows as top-down.
    le(b, static_cast<uint32_t>(height), 4);
    le(b, 1, 2);
    le(b, bits, 2);
    le(b, 0, 4);  // no compression
    le(b, static_cast<uint32_t>(stride * rows), 4);
    le(b, 2835, 4);
    le(b, 2835, 4);
    le(b, colours, 4);
    le(b, 0, 4);
    for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u, 0xFFFFFFu}) {
        if (colours) le(b, c, 4);
    }
    // With 8 bits each byte is a palette index, and i % 4 keeps it within the four colours;
    // otherwise the bytes are just varied colour values.
    for (size_t i = 0; i < stride * rows; ++i) b += static_cast<char>(bits == 8 ? i % 4 : i * 37);
    return b;
}

TEST(Desktop, MutatedBmpFilesNeverReadPastTheirData) {
    // Between them the seeds cover a palette, row padding, both row orders and all three depths.
    const std::string seeds[] = {bmpFile(8, 3, 2), bmpFile(24, 3, -2), bmpFile(32, 2, 3)};
    for (const std::string& seed : seeds) {
        int32_t w, h;
        std::vector<uint32_t> p;
        std::string error;
        // A seed that was refused by itself would leave its mutations testing little beyond that
        // same refusal.
        ASSERT_TRUE(decodeBmp(seed, &w, &h, &p, &error)) << "the seeds are valid: " << error;
    }
    toolbox::testing::Mutator m(104729);
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        // The seeds take turns, so round 4 alters the 24-bit one.
        std::string bytes = m.mutate(seeds[round % 3]);
        SCOPED_TRACE("round " + std::to_string(round));
        decoded += testing::decodeAndDrawGuarded(decodeBmp, bytes);
        // Stops at the first failing round, so that the trace names it and later rounds do not
        // bury it.
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(decoded, 0) << "no mutation got past the checks: the fuzzing reaches nothing";
}

}  // namespace
}  // namespace harness
