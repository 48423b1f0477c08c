// The layout of a colour pattern's Handle: a header, then width × height
// pixels row by row in the machine's byte order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolbox/drawing.h"

namespace toolbox {

struct PixPatData {
    uint32_t signature;  // kPixPatSignature
    int16_t width;
    int16_t height;
};
static_assert(offsetof(PixPatData, width) == 4);
static_assert(offsetof(PixPatData, height) == 6);
constexpr uint32_t kPixPatSignature = 0x70706174;  // "ppat"
constexpr int16_t kMaxPatternSide = 256;

// A copy of the pattern's pixels, or false for anything that is not a live,
// complete pattern (a purged one included).
bool readPixPat(PixPatHandle pattern, int16_t* width, int16_t* height, std::vector<uint32_t>* pixels);

}  // namespace toolbox
