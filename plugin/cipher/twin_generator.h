// The twin generator: two 35-bit linear congruential generators combined
// through a table shuffle. Saved states and enciphered data depend on every
// bit of every step, so this arithmetic must never change.
#pragma once
#include <cstddef>
#include <cstdint>

// One 35-bit value: low word first, then the high word (0..7 in a valid state).
struct GeneratorSlot {
    uint32_t low;
    uint32_t high;
};

// A plain record, copied byte for byte into and out of Handles.
struct GeneratorState {
    GeneratorSlot v[256];
    GeneratorSlot x;
    GeneratorSlot y;
};
static_assert(sizeof(GeneratorState) == 2064);
static_assert(offsetof(GeneratorState, x) == 2048);
static_assert(offsetof(GeneratorState, y) == 2056);

namespace twin {

void Seed(GeneratorState& s, uint32_t a, uint32_t b);
void Advance(GeneratorState& s);
uint64_t Shuffle(GeneratorState& s);
uint32_t Next32(GeneratorState& s);
uint32_t NextBelow(GeneratorState& s, uint32_t n);
double NextUnit(GeneratorState& s);

// Reduces every value of a state that came from outside modulo 2^35, so
// that the shuffle index stays in the table and NextUnit stays below 1.
void Normalize(GeneratorState& s);

}  // namespace twin
