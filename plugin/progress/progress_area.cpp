// Validity of progress areas, the bar-length rule and the text fields.
#include "progress/progress_area.h"

#include <cstring>

Handle ProgressAreaOf(uint32_t value) {
    Handle h = liveHandle(value);
    if (!h || TbGetHandleSize(h) < static_cast<int32_t>(sizeof(ProgressArea))) return nullptr;
    uint32_t signature;
    std::memcpy(&signature, *h, 4);
    return signature == kProgressSignature ? h : nullptr;
}

int32_t BarLength(int32_t mode, uint32_t current, uint32_t total) {
    if (mode == kNoBar) return kNoBar;
    if (total == 0) return 0;
    uint64_t length = uint64_t(current) * kBarInside / total;
    return length > uint64_t(kBarInside) ? kBarInside : static_cast<int32_t>(length);
}

void CopyLimited(uint8_t (&field)[82], const uint8_t* string) {
    uint8_t n = string[0] > kTextLimit ? kTextLimit : string[0];
    field[0] = n;
    std::memcpy(field + 1, string + 1, n);
}
