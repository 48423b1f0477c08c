// The keystream a block at a time, for the SSE2 and AVX2 paths. X and Y never
// depend on the outputs, so a block's X values and table indices j are
// computed ahead in vector lanes, several steps apart, by jump-ahead
// constants; only the table step is serial: per output, hand out slot j and
// put X there. The caller instantiates applyBlocks inside a function compiled
// for its instruction set, with V a GCC vector of 64-bit lanes of that set's
// width; everything here is inlined into it.
//
// A value v < 2^35 is held as w = v·2^29, a 64-bit number whose top 32 bits
// are the output v >> 3. A step (a·v + c) mod 2^35 is then w <- a·w + c·2^29
// modulo 2^64, with no mask, and the index j = bits 29-34 of Y is w >> 58.
// The table's slots are worked on in this form too, so the state after the
// last block is exactly what the one-step loop leaves: every slot holds the
// whole value of the last step that wrote it.
#pragma once
#include <cstdint>
#include <cstring>

#include "cipher/keystream.h"
#include "cipher/twin_generator.h"
#include "cipher/twin_jump.h"

namespace lathe::keystream {

constexpr int kShift = 29;
// Independent registers per generator: on i686 there are eight vector
// registers, which two chains of X and two of Y with their constants fill
// (in bench_cipher, AVX2 3.6 GB/s with one chain and 3.7 with four, against
// 3.8; SSE2 2.4 with one, 2.6 with four).
constexpr int kChains = 2;
// Steps each path draws ahead at a time (see applyBlocks), the fastest in
// bench_cipher on a 15-core EPYC: SSE2 2.5 GB/s at 8 steps, 1.8 at 4, 2.0-2.1
// at 16 to 48, 1.4 at 128; AVX2 3.8 GB/s at 24 to 32, 3.1 at 16, 3.6 at 64
// to 96, 3.2 at 512.
constexpr int kSse2Ahead = 8;
constexpr int kAvx2Ahead = 32;

// The table's slots, and `steps` steps drawn ahead.
template <int steps>
struct Block {
    uint64_t slot[64];  // V[j]·2^29 for the 64 slots that take part
    uint64_t x[steps];  // X·2^29 of each step, written into its slot
    uint64_t j[steps];  // the step's slot index, in the low word
};

template <typename V>
constexpr int kLanes = sizeof(V) / sizeof(uint64_t);

// Draws n steps ahead (a multiple of kChains·lanes): the lanes of register r
// hold the steps r·lanes, r·lanes + 1, ... of the group of kChains·lanes steps
// they are in, and each moves on by one group per round.
template <typename V, int steps>
__attribute__((always_inline)) inline void drawAhead(V (&x)[kChains], V (&y)[kChains], const V& ax, const V& cx,
                                                     const V& ay, const V& cy, Block<steps>& b, int n) {
    constexpr int lanes = kLanes<V>;
    for (int k = 0; k < n; k += kChains * lanes) {
#pragma GCC unroll 4
        for (int r = 0; r < kChains; ++r) {
            V j = y[r] >> 58;
            std::memcpy(&b.x[k + r * lanes], &x[r], sizeof(V));
            std::memcpy(&b.j[k + r * lanes], &j, sizeof(V));
            x[r] = ax * x[r] + cx;
            y[r] = ay * y[r] + cy;
        }
    }
}

// The serial part: step k hands out slot j_k's top 32 bits over four bytes of
// data and puts X_k in its place.
template <int steps>
__attribute__((always_inline)) inline void tableStep(Block<steps>& b, uint8_t* p, int n) {
    for (int k = 0; k < n; ++k) {
        uint32_t j = static_cast<uint32_t>(b.j[k]);
        uint32_t out = static_cast<uint32_t>(b.slot[j] >> 32);
        b.slot[j] = b.x[k];
        xorBigEndian(p + 4 * k, out);
    }
}

// Lays the outputs of as many whole groups of steps as `words` holds over the
// four-byte words at p and moves `s` on by those steps, exactly as the
// one-step loop would; answers the number of words done (the rest, fewer than
// a group, is the caller's). The steps are drawn `ahead` at a time, a
// multiple of the group: few enough that the processor overlaps the drawing
// of one stretch with the table steps of the last, and enough that the
// loops' own overhead stays small.
template <typename V, int ahead>
__attribute__((always_inline)) inline int32_t applyBlocks(GeneratorState& s, uint8_t* p, int32_t words) {
    constexpr int lanes = kLanes<V>;
    constexpr int group = kChains * lanes;
    static_assert(ahead % group == 0);
    const int32_t total = words - words % group;
    if (total == 0) return 0;

    Block<ahead> b;
    for (int j = 0; j < 64; ++j) b.slot[j] = twin::get(s.v[j]) << kShift;
    V x[kChains], y[kChains];
    uint64_t xv = twin::get(s.x), yv = twin::get(s.y);
    for (int i = 0; i < group; ++i) {
        x[i / lanes][i % lanes] = xv << kShift;
        y[i / lanes][i % lanes] = yv << kShift;
        xv = twin::stepX(xv);
        yv = twin::stepY(yv);
    }
    V ax = V{} + twin::kJumpsX[group].a, cx = V{} + (twin::kJumpsX[group].c << kShift);
    V ay = V{} + twin::kJumpsY[group].a, cy = V{} + (twin::kJumpsY[group].c << kShift);
    // Known multipliers would become chains of twenty shifts and adds, each
    // waiting for the last; hidden, they are three lane multiplies.
    asm("" : "+x"(ax), "+x"(ay));

    for (int32_t done = 0; done < total; done += ahead) {
        int n = total - done < ahead ? static_cast<int>(total - done) : ahead;
        drawAhead(x, y, ax, cx, ay, cy, b, n);
        tableStep(b, p + 4 * done, n);
    }

    // Lane 0 of the first register is the step after the last one drawn.
    twin::put(s.x, x[0][0] >> kShift);
    twin::put(s.y, y[0][0] >> kShift);
    for (int j = 0; j < 64; ++j) twin::put(s.v[j], b.slot[j] >> kShift);
    return total;
}

}  // namespace lathe::keystream
