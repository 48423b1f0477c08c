// The tick count's arithmetic: sixtieths of a second in a count of
// milliseconds, as the clock reads it at every call.
#pragma once
#include <cstdint>

namespace toolbox {

// floor(ms * 60 / 1000) = floor(ms * 3 / 50), modulo 2^32 as the tick count
// wraps. A loop may read the tick count at every step, and on this 32-bit
// processor a 64-bit division is a library call; so, with
// ms = high * 2^32 + low, low = 50u + v and
// 2^32 = 50 * 85899345 + 46, the ticks are
//   3 * 85899345 * high + 2 * high + 3u + floor((38 * high + 3v) / 50),
// in 32-bit operations that the compiler makes multiplications. Exact while
// 38 * high + 3v fits 32 bits, that is for about 15 million years of uptime;
// beyond, the division is made.
inline uint32_t ticksOfMilliseconds(uint64_t ms) {
    uint32_t high = static_cast<uint32_t>(ms >> 32), low = static_cast<uint32_t>(ms);
    if (high >= 100000000u) return static_cast<uint32_t>(ms / 50 * 3 + ms % 50 * 3 / 50);
    uint32_t u = low / 50, v = low - 50 * u;
    return 3u * 85899345u * high + 2 * high + 3 * u + (38 * high + 3 * v) / 50;
}

}  // namespace toolbox
