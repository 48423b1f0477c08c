// Validity of progress areas, the bar-length rule and the text fields.
#include "progress/progress_area.h"

#include <cstring>

namespace lathe {

int32_t barLengthOf(int32_t mode, uint32_t current, uint32_t total) {
    if (mode == kNoBar) return kNoBar;
    if (total == 0) return 0;
    if (current >= total) return kBarInside;
    // Below 2^32 / 296 the product fits 32 bits: a 32-bit division, where
    // a 64-bit one is a library call on this processor.
    if (current <= UINT32_MAX / kBarInside) return static_cast<int32_t>(current * kBarInside / total);
    uint64_t length = uint64_t(current) * kBarInside / total;
    return length > uint64_t(kBarInside) ? kBarInside : static_cast<int32_t>(length);
}

void copyLimited(uint8_t (&field)[82], const uint8_t* string) {
    uint8_t n = string[0] > kTextLimit ? kTextLimit : string[0];
    field[0] = n;
    std::memcpy(field + 1, string + 1, n);
}

}  // namespace lathe
