// Jump-ahead for the twin generator's two congruential generators: k steps of
// v <- (A·v + C) mod 2^35 are themselves one step v <- (A_k·v + C_k) mod 2^35,
// with A_k and C_k computed once. The key set-up advances by up to 255 steps
// per key character in one step, and the cipher's lanes compute whole blocks
// of X and Y ahead.
#pragma once
#include <array>
#include <cstdint>

#include "cipher/twin_generator.h"

namespace lathe::twin {

// One step (a·v + c) mod 2^35 standing for `steps` steps of a generator.
struct Jump {
    uint64_t a;
    uint64_t c;
};

// The jumps for 0 to 255 steps of the generator (a, c): entry k is entry k-1
// followed by one step, a·(A·v + C) + c.
constexpr std::array<Jump, 256> jumpsOf(uint64_t a, uint64_t c) {
    std::array<Jump, 256> jumps{};
    jumps[0] = Jump{1, 0};
    for (size_t k = 1; k < jumps.size(); ++k)
        jumps[k] = Jump{(a * jumps[k - 1].a) & kMask35, (a * jumps[k - 1].c + c) & kMask35};
    return jumps;
}

inline constexpr std::array<Jump, 256> kJumpsX = jumpsOf(kPi, kE);
inline constexpr std::array<Jump, 256> kJumpsY = jumpsOf(kE, kPi);

// Both factors are below 2^35; their product wraps modulo 2^64, which keeps
// it right modulo 2^35.
constexpr uint64_t jumped(const Jump& jump, uint64_t v) { return (jump.a * v + jump.c) & kMask35; }

static_assert(jumped(kJumpsX[1], 0) == kE && jumped(kJumpsY[1], 0) == kPi);
static_assert(jumped(kJumpsX[2], 1) == ((kPi * (kPi + kE) + kE) & kMask35));

// `steps` advances (X, then Y, each `steps` times) in one step each; the
// table is not touched.
inline void advanceBy(GeneratorState& s, uint8_t steps) {
    put(s.x, jumped(kJumpsX[steps], get(s.x)));
    put(s.y, jumped(kJumpsY[steps], get(s.y)));
}

}  // namespace lathe::twin
