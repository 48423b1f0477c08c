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

namespace lathe {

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

// One step (A·v + C) mod 2^35 of a generator whose value is held as its two
// words. A and C fit 32 bits, so the low word's product is a single 32×32→64
// multiply. Of the high word's product only the bits below 2^35 count, which
// are its low three bits: (high·A) mod 8 = (high·(A mod 8)) mod 8, so no
// second multiply is needed (on i686 a shift-add instead of an imul).
template <uint32_t A, uint32_t C>
inline void step(uint32_t& low, uint32_t& high) {
    uint64_t p = uint64_t(low) * A + C;  // below 2^64: no bit is lost
    high = (static_cast<uint32_t>(p >> 32) + high * (A & 7)) & 7;
    low = static_cast<uint32_t>(p);
}

// X <- (3141592653·X + 2718281829) mod 2^35; Y <- (2718281829·Y + 3141592653) mod 2^35.
inline void stepX(uint32_t& low, uint32_t& high) { step<uint32_t(kPi), uint32_t(kE)>(low, high); }
inline void stepY(uint32_t& low, uint32_t& high) { step<uint32_t(kE), uint32_t(kPi)>(low, high); }
inline uint64_t stepX(uint64_t x) {
    GeneratorSlot s{static_cast<uint32_t>(x), static_cast<uint32_t>(x >> 32)};
    stepX(s.low, s.high);
    return get(s);
}
inline uint64_t stepY(uint64_t y) {
    GeneratorSlot s{static_cast<uint32_t>(y), static_cast<uint32_t>(y >> 32)};
    stepY(s.low, s.high);
    return get(s);
}

// Resets X and Y from the format's starting values plus the seed words and
// refills the table with the first 256 values of X. Discards the old state.
void seed(GeneratorState& s, uint32_t a, uint32_t b);

// A run of steps on one state that keeps X and Y in locals, registers where
// the target has them, and stores them back when it ends: callers drawing
// many outputs use one Run, and every single operation below is a Run of one
// step. While a Run is alive the state is reached only through it.
class Run {
public:
    explicit Run(GeneratorState& s) : s_(s), xLow_(s.x.low), xHigh_(s.x.high), yLow_(s.y.low), yHigh_(s.y.high) {
        assert(s.x.high <= 7 && s.y.high <= 7 && "states from outside are normalized first");
    }
    ~Run() {
        s_.x = GeneratorSlot{xLow_, xHigh_};
        s_.y = GeneratorSlot{yLow_, yHigh_};
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Steps X, then Y; the table is not touched.
    void advance() {
        stepX(xLow_, xHigh_);
        stepY(yLow_, yHigh_);
    }

    // One shuffle step: the slot chosen by bits 29-34 of Y is handed out and
    // replaced by X. Only V[0]..V[63] ever take part; V[64]..V[255] keep their
    // fill values for the life of the state.
    GeneratorSlot shuffleSlot() {
        unsigned j = ((yLow_ >> 29) | (yHigh_ << 3)) & 63;
        GeneratorSlot v = s_.v[j];
        s_.v[j] = GeneratorSlot{xLow_, xHigh_};
        advance();
        return v;
    }
    uint64_t shuffle() { return get(shuffleSlot()); }

    // The top 32 of the 35 bits.
    uint32_t next32() {
        GeneratorSlot v = shuffleSlot();
        return (v.low >> 3) | (v.high << 29);
    }

private:
    GeneratorState& s_;
    uint32_t xLow_, xHigh_;
    uint32_t yLow_, yHigh_;
};

inline void advance(GeneratorState& s) { Run(s).advance(); }
inline uint64_t shuffle(GeneratorState& s) { return Run(s).shuffle(); }
inline uint32_t next32(GeneratorState& s) { return Run(s).next32(); }

// In [0, n) by scaling, 0 for n = 0; no rejection, so the scaling's bias is
// part of the behaviour.
inline uint32_t nextBelow(GeneratorState& s, uint32_t n) {
    return static_cast<uint32_t>((uint64_t(next32(s)) * n) >> 32);
}

// All 35 bits over 2^35: exact, and at most 1 - 2^-35. The mask keeps a value
// that escaped normalization from reaching 1.0.
inline double nextUnit(GeneratorState& s) { return static_cast<double>(shuffle(s) & kMask35) / kTwoTo35; }

// Reduces every value of a state that came from outside modulo 2^35, so that
// every value is what a valid state could hold.
void normalize(GeneratorState& s);

}  // namespace twin

}  // namespace lathe
