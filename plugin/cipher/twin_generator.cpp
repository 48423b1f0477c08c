// The twin generator's exact arithmetic.
#include "cipher/twin_generator.h"

namespace twin {
namespace {

constexpr uint64_t kMask35 = (uint64_t(1) << 35) - 1;
constexpr uint64_t kPi = 3141592653u;  // 0xBB40E64D
constexpr uint64_t kE = 2718281829u;   // 0xA205B065

// Starting values of X (33-bit) and Y (31-bit). Format constants: every saved
// state and every enciphered text depends on them; they may never change.
constexpr uint64_t kX0 = 0x1D2B3C4E5u;
constexpr uint64_t kY0 = 0x5A3C96E1u;
static_assert(kX0 >= (uint64_t(1) << 32) && kX0 < (uint64_t(1) << 33));
static_assert(kY0 >= (uint64_t(1) << 30) && kY0 < (uint64_t(1) << 31));

uint64_t get(const GeneratorSlot& s) { return (uint64_t(s.high) << 32) | s.low; }
void put(GeneratorSlot& s, uint64_t v) {
    s.low = static_cast<uint32_t>(v);
    s.high = static_cast<uint32_t>(v >> 32);
}

}  // namespace

void Advance(GeneratorState& s) {
    put(s.x, (kPi * get(s.x) + kE) & kMask35);
    put(s.y, (kE * get(s.y) + kPi) & kMask35);
}

void Seed(GeneratorState& s, uint32_t a, uint32_t b) {
    put(s.x, (kX0 + a) & kMask35);
    put(s.y, (kY0 + b) & kMask35);
    for (auto& slot : s.v) {
        slot = s.x;
        Advance(s);
    }
}

uint64_t Shuffle(GeneratorState& s) {
    unsigned j = static_cast<unsigned>((get(s.y) >> 29) & 63);
    uint64_t v = get(s.v[j]);
    s.v[j] = s.x;
    Advance(s);
    return v;
}

uint32_t Next32(GeneratorState& s) { return static_cast<uint32_t>(Shuffle(s) >> 3); }

uint32_t NextBelow(GeneratorState& s, uint32_t n) {
    return static_cast<uint32_t>((uint64_t(Next32(s)) * n) >> 32);
}

double NextUnit(GeneratorState& s) {
    // Below 2^35 the quotient is exact and at most 1 - 2^-35.
    return static_cast<double>(Shuffle(s) & kMask35) / 34359738368.0;
}

void Normalize(GeneratorState& s) {
    for (auto& slot : s.v) slot.high &= 7;
    s.x.high &= 7;
    s.y.high &= 7;
}

}  // namespace twin
