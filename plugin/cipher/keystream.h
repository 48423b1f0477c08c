// The cipher's keystream laid over data in place. Every path gives the same
// bytes and leaves the same state as the one-step loop, which is also the
// path for processors without SSE2.
#pragma once
#include <cstdint>
#include <cstring>

#include "cipher/twin_generator.h"

namespace lathe {

// Lays the keystream of `s` over n bytes at p: four bytes per output in
// big-endian order, then a two-byte and a one-byte piece for the rest, every
// piece taking a whole output; then advances `s` once. `s` holds no value of
// 2^35 or more (states from outside are normalized first). Runs the path in
// keystreamPathInUse.
void applyKeystream(GeneratorState& s, uint8_t* p, int32_t n);

// The paths themselves; the SIMD ones only where processorHas() says so.
void applyKeystreamOneStep(GeneratorState& s, uint8_t* p, int32_t n);
void applyKeystreamSse2(GeneratorState& s, uint8_t* p, int32_t n);
void applyKeystreamAvx2(GeneratorState& s, uint8_t* p, int32_t n);

// The value whose bytes in memory read as u in big-endian order.
inline uint32_t bigEndian(uint32_t u) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(u);
#else
    return u;
#endif
}

// Lays one output over four bytes in big-endian order: one 32-bit exclusive-or.
inline void xorBigEndian(uint8_t* p, uint32_t u) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    w ^= bigEndian(u);
    std::memcpy(p, &w, 4);
}

}  // namespace lathe
