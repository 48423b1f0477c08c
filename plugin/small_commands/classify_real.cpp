// ClassifyReal (90), which the command table answers without a subsystem.
#include "small_commands/classify_real.h"

#include <cstring>

namespace lathe {

int32_t ClassifyReal(const void* value) {
    uint32_t words[2];
    std::memcpy(words, value, 8);
    uint32_t low = words[0], high = words[1];
    uint32_t exponent = (high >> 20) & 0x7FF;
    bool mantissa = (high & 0xFFFFF) != 0 || low != 0;
    if (exponent == 0x7FF) return mantissa ? 1 : 2;
    if (exponent == 0) return mantissa ? 5 : 3;
    return 4;
}

}  // namespace lathe
