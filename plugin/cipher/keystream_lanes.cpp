// The block path in vector lanes: SSE2 with two 64-bit lanes per register,
// AVX2 with four. Each function is compiled for its instruction set alone;
// the rest of the plug-in keeps the baseline, and each runs only where
// processorHas() says so. The stack of a caller compiled for the baseline is
// only 4-byte aligned, so each aligns its own.
#include "cipher/keystream_blocks.h"

namespace lathe {

namespace {

typedef uint64_t Lanes2 __attribute__((vector_size(16)));
typedef uint64_t Lanes4 __attribute__((vector_size(32)));

}  // namespace

__attribute__((target("sse2"), force_align_arg_pointer)) void applyKeystreamSse2(GeneratorState& s, uint8_t* p,
                                                                                 int32_t n) {
    int32_t words = keystream::applyBlocks<Lanes2, keystream::kSse2Ahead>(s, p, n / 4);
    applyKeystreamOneStep(s, p + 4 * words, n - 4 * words);
}

__attribute__((target("avx2"), force_align_arg_pointer)) void applyKeystreamAvx2(GeneratorState& s, uint8_t* p,
                                                                                 int32_t n) {
    int32_t words = keystream::applyBlocks<Lanes4, keystream::kAvx2Ahead>(s, p, n / 4);
    applyKeystreamOneStep(s, p + 4 * words, n - 4 * words);
}

}  // namespace lathe
