// The keystream one generator step at a time: the path for processors
// without SSE2, the block paths' reference, and their rest after the last
// whole group of outputs.
#include "cipher/keystream.h"

namespace lathe {

// The state is worked on in a copy that is a local of this function, which
// holds the loop: its table is then reached from the stack pointer, and on
// i686 the register that a pointer to the table would take is left to the
// loop. Kept out of line so
// that the register allocation of the loop does not depend on the code
// around the call.
__attribute__((noinline)) void applyKeystreamOneStep(GeneratorState& state, uint8_t* p, int32_t n) {
    GeneratorState s = state;
    {
        twin::Run run(s);
        // Outputs are drawn a block at a time and then laid over the data: on
        // i686 the drawing loop keeps X and Y in registers only when it does
        // not also carry the data pointer. Unrolled, the drawing writes each
        // output to a fixed place in the block, without a pointer of its own.
        constexpr int kBlock = 16;
        for (; n >= 4 * kBlock; p += 4 * kBlock, n -= 4 * kBlock) {
            uint32_t block[kBlock];
#pragma GCC unroll 16
            for (int k = 0; k < kBlock; ++k) block[k] = run.next32();
            for (int k = 0; k < kBlock; ++k) xorBigEndian(p + 4 * k, block[k]);
        }
        for (; n >= 4; p += 4, n -= 4) xorBigEndian(p, run.next32());
        if (n >= 2) {
            uint32_t u = run.next32();
            p[0] ^= static_cast<uint8_t>(u >> 8);
            p[1] ^= static_cast<uint8_t>(u);
            p += 2;
            n -= 2;
        }
        if (n == 1) p[0] ^= static_cast<uint8_t>(run.next32());
        run.advance();
    }
    state = s;
}

}  // namespace lathe
