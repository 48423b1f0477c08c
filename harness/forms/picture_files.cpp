// BMP decoding and the file-to-picture step.
#include "forms/picture_files.h"

#include <cstdio>
#include <cstring>

#include "forms/png.h"
#include "toolbox/drawing.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace harness {
namespace {

// Turns the bytes of an image file into 0x00RRGGBB pixels, top row first, and those into a
// picture. readPictureFile loads the whole file, picks a decoder by the first two bytes and hands
// the pixels to the Toolbox. The little-endian readers check no bounds, so decodeBmp has to
// establish that header, palette and pixel rows fit before it reads them.
uint32_t le32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(std::string_view b, size_t at) { return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

}  // namespace

bool decodeBmp(std::string_view b, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels, std::string* error) {
    // 54 bytes are the 14-byte file header plus the smallest accepted info header of 40, which
    // covers every fixed field read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return *error = "not a BMP file", false;
    uint32_t offset = le32(b, 10), headerSize = le32(b, 14);
    int32_t w = static_cast<int32_t>(le32(b, 18)), h = static_cast<int32_t>(le32(b, 22));
    uint16_t bits = le16(b, 28);
    uint32_t compression = le32(b, 30);
    if (headerSize < 40 || headerSize > b.size() - 14) return *error = "bad BMP header", false;
    if (compression != 0 && !(compression == 3 && bits == 32))
        return *error = "compressed BMP files are not read", false;
    if (bits != 8 && bits != 24 && bits != 32) return *error = "only 8, 24 and 32-bit BMP files are read", false;
    bool topDown = h < 0;
    // Widened before the sign changes, because the most negative 32-bit height has no positive
    // counterpart in 32 bits.
    int64_t rowsCount = topDown ? -int64_t(h) : h;
    if (w <= 0 || rowsCount <= 0 || w > 32767 || rowsCount > 32767 || int64_t(w) * rowsCount > 16 * 1024 * 1024)
        return *error = "BMP image too large or empty", false;
    std::vector<uint32_t> palette;
    if (bits == 8) {
        uint32_t colours = le32(b, 46);
        // A count of 0 stands for the full 256 entries, and an 8-bit index cannot reach beyond
        // 256.
        if (colours == 0 || colours > 256) colours = 256;
        size_t at = 14 + headerSize;
        if (at + 4 * size_t(colours) > b.size()) return *error = "BMP palette cut short", false;
        // Entries are stored blue, green, red and a spare byte, so the little-endian value is
        // already 0x00RRGGBB once the top byte is masked off.
        for (uint32_t i = 0; i < colours; ++i) palette.push_back(le32(b, at + 4 * i) & 0xFFFFFF);
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits use 15 bytes and occupy (120 +
    // 31) / 32 * 4 = 16.
    size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap.
    if (offset > b.size() || stride * rowsCount > b.size() - offset) return *error = "BMP pixels cut short", false;
    pixels->assign(size_t(w) * rowsCount, 0);
    for (int64_t y = 0; y < rowsCount; ++y) {
        // Without a negative height the bottom row comes first in the file: of 3 rows, y = 0 reads
        // stored row 2.
        size_t row = offset + stride * size_t(topDown ? y : rowsCount - 1 - y);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p;
            if (bits == 8) {
                uint8_t index = uint8_t(b[row + x]);
                if (index >= palette.size()) return *error = "BMP palette index out of range", false;
                p = palette[index];
            } else {
                size_t at = row + size_t(x) * (bits / 8);
                p = uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16;
            }
            (*pixels)[size_t(y) * w + x] = p;
        }
    }
    *width = w;
    *height = static_cast<int32_t>(rowsCount);
    return true;
}

bool readPictureFile(const std::string& path, PicHandle* picture, std::string* error) {
    *picture = nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return *error = path + ": cannot open the file", false;
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    // Everything that does not start with BM, an empty file included, goes to decodePng, whose
    // signature check refuses what is not PNG.
    bool ok = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? decodeBmp(bytes, &w, &h, &pixels, error)
                                                                      : decodePng(bytes, &w, &h, &pixels, error);
    if (!ok) {
        *error = path + ": " + *error;
        return false;
    }
    *picture = TbNewDirectPicture(pixels.data(), static_cast<int16_t>(w), static_cast<int16_t>(h), 1);
    if (!*picture) {
        bool tooWide = TbQDError() == kParamErr;  // a picture's rows hold at most 4095 pixels
        return *error = path + (tooWide ? ": the image is too wide for a picture" : ": no memory for the picture"),
               false;
    }
    return true;
}

}  // namespace harness
