// The twin generator's seeding and the normalization of outside states.
#include "cipher/twin_generator.h"

namespace lathe::twin {
namespace {

// Starting values of X (33-bit) and Y (31-bit). Format constants: every saved
// state and every enciphered text depends on them; they may never change.
constexpr uint64_t kX0 = 0x1D2B3C4E5u;
constexpr uint64_t kY0 = 0x5A3C96E1u;
static_assert(kX0 >= (uint64_t(1) << 32) && kX0 < (uint64_t(1) << 33));
static_assert(kY0 >= (uint64_t(1) << 30) && kY0 < (uint64_t(1) << 31));

}  // namespace

void seed(GeneratorState& s, uint32_t a, uint32_t b) {
    put(s.x, (kX0 + a) & kMask35);
    put(s.y, (kY0 + b) & kMask35);
    for (auto& slot : s.v) {
        slot = s.x;
        advance(s);
    }
}

void normalize(GeneratorState& s) {
    for (auto& slot : s.v) slot.high &= 7;
    s.x.high &= 7;
    s.y.high &= 7;
}

}  // namespace lathe::twin
