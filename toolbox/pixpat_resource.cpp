// Colour patterns from "ppat" resources, in their classic big-endian layout:
// a pattern record (type, offsets of the pixel map and of the pixel data, and
// an 8 × 8 one-bit pattern), the pixel map, its colour table and indexed
// pixels of 1, 2, 4 or 8 bits. Type 0 patterns use the one-bit pattern
// (1 black, 0 white). Every offset and length is checked against the data;
// anything unreadable gives no pattern.
#include <string>
#include <vector>

#include "qd_error.h"
#include "resource_data.h"
#include "toolbox/drawing.h"
#include "toolbox/resources.h"

namespace {

constexpr FourCC kPixPatType = 0x70706174;  // "ppat"

struct Bytes {
    const std::string& s;
    bool ok = true;
    uint32_t u16(size_t at) {
        if (at >= s.size() || s.size() - at < 2) return ok = false, 0;  // offsets come from the data: no wrap
        return uint32_t(uint8_t(s[at])) << 8 | uint8_t(s[at + 1]);
    }
    uint32_t u32(size_t at) { return u16(at) << 16 | u16(at + 2); }
    uint8_t u8(size_t at) {
        if (at >= s.size()) return ok = false, 0;
        return uint8_t(s[at]);
    }
};

bool decodePattern(const std::string& data, int16_t* width, int16_t* height, std::vector<uint32_t>* pixels) {
    Bytes b{data};
    uint32_t patType = b.u16(0), patMap = b.u32(2), patData = b.u32(6);
    if (!b.ok) return false;
    if (patType == 0) {
        *width = *height = 8;
        pixels->resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) (*pixels)[y * 8 + x] = (b.u8(20 + y) >> (7 - x) & 1) ? 0x000000 : 0xFFFFFF;
        return b.ok;
    }
    if (patType != 1) return false;
    uint32_t rowBytes = b.u16(patMap + 4) & 0x3FFF;
    int32_t top = int16_t(b.u16(patMap + 6)), left = int16_t(b.u16(patMap + 8)), bottom = int16_t(b.u16(patMap + 10)),
            right = int16_t(b.u16(patMap + 12));
    uint32_t pixelSize = b.u16(patMap + 32), table = b.u32(patMap + 42);
    if (!b.ok || bottom <= top || right <= left || bottom - top > 256 || right - left > 256) return false;
    if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8) return false;
    int32_t w = right - left, h = bottom - top;
    if (rowBytes * 8 < uint32_t(w) * pixelSize) return false;
    uint32_t entries = b.u16(table + 6) + 1;
    std::vector<uint32_t> colours(256, 0x000000);
    for (uint32_t i = 0; i < entries && i < 256; ++i) {
        size_t at = table + 8 + 8 * i;
        uint32_t value = b.u16(at) & 0xFF;
        colours[value] = (b.u16(at + 2) >> 8) << 16 | (b.u16(at + 4) >> 8) << 8 | (b.u16(at + 6) >> 8);
    }
    if (!b.ok) return false;
    pixels->resize(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            size_t bit = size_t(x) * pixelSize;
            uint8_t byte = b.u8(patData + size_t(y) * rowBytes + bit / 8);
            uint32_t index = (byte >> (8 - pixelSize - bit % 8)) & ((1u << pixelSize) - 1);
            (*pixels)[size_t(y) * w + x] = colours[index];
        }
    *width = static_cast<int16_t>(w);
    *height = static_cast<int16_t>(h);
    return b.ok;
}

}  // namespace

TB_API PixPatHandle TbGetPixPat(int16_t id) {
    std::string data;
    int16_t w, h;
    std::vector<uint32_t> pixels;
    if (!toolbox::copyResource(kPixPatType, id, &data) || !decodePattern(data, &w, &h, &pixels)) {
        toolbox::setQDError(kResNotFound);  // no such pattern, or none that can be read
        return nullptr;
    }
    return TbNewPixPatFromPixels(pixels.data(), w, h);
}
