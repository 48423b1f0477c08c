// The twin generator: two 35-bit linear congruential generators combined
// through a table shuffle. Saved states and enciphered data depend on every
// bit of every step, so this arithmetic must never change.
//
// The per-step operations are inline: the cipher draws one output per four
// bytes of data, and a call per step would cost more than the step itself.
#pragma once
#include <cassert>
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
static_assert(offsetof(GeneratorState, v) == 0);
static_assert(offsetof(GeneratorState, x) == 2048);
static_assert(offsetof(GeneratorState, y) == 2056);

namespace twin {

constexpr uint64_t kMask35 = (uint64_t(1) << 35) - 1;
constexpr uint64_t kPi = 3141592653u;  // 0xBB40E64D: multiplier of X, increment of Y
constexpr uint64_t kE = 2718281829u;   // 0xA205B065: increment of X, multiplier of Y
constexpr double kTwoTo35 = 34359738368.0;

inline uint64_t get(const GeneratorSlot& s) { return (uint64_t(s.high) << 32) | s.low; }
inline void put(GeneratorSlot& s, uint64_t v) {
    s.low = static_cast<uint32_t>(v);
    s.high = static_cast<uint32_t>(v >> 32);
}

// One step of each congruential generator. The product wraps modulo 2^64;
// keeping the low 35 bits of the sum is the reduction modulo 2^35.
inline uint64_t StepX(uint64_t x) { return (kPi * x + kE) & kMask35; }
inline uint64_t StepY(uint64_t y) { return (kE * y + kPi) & kMask35; }

// Resets X and Y from the format's starting values plus the seed words and
// refills the table with the first 256 values of X. Discards the old state.
void Seed(GeneratorState& s, uint32_t a, uint32_t b);

// A run of steps on one state that keeps X and Y in locals, registers where
// the target has them, and stores them back when it ends: callers drawing
// many outputs use one Run, and every single operation below is a Run of one
// step. While a Run is alive the state is reached only through it.
class Run {
public:
    explicit Run(GeneratorState& s) : s_(s), x_(get(s.x)), y_(get(s.y)) {
        assert(s.x.high <= 7 && s.y.high <= 7 && "states from outside are normalized first");
    }
    ~Run() {
        put(s_.x, x_);
        put(s_.y, y_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Steps X, then Y; the table is not touched.
    void Advance() {
        x_ = StepX(x_);
        y_ = StepY(y_);
    }

    // One shuffle step: the slot chosen by bits 29-34 of Y is handed out and
    // replaced by X. Only V[0]..V[63] ever take part; V[64]..V[255] keep their
    // fill values for the life of the state.
    uint64_t Shuffle() {
        unsigned j = static_cast<unsigned>(y_ >> 29) & 63;
        uint64_t v = get(s_.v[j]);
        put(s_.v[j], x_);
        Advance();
        return v;
    }

    // The top 32 of the 35 bits.
    uint32_t Next32() { return static_cast<uint32_t>(Shuffle() >> 3); }

private:
    GeneratorState& s_;
    uint64_t x_;
    uint64_t y_;
};

inline void Advance(GeneratorState& s) { Run(s).Advance(); }
inline uint64_t Shuffle(GeneratorState& s) { return Run(s).Shuffle(); }
inline uint32_t Next32(GeneratorState& s) { return Run(s).Next32(); }

// In [0, n) by scaling, 0 for n = 0; no rejection, so the scaling's bias is
// part of the behaviour.
inline uint32_t NextBelow(GeneratorState& s, uint32_t n) {
    return static_cast<uint32_t>((uint64_t(Next32(s)) * n) >> 32);
}

// All 35 bits over 2^35: exact, and at most 1 - 2^-35. The mask keeps a value
// that escaped normalization from reaching 1.0.
inline double NextUnit(GeneratorState& s) { return static_cast<double>(Shuffle(s) & kMask35) / kTwoTo35; }

// Reduces every value of a state that came from outside modulo 2^35, so that
// every value is what a valid state could hold.
void Normalize(GeneratorState& s);

}  // namespace twin
