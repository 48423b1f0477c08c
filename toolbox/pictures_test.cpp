// Pictures drawn into off-screen worlds and windows, and pictures that are
// not what they claim to be.
#include "toolbox/pictures.h"

#include <string>
#include <vector>

#include "toolbox/offscreen.h"
#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

class Pictures : public ToolboxTest {};

const uint32_t kImage[] = {0x000000, 0xFFFFFF, 0xFF0000,   // row 0
                           0xFFFFFF, 0x00FF00, 0x0000FF};  // row 1

TEST_F(Pictures, FrameAndRoundTripBothForms) {
    for (int packed : {0, 1}) {
        SCOPED_TRACE(packed);
        PicHandle pic = TbNewDirectPicture(kImage, 3, 2, packed);
        ASSERT_NE(pic, nullptr);
        Rect frame;
        ASSERT_TRUE(TbGetPictureFrame(pic, &frame));
        EXPECT_EQ(frame.bottom, 2);
        EXPECT_EQ(frame.right, 3);
        EXPECT_EQ(static_cast<uint8_t>((*pic)[9]), 3) << "the frame is stored big-endian";
        WindowPtr w = window(3, 2);
        EXPECT_EQ(TbDrawPicture(pic, &frame), 0);
        EXPECT_EQ(picture(w), rows({"#.r", ".gb"}));
        TbDisposeWindow(w);
        forget(w);
        TbDisposeHandle(pic);
    }
}

TEST_F(Pictures, WideImagesAndScaling) {
    std::vector<uint32_t> wide(300 * 2);
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = (i % 7) ? 0xFFFFFF : 0x000000;
    PicHandle pic = TbNewDirectPicture(wide.data(), 300, 2, 1);  // rows over 250 bytes: two-byte counts
    ASSERT_NE(pic, nullptr);
    WindowPtr w = window(300, 2);
    Rect frame{0, 0, 2, 300};
    ASSERT_EQ(TbDrawPicture(pic, &frame), 0);
    for (int32_t x = 0; x < 300; ++x) ASSERT_EQ(TbTestPortPixel(w, x, 1), wide[300 + x]) << x;
    TbDisposeHandle(pic);

    PicHandle small = TbNewDirectPicture(kImage, 3, 2, 1);
    Rect twice{0, 0, 4, 6};
    WindowPtr big = window(6, 4);
    ASSERT_EQ(TbDrawPicture(small, &twice), 0);
    EXPECT_EQ(picture(big), rows({"##..rr", "##..rr", "..ggbb", "..ggbb"}));
    TbDisposeHandle(small);
}

TEST_F(Pictures, DrawnOffScreenAndCopiedWithOr) {
    GWorldPtr world;
    Rect frame{0, 0, 2, 3};
    ASSERT_EQ(TbNewGWorld(&world, 0, &frame, 0), 0);
    EXPECT_EQ(TbGetPixelDepth(world), 32);
    WindowPtr w = window(4, 2);
    paint(0x0000FF, Rect{0, 0, 2, 4});
    GrafPtr savedPort;
    GDHandle savedDevice;
    TbGetGWorld(&savedPort, &savedDevice);
    TbSetGWorld(world, nullptr);
    PixMapHandle pm = TbGetGWorldPixMap(world);
    ASSERT_TRUE(TbLockPixels(pm));
    TbForeColor(kBlackColor);
    TbBackColor(kWhiteColor);
    TbEraseRect(&frame);
    PicHandle pic = TbNewDirectPicture(kImage, 3, 2, 1);
    ASSERT_EQ(TbDrawPicture(pic, &frame), 0);
    TbSetGWorld(savedPort, savedDevice);
    Rect dest{0, 1, 2, 4};
    TbCopyBits(world, w, &frame, &dest, kSrcOr, nullptr);
    // Black ink stays black, white paper leaves the blue, and each colour
    // keeps the darker of its components.
    EXPECT_EQ(picture(w), rows({"b#b#", "bb#b"}));
    EXPECT_EQ(TbTestPortPixel(w, 2, 1), 0x000000u) << "green over blue";
    TbCopyBits(world, w, &frame, &dest, kSrcCopy, nullptr);
    EXPECT_EQ(picture(w), rows({"b#.r", "b.gb"}));
    TbUnlockPixels(pm);
    TbDisposeHandle(pic);
    TbDisposeGWorld(world);
    EXPECT_FALSE(TbIsPort(world));

    EXPECT_EQ(TbNewGWorld(&world, 3, &frame, 0), kParamErr) << "no such depth";
    TbTestFailAllocation(2);
    EXPECT_EQ(TbNewGWorld(&world, 32, &frame, 0), kMemFullErr);
    EXPECT_EQ(world, nullptr);
}

TEST_F(Pictures, FarImageDestinationsScaleWithoutWrapping) {
    // A one-pixel black image whose destination reaches 65535 frame widths
    // above and left of a one-pixel frame: drawn over the widest rectangle,
    // it covers every pixel of the window.
    const uint32_t black = 0x000000;
    PicHandle pic = TbNewDirectPicture(&black, 1, 1, 0);
    ASSERT_NE(pic, nullptr);
    std::string bytes(*pic, TbGetHandleSize(pic));
    TbDisposeHandle(pic);
    auto putRect = [&bytes](size_t at, int16_t t, int16_t l, int16_t b, int16_t r) {
        for (int16_t v : {t, l, b, r}) {
            bytes[at++] = static_cast<char>(static_cast<uint16_t>(v) >> 8);
            bytes[at++] = static_cast<char>(v & 0xFF);
        }
    };
    const size_t kFrame = 2, kImageDestination = 114;
    ASSERT_EQ(bytes.substr(kImageDestination, 8), std::string("\0\0\0\0\0\x01\0\x01", 8));
    putRect(kFrame, 32766, 32766, 32767, 32767);
    putRect(kImageDestination, -32768, -32768, 32767, 32767);
    Handle h = nullptr;
    ASSERT_EQ(TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size())), 0);
    WindowPtr w = window(3, 2);
    Rect widest{-32768, -32768, 32767, 32767};
    EXPECT_EQ(TbDrawPicture(h, &widest), 0);
    EXPECT_EQ(picture(w), rows({"###", "###"}));
    TbDisposeHandle(h);
}

TEST_F(Pictures, WorldRowBytesDescribeTheirRows) {
    // The pixel map's 14-bit row bytes must say how far apart rows lie, so a
    // world wider than they can say is refused.
    const struct {
        int16_t width;
        OSErr err;
    } cases[] = {{1, 0}, {4095, 0}, {4096, kParamErr}, {20000, kParamErr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        GWorldPtr world = nullptr;
        Rect bounds{0, 0, 2, c.width};
        ASSERT_EQ(TbNewGWorld(&world, 32, &bounds, 0), c.err);
        if (c.err) {
            EXPECT_EQ(world, nullptr);
            continue;
        }
        PixMap* pm = reinterpret_cast<PixMap*>(*TbGetGWorldPixMap(world));
        EXPECT_EQ(pm->rowBytes & 0x3FFF, 4 * c.width);
        TbDisposeGWorld(world);
    }
}

TEST_F(Pictures, RepeatedImagesShareOneImageOfPixels) {
    // A packed image of 4095 × 2100 uniform pixels is small as a picture; the
    // same image twice would hold more pixels than one image may have.
    const int16_t width = 4095, height = 2100;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x0000FF);
    PicHandle pic = TbNewDirectPicture(pixels.data(), width, height, 1);
    ASSERT_NE(pic, nullptr);
    std::string once(*pic, TbGetHandleSize(pic));
    TbDisposeHandle(pic);
    const size_t kImageOpcode = 54;  // after the header, highlight and clip opcodes
    ASSERT_EQ(once.substr(kImageOpcode, 2), std::string("\x00\x9A", 2));
    std::string image = once.substr(kImageOpcode, once.size() - 2 - kImageOpcode);
    ASSERT_EQ(image.size() % 2, 0u);
    std::string twice = once.substr(0, once.size() - 2) + image + once.substr(once.size() - 2);
    WindowPtr w = window(2, 2);
    Rect frame{0, 0, height, width};
    const struct {
        const char* name;
        const std::string& bytes;
        OSErr err;
        uint32_t pixel;
    } cases[] = {
        {"once", once, 0, 0x0000FF},
        {"twice", twice, kParamErr, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect all{0, 0, 2, 2};
        TbEraseRect(&all);
        Handle h = nullptr;
        ASSERT_EQ(TbPtrToHandle(c.bytes.data(), &h, static_cast<int32_t>(c.bytes.size())), 0);
        EXPECT_EQ(TbDrawPicture(h, &frame), c.err);
        EXPECT_EQ(TbTestPortPixel(w, 1, 1), c.pixel);
        TbDisposeHandle(h);
    }
}

TEST_F(Pictures, CopyBitsWithExtremeRectangles) {
    // A 3 × 2 world of the test image copied into a 4 × 2 window painted
    // blue: only pixels inside both ports and rectangles change.
    GWorldPtr world;
    Rect frame{0, 0, 2, 3};
    ASSERT_EQ(TbNewGWorld(&world, 32, &frame, 0), 0);
    TbSetGWorld(world, nullptr);
    PicHandle pic = TbNewDirectPicture(kImage, 3, 2, 0);
    ASSERT_EQ(TbDrawPicture(pic, &frame), 0);
    TbDisposeHandle(pic);
    WindowPtr w = window(4, 2);
    const Rect widest{-32768, -32768, 32767, 32767};
    const struct {
        const char* name;
        Rect src, dst;
        const char* expected;
    } cases[] = {
        {"widest onto widest", widest, widest, "#.rb\n.gbb\n"},
        {"inverted source", {2, 3, 0, 0}, frame, "bbbb\nbbbb\n"},
        {"inverted destination", frame, {2, 3, 0, 0}, "bbbb\nbbbb\n"},
        {"far-away source", {-32768, -32768, -32766, -32765}, frame, "bbbb\nbbbb\n"},
        {"one pixel over everything", {0, 2, 1, 3}, widest, "rrrr\nrrrr\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paint(0x0000FF, Rect{0, 0, 2, 4});
        TbCopyBits(world, w, &c.src, &c.dst, kSrcCopy, nullptr);
        EXPECT_EQ(picture(w), c.expected);
    }
    TbDisposeGWorld(world);
}

TEST_F(Pictures, MalformedPicturesDrawNothing) {
    PicHandle good = TbNewDirectPicture(kImage, 3, 2, 1);
    std::string bytes(*good, TbGetHandleSize(good));
    TbDisposeHandle(good);
    WindowPtr w = window(3, 2);
    const std::string blank = rows({"...", "..."});
    Rect frame{0, 0, 2, 3};
    // Every truncation, including the end opcode's absence.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Handle cut = nullptr;
        TbPtrToHandle(bytes.data(), &cut, static_cast<int32_t>(n));
        OSErr err = TbDrawPicture(cut, &frame);
        EXPECT_EQ(err, kParamErr) << "cut at " << n;
        ASSERT_EQ(picture(w), blank) << "cut at " << n;
        TbDisposeHandle(cut);
    }
    // Every byte replaced by a few values: never a crash, never an error
    // reported as success with partial drawing left behind by an error.
    for (size_t i = 0; i < bytes.size(); ++i)
        for (uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(v);
            Handle h = nullptr;
            TbPtrToHandle(damaged.data(), &h, static_cast<int32_t>(damaged.size()));
            Rect all{0, 0, 2, 3};
            TbEraseRect(&all);
            OSErr err = TbDrawPicture(h, &frame);
            EXPECT_TRUE(err == 0 || err == kParamErr) << i << ": " << err;
            if (err != 0) {
                ASSERT_EQ(picture(w), blank) << "byte " << i << " = " << int(v);
            }
            TbDisposeHandle(h);
        }
    Rect all{0, 0, 2, 3};
    TbEraseRect(&all);
    // A version-1 picture, an unknown opcode, and things that are no picture.
    std::string v1 = bytes;
    v1[11] = 0x01;
    std::string unknown = bytes.substr(0, bytes.size() - 2) + std::string("\x00\x30", 2) + std::string(8, '\0');
    for (const std::string& s : {v1, unknown}) {
        Handle h = nullptr;
        TbPtrToHandle(s.data(), &h, static_cast<int32_t>(s.size()));
        EXPECT_EQ(TbDrawPicture(h, &frame), kParamErr);
        EXPECT_EQ(TbQDError(), kParamErr);
        TbDisposeHandle(h);
    }
    EXPECT_EQ(TbDrawPicture(nullptr, &frame), kNilHandleErr);
    EXPECT_EQ(TbDrawPicture(reinterpret_cast<PicHandle>(0x10), &frame), kNilHandleErr);
    EXPECT_EQ(picture(w), blank);
}

}  // namespace
