// Rectangle drawing and colour patterns in the current port.
#include <cstring>

#include "pixpat.h"
#include "port_state.h"
#include "qd_error.h"
#include "toolbox/memory.h"

namespace toolbox {

// Fills, frames and patterns rectangles in the current port, and makes and frees the pattern
// Handles. A pattern is a single block: a header with a signature and the two sides, then its
// 32-bit pixels row by row. TbNewPixPatFromPixels writes that layout, and readPixPat checks the
// Handle, signature, sides and size before it copies the pixels out, so a fill works from its own
// copy. A pattern that fails these checks sets an error and draws nothing.
bool readPixPat(PixPatHandle pattern, int16_t* width, int16_t* height, std::vector<uint32_t>* pixels) {
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pattern));
    if (!pattern || !TbIsLiveHandle(value) || !*pattern) return false;
    int32_t size = TbGetHandleSize(pattern);
    PixPatData header;
    if (size < static_cast<int32_t>(sizeof header)) return false;
    std::memcpy(&header, *pattern, sizeof header);
    if (header.signature != kPixPatSignature || header.width <= 0 || header.height <= 0 ||
        header.width > kMaxPatternSide || header.height > kMaxPatternSide)
        return false;
    size_t count = static_cast<size_t>(header.width) * header.height;
    // The block must hold every pixel its header announces, 16 bytes after the header for a 2 by 2
    // pattern, or the copy below would read past its end.
    if (static_cast<size_t>(size) < sizeof header + 4 * count) return false;
    pixels->resize(count);
    std::memcpy(pixels->data(), *pattern + sizeof header, 4 * count);
    *width = header.width;
    *height = header.height;
    return true;
}

}  // namespace toolbox

using namespace toolbox;

TB_API void TbEraseRect(const Rect* r) {
    withCurrent([r](PortState& s) { fillBox(s, boxOf(*r), pixelOf(s.bg)); });
}

TB_API void TbPaintRect(const Rect* r) {
    withCurrent([r](PortState& s) { fillBox(s, boxOf(*r), pixelOf(s.fg)); });
}

TB_API void TbFrameRect(const Rect* r) {
    withCurrent([r](PortState& s) {
        Box b = boxOf(*r);
        // Without this an empty rectangle could leave marks: {1, 1, 1, 5} has no height, yet its
        // top edge would cover row 1.
        if (b.empty()) return;
        uint32_t c = pixelOf(s.fg);
        fillBox(s, Box{b.top, b.left, b.top + 1, b.right}, c);
        fillBox(s, Box{b.bottom - 1, b.left, b.bottom, b.right}, c);
        fillBox(s, Box{b.top, b.left, b.bottom, b.left + 1}, c);
        fillBox(s, Box{b.top, b.right - 1, b.bottom, b.right}, c);
    });
}

TB_API void TbFillCRect(const Rect* r, PixPatHandle pattern) {
    int16_t w, h;
    std::vector<uint32_t> pixels;
    if (!readPixPat(pattern, &w, &h, &pixels)) {
        setQDError(kNilHandleErr);  // a missing or purged pattern fills nothing
        return;
    }
    withCurrent([&](PortState& s) {
        forEachPixel(s, boxOf(*r), [&](int32_t x, int32_t y, uint32_t& p) {
            // The remainder keeps the sign of x, so w is added and the remainder taken again: for
            // w = 2, x = -1 gives -1, then 1. The pattern thus repeats unbroken across the local
            // origin.
            int32_t px = ((x % w) + w) % w, py = ((y % h) + h) % h;
            p = pixels[static_cast<size_t>(py) * w + px];
        });
    });
}

TB_API PixPatHandle TbNewPixPatFromPixels(const uint32_t* pixels, int16_t width, int16_t height) {
    if (!pixels || width <= 0 || height <= 0 || width > kMaxPatternSide || height > kMaxPatternSide) {
        setQDError(kParamErr);
        return nullptr;
    }
    size_t count = static_cast<size_t>(width) * height;
    Handle h = TbNewHandle(static_cast<int32_t>(sizeof(PixPatData) + 4 * count));
    if (!h) {
        setQDError(TbMemError());
        return nullptr;
    }
    PixPatData header{kPixPatSignature, width, height};
    std::memcpy(*h, &header, sizeof header);
    std::memcpy(*h + sizeof header, pixels, 4 * count);
    setQDError(kNoErr);
    return h;
}

TB_API void TbDisposePixPat(PixPatHandle pattern) {
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pattern));
    if (!pattern || !TbIsLiveHandle(value)) return;
    // A purged pattern has no signature left to compare, so its Handle is disposed of without the
    // check.
    if (*pattern && TbGetHandleSize(pattern) >= 4) {
        uint32_t signature;
        std::memcpy(&signature, *pattern, 4);
        if (signature != kPixPatSignature) return;  // not a pattern: leave it to its owner
    }
    TbDisposeHandle(pattern);
}
