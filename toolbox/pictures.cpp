// Reading and writing the version-2 picture form. Reading checks every
// length against the data before it reads, decodes the whole picture first
// and draws only what decoded without an error.
#include "toolbox/pictures.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "port_state.h"
#include "qd_error.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

using namespace toolbox;

namespace {

// Turns picture bytes into 32-bit pixel images and draws them into the current port, and writes
// such bytes from a pixel array. Reading goes through Reader, whose failure flag stays set once a
// read runs out; decode walks the opcodes and collects Images, and drawBytes draws them only if
// all of it succeeded. Drawing scales from the picture's frame to the caller's rectangle. The
// writer emits the same layout that decode accepts, so a change to one side must be matched on the
// other.
constexpr int32_t kMaxImagePixels = 16 * 1024 * 1024;

enum : uint16_t {
    kOpNop = 0x0000,
    kOpClip = 0x0001,
    kOpVersion = 0x0011,
    kOpDefHilite = 0x001E,
    kOpDirectBitsRect = 0x009A,
    kOpDirectBitsRgn = 0x009B,
    kOpShortComment = 0x00A0,
    kOpLongComment = 0x00A1,
    kOpEnd = 0x00FF,
    kOpHeader = 0x0C00,
};

// One decoded image. bounds says which coordinates the pixels cover, src picks the part to show in
// those coordinates, and dst places it in the picture's own.
struct Image {
    Box bounds;  // the pixel map's bounds
    Box src, dst;
    int16_t mode;
    // Row by row with no padding, each 0x00RRGGBB.
    std::vector<uint32_t> pixels;  // bounds-sized
};

// Reads big-endian values from a buffer it does not own. A read that does not fit yields 0 or null
// and sets fail_, which nothing clears, so callers may read several fields and test failed() once
// before relying on them.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), size_(size) {}
    bool has(size_t n) const {
        assert(pos_ <= size_ && "every read checks has() first, so the position never passes the end");
        // Subtracts instead of adding n to the position, which could wrap for a large n.
        return n <= size_ - pos_;
    }
    uint8_t u8() { return has(1) ? p_[pos_++] : (fail_ = true, 0); }
    uint16_t u16() {
        if (!has(2)) return fail_ = true, 0;
        uint16_t v = static_cast<uint16_t>(p_[pos_] << 8 | p_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        // The high half is read in its own statement; two calls in one expression could run in
        // either order.
        uint32_t hi = u16();
        return hi << 16 | u16();
    }
    Box rect() {
        // The file order is top, left, bottom, right, and the declarators run in that order.
        int16_t t = static_cast<int16_t>(u16()), l = static_cast<int16_t>(u16()), b = static_cast<int16_t>(u16()),
                r = static_cast<int16_t>(u16());
        return Box{t, l, b, r};
    }
    void skip(size_t n) {
        if (has(n)) pos_ += n;
        else fail_ = true;
    }
    // The result points into the reader's data, so it is valid only as long as that is.
    const uint8_t* take(size_t n) {
        if (!has(n)) return fail_ = true, nullptr;
        const uint8_t* at = p_ + pos_;
        pos_ += n;
        return at;
    }
    void align() {
        // Evenness is measured from the start of the data, not from its address in memory.
        if (pos_ & 1) skip(1);
    }
    bool failed() const { return fail_; }

private:
    const uint8_t* p_;
    size_t size_, pos_ = 0;
    bool fail_ = false;
};

// Unpacks one PackBits run list into exactly `count` bytes.
bool unpackBits(const uint8_t* in, size_t inSize, uint8_t* out, size_t count) {
    size_t i = 0, o = 0;
    while (o < count) {
        if (i >= inSize) return false;
        // The signed control byte chooses the case: 0 to 127 copies n + 1 bytes, -1 to -127
        // repeats the next byte 1 - n times, and -128 does nothing. FE AA is n = -2 and gives AA
        // three times.
        int8_t n = static_cast<int8_t>(in[i++]);
        if (n >= 0) {
            size_t run = static_cast<size_t>(n) + 1;
            // Both ends are checked before copying, so a run that would pass the end of a row is
            // an error and is not cut short.
            if (i + run > inSize || o + run > count) return false;
            std::memcpy(out + o, in + i, run);
            i += run;
            o += run;
        } else if (n != -128) {
            size_t run = static_cast<size_t>(1 - n);
            if (i >= inSize || o + run > count) return false;
            std::memset(out + o, in[i++], run);
            o += run;
        }
    }
    return true;
}

// `budget` is how many pixels the picture's images may still hold.
bool readDirectBits(Reader& r, bool withMask, int64_t budget, Image* image) {
    r.u32();  // base address, always 0x000000FF in a picture
    // Only the low 14 bits are the row's length; the writer sets the top bit, which must not
    // count.
    uint16_t rowBytes = r.u16() & 0x3FFF;
    Box bounds = r.rect();
    r.u16();  // version
    uint16_t packType = r.u16();
    r.skip(4 + 4 + 4);  // pack size, resolutions
    r.u16();            // pixel type
    uint16_t pixelSize = r.u16(), cmpCount = r.u16(), cmpSize = r.u16();
    r.skip(12);  // plane bytes, table, reserved
    image->src = r.rect();
    image->dst = r.rect();
    image->mode = static_cast<int16_t>(r.u16());
    if (withMask) {
        uint16_t rgnSize = r.u16();
        // The size counts its own two bytes and an 8-byte rectangle, so less than 10 is malformed.
        // The check also keeps the subtraction below from going negative.
        if (rgnSize < 10) return false;
        r.skip(rgnSize - 2);
    }
    // The fields read so far may be zeros from failed reads, so this test must come before they
    // are used.
    if (r.failed() || bounds.empty()) return false;
    int64_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // The pixel count is computed in 64 bits and held against the budget before anything is
    // allocated.
    if (width * height > budget || pixelSize != 32 || cmpSize != 8 || (cmpCount != 3 && cmpCount != 4)) return false;
    image->bounds = bounds;
    image->pixels.assign(static_cast<size_t>(width * height), 0xFFFFFF);
    // Rows shorter than 8 bytes are stored unpacked whatever the pack type says.
    bool unpacked = rowBytes < 8 || packType == 1;
    if (unpacked) {
        // Guarantees that the last pixel's four bytes lie within the row taken below. Longer rows
        // are allowed, and their extra bytes are ignored.
        if (rowBytes < width * 4) return false;
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* row = r.take(rowBytes);
            if (!row) return false;
            for (int64_t x = 0; x < width; ++x)
                image->pixels[y * width + x] = uint32_t(row[4 * x + 1]) << 16 | uint32_t(row[4 * x + 2]) << 8 |
                                               row[4 * x + 3];
        }
    } else if (packType == 2) {
        for (int64_t y = 0; y < height; ++y) {
            // This form drops the unused byte of each pixel, so a row takes width * 3 bytes and
            // rowBytes plays no part.
            const uint8_t* row = r.take(static_cast<size_t>(width * 3));
            if (!row) return false;
            for (int64_t x = 0; x < width; ++x)
                image->pixels[y * width + x] = uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                                               row[3 * x + 2];
        }
    } else if (packType == 4 || packType == 0) {
        // One row unpacks into whole planes, one after another. With 4 components and width 100,
        // bytes 0 to 99 are skipped, red starts at 100, green at 200 and blue at 300.
        std::vector<uint8_t> planes(static_cast<size_t>(width) * cmpCount);
        for (int64_t y = 0; y < height; ++y) {
            // The width of the count depends on rowBytes, not on the packed length: two bytes
            // above 250, otherwise one.
            size_t count = rowBytes > 250 ? r.u16() : r.u8();
            const uint8_t* packed = r.take(count);
            if (!packed || !unpackBits(packed, count, planes.data(), planes.size())) return false;
            size_t skipAlpha = cmpCount == 4 ? static_cast<size_t>(width) : 0;
            for (int64_t x = 0; x < width; ++x)
                image->pixels[y * width + x] = uint32_t(planes[skipAlpha + x]) << 16 |
                                               uint32_t(planes[skipAlpha + width + x]) << 8 |
                                               planes[skipAlpha + 2 * width + x];
        }
    } else {
        return false;
    }
    // Packed rows can add up to an odd length; the next opcode starts at an even position.
    r.align();
    return !r.failed();
}

OSErr decode(const uint8_t* data, size_t size, Box* frame, std::vector<Image>* images) {
    Reader r(data, size);
    // All images are held until the whole picture has decoded, so together
    // they get the pixels of one largest image: a small picture repeating
    // an image cannot make the host hold gigabytes.
    int64_t budget = kMaxImagePixels;
    r.u16();  // size: the low 16 bits only, so the Handle's size rules
    *frame = r.rect();
    if (r.u16() != kOpVersion || r.u16() != 0x02FF) return kParamErr;  // version 1 is not read
    for (;;) {
        if (r.failed()) return kParamErr;
        uint16_t op = r.u16();
        // A read past the end yields 0, which equals kOpNop, so the flag and not the opcode shows
        // that the data ran out.
        if (r.failed()) return kParamErr;
        switch (op) {
            case kOpNop:
            case kOpDefHilite: break;
            // The writer's header has the same 24 bytes: two words, two longs, a rectangle and a
            // long.
            case kOpHeader: r.skip(24); break;
            case kOpClip: {
                uint16_t rgnSize = r.u16();
                if (rgnSize < 10) return kParamErr;
                // The clip region is passed over and does not limit the drawing.
                r.skip(rgnSize - 2);
                r.align();
                break;
            }
            case kOpShortComment: r.skip(2); break;
            case kOpLongComment: {
                r.skip(2);
                // The length word is read first and then that many bytes are skipped.
                r.skip(r.u16());
                r.align();
                break;
            }
            case kOpDirectBitsRect:
            case kOpDirectBitsRgn: {
                Image image;
                if (!readDirectBits(r, op == kOpDirectBitsRgn, budget, &image)) return kParamErr;
                // An image of 4096 by 4096 pixels uses up the whole budget, and even a single
                // pixel after it is refused.
                budget -= static_cast<int64_t>(image.pixels.size());
                images->push_back(std::move(image));
                break;
            }
            // The only way to succeed: data that ends without this opcode is an error, while bytes
            // after it are ignored.
            case kOpEnd: return kNoErr;
            // The length of an unknown opcode's data is not known, so there is no way to step over
            // it.
            default: return kParamErr;
        }
    }
}

void drawImage(PortState& s, const Image& im, const Box& frame, const Box& dest) {
    int64_t fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    int64_t dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    // Keeps the divisions by fw, fh, tw and th from meeting a zero, together with the test after
    // the scaling.
    if (fw <= 0 || fh <= 0 || im.dst.empty() || im.src.empty()) return;
    // The image's destination, from picture coordinates into the port's. It
    // may lie billions of pixels away, so it stays in 64 bits for the scaling
    // and is narrowed only to clip it to the port.
    int64_t top = dest.top + (im.dst.top - frame.top) * dh / fh;
    // With a frame 100 wide drawn into a rectangle from 50 to 250, a dst.left of 10 lands at 50 +
    // 10 * 200 / 100 = 70. Images that share an edge in the picture compute the same value for it,
    // so no gap opens between them.
    int64_t left = dest.left + (im.dst.left - frame.left) * dw / fw;
    int64_t bottom = dest.top + (im.dst.bottom - frame.top) * dh / fh;
    int64_t right = dest.left + (im.dst.right - frame.left) * dw / fw;
    if (bottom <= top || right <= left) return;
    auto narrow = [](int64_t v) {
        // Clamps instead of truncating, which could bring a far-off edge back into view.
        return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, v)));
    };
    Box to{narrow(top), narrow(left), narrow(bottom), narrow(right)};
    int64_t tw = right - left, th = bottom - top;
    int64_t sw = im.src.right - im.src.left, sh = im.src.bottom - im.src.top;
    int32_t bw = im.bounds.right - im.bounds.left, bh = im.bounds.bottom - im.bounds.top;
    forEachPixel(s, to, [&](int32_t h, int32_t v, uint32_t& p) {
        // Runs from destination to source, so enlarging repeats pixels and leaves no holes. With
        // sw 10 and tw 20, the pixel 5 to the right of left reads column 5 * 10 / 20 = 2. It uses
        // the unclipped left and tw, so clipping does not shift the image.
        int64_t x = im.src.left + (h - left) * sw / tw - im.bounds.left;
        int64_t y = im.src.top + (v - top) * sh / th - im.bounds.top;
        // src may reach beyond bounds; where there are no pixels, the port keeps what it had.
        if (x < 0 || y < 0 || x >= bw || y >= bh) return;
        uint32_t value = im.pixels[static_cast<size_t>(y) * bw + static_cast<size_t>(x)];
        p = im.mode == kSrcOr ? ink(value, p) : value;
    });
}

// Decodes a picture's bytes in place and draws it into the current port.
OSErr drawBytes(const uint8_t* data, size_t size, const Rect* dest) {
    PortState* s = current();
    if (!s) return kNilHandleErr;
    Box frame;
    std::vector<Image> images;
    OSErr err;
    try {
        err = decode(data, size, &frame, &images);
    } catch (const std::bad_alloc&) {
        err = kMemFullErr;
    }
    if (err == kNoErr)
        for (const Image& im : images) drawImage(*s, im, frame, boxOf(*dest));
    // Also runs on success, which clears an error left by an earlier call.
    setQDError(err);
    return err;
}

// ---- writing ----

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v >> 16));
    put16(out, static_cast<uint16_t>(v));
}
void putRect(std::string& out, int16_t t, int16_t l, int16_t b, int16_t r) {
    for (int16_t v : {t, l, b, r}) put16(out, static_cast<uint16_t>(v));
}

std::string packBits(const uint8_t* in, size_t n) {
    std::string out;
    size_t i = 0;
    while (i < n) {
        // Only runs of three or more are written as repeats. AA AA AA 01 02 becomes FE AA for the
        // run and then 01 01 02 for two literals.
        size_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            // A run is at most 128 long, so the control byte goes no lower than -127 and never
            // becomes the do-nothing value -128.
            out += static_cast<char>(static_cast<int8_t>(1 - static_cast<int>(run)));
            out += static_cast<char>(in[i]);
            i += run;
            continue;
        }
        size_t start = i, lit = 0;
        while (i < n && lit < 128) {
            // Stops before the next run of three. At the first byte this cannot happen, since run
            // was below 3, so lit is at least 1 and the control byte below is valid.
            if (i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]) break;
            ++i;
            ++lit;
        }
        out += static_cast<char>(lit - 1);
        out.append(reinterpret_cast<const char*>(in + start), lit);
    }
    return out;
}

}  // namespace

TB_API int TbGetPictureFrame(PicHandle picture, Rect* frame) {
    *frame = Rect{0, 0, 0, 0};
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picture));
    // The Handle is checked for life before it is dereferenced. The 10 bytes are the size word and
    // the frame, all that is read here.
    if (!picture || !TbIsLiveHandle(value) || !*picture || TbGetHandleSize(picture) < 10) return 0;
    Reader r(reinterpret_cast<const uint8_t*>(*picture), 10);
    r.u16();
    *frame = rectOf(r.rect());
    return 1;
}

TB_API OSErr TbDrawPicture(PicHandle picture, const Rect* dest) {
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picture));
    if (!picture || !TbIsLiveHandle(value) || !*picture) {
        setQDError(kNilHandleErr);
        return kNilHandleErr;
    }
    // The bytes are copied first: nothing below may allocate into a moved block.
    try {
        // The size is known only through the live Handle, and the copy also leaves the Handle's
        // block free to move while decoding.
        std::vector<uint8_t> data(*picture, *picture + TbGetHandleSize(picture));
        return drawBytes(data.data(), data.size(), dest);
    } catch (const std::bad_alloc&) {
        setQDError(kMemFullErr);
        return kMemFullErr;
    }
}

TB_API OSErr TbTestDrawPictureBytes(const void* data, int32_t size, const Rect* dest) {
    if (!data || size < 0) {
        setQDError(kParamErr);
        return kParamErr;
    }
    return drawBytes(static_cast<const uint8_t*>(data), static_cast<size_t>(size), dest);
}

TB_API PicHandle TbNewDirectPicture(const uint32_t* pixels, int16_t width, int16_t height, int packed) {
    // A width of at most 4095 gives rowBytes of at most 16380, which fits the 14 bits the reader
    // keeps.
    if (!pixels || width <= 0 || height <= 0 || int32_t(width) * height > kMaxImagePixels || width > 0x3FFF / 4) {
        setQDError(kParamErr);
        return nullptr;
    }
    // A row of one pixel has 4 rowBytes, and the reader takes anything below 8 as unpacked.
    bool pack = packed && width >= 2;
    uint16_t rowBytes = static_cast<uint16_t>(width * 4);
    std::string out;
    // Holds the place of the size, which is filled in once the length is known.
    put16(out, 0);
    putRect(out, 0, 0, height, width);
    put16(out, kOpVersion);
    put16(out, 0x02FF);
    put16(out, kOpHeader);
    put16(out, 0xFFFE);
    put16(out, 0);
    put32(out, 0x00480000);
    put32(out, 0x00480000);
    putRect(out, 0, 0, height, width);
    put32(out, 0);
    put16(out, kOpDefHilite);
    put16(out, kOpClip);
    // The region's size: these two bytes and the 8 of the rectangle.
    put16(out, 10);
    putRect(out, 0, 0, height, width);
    put16(out, kOpDirectBitsRect);
    put32(out, 0x000000FF);
    put16(out, static_cast<uint16_t>(0x8000 | rowBytes));
    putRect(out, 0, 0, height, width);
    put16(out, 0);             // version
    put16(out, pack ? 4 : 1);  // pack type
    put32(out, 0);             // pack size
    put32(out, 0x00480000);
    put32(out, 0x00480000);
    put16(out, 16);  // direct pixels
    put16(out, 32);
    put16(out, 3);
    put16(out, 8);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    putRect(out, 0, 0, height, width);  // source
    putRect(out, 0, 0, height, width);  // destination
    put16(out, kSrcCopy);
    std::vector<uint8_t> planes(static_cast<size_t>(width) * 3);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        if (!pack) {
            // The top byte is cleared; the reader skips it in each pixel.
            for (int32_t x = 0; x < width; ++x) put32(out, row[x] & 0x00FFFFFF);
            continue;
        }
        // Sorts the row into a red, a green and a blue plane, matching the component count of 3
        // written above.
        for (int32_t x = 0; x < width; ++x) {
            planes[x] = static_cast<uint8_t>(row[x] >> 16);
            planes[width + x] = static_cast<uint8_t>(row[x] >> 8);
            planes[2 * width + x] = static_cast<uint8_t>(row[x]);
        }
        std::string run = packBits(planes.data(), planes.size());
        // Must use the same limit as readDirectBits. The widest row with a one-byte count has 62
        // pixels, or 186 plane bytes, which pack into at most 188, so the count fits.
        if (rowBytes > 250) put16(out, static_cast<uint16_t>(run.size()));
        else out += static_cast<char>(run.size());
        out += run;
    }
    // The reader aligns after the rows, so an odd length needs this byte before the end opcode.
    if (out.size() & 1) out += '\0';
    put16(out, kOpEnd);
    // Only the low 16 bits fit, so larger pictures wrap here; decode ignores the field and goes by
    // the Handle's size. An unpacked picture of one pixel is 130 bytes long and stores 0x0082.
    out[0] = static_cast<char>(out.size() >> 8 & 0xFF);
    out[1] = static_cast<char>(out.size() & 0xFF);
    Handle h = nullptr;
    if (TbPtrToHandle(out.data(), &h, static_cast<int32_t>(out.size())) != kNoErr) {
        setQDError(TbMemError());
        return nullptr;
    }
    setQDError(kNoErr);
    // The new Handle belongs to the caller, who has to dispose of it.
    return h;
}
