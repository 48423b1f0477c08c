// ClassifyReal (90): the IEEE 754 class of a double.
#pragma once
#include <cstdint>

namespace lathe {

// 1 NaN, 2 infinite, 3 zero, 4 normal, 5 subnormal; the sign plays no part.
// `value` is the host's storage of the double, read as two 32-bit words.
int32_t ClassifyReal(const void* value);

}  // namespace lathe
