// The blob cipher's speed: CipherApplyBlob (4) over a 16 MiB BLOB through the
// entry point, against the bare keystream (the same number of outputs, written
// nowhere) and a plain exclusive-or of the buffer with a constant. Goal: the
// cipher at 0.9 times the bare keystream's rate or better. Then RandomBelow
// (48) calls per second through the entry point.
//
// Measured on a loaded machine (figures moved by a tenth from run to run):
// finding the context, sizing the BLOB and copying and normalising the state
// take microseconds of a 14-20 ms pass; the rest is the loop, and both loops
// are bound by their number of instructions, not by memory. The bare
// keystream's loop is 38 instructions an output. The cipher's was 40, plus 3
// to lay the output over the data (load, byte swap, exclusive-or into
// memory): the state's copy lived in the caller, so the loop reached the
// table through a register and GCC kept fewer of X and Y in registers;
// 0.75-0.88 of the keystream's rate. With the copy a local of the loop's own
// function and the drawing of a block unrolled it is 36 plus 3: 0.84-0.94 in
// the same minutes, 0.92-0.94 while the machine was quieter. Those 3
// instructions are the cipher's own work, so the goal stays near the edge.
#include <cstdio>
#include <cstring>

#include "bench.h"
#include "bench_host.h"
#include "cipher/twin_generator.h"
#include "stand_in/stand_in_host.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t kBlobSize = 16 << 20;

__attribute__((noinline)) void __stdcall emptyEntry(int32_t, void*, uint32_t*, int32_t*) { asm volatile(""); }

// The keystream alone: `count` outputs, folded into one word so that none is
// dropped by the compiler, written nowhere. Like the cipher it works on a
// copy of the state on the stack.
__attribute__((noinline)) uint32_t bareKeystream(lathe::GeneratorState& state, int32_t count) {
    lathe::GeneratorState local = state;
    uint32_t folded = 0;
    {
        lathe::twin::Run run(local);
        for (int32_t k = 0; k < count; ++k) folded ^= run.next32();
    }
    state = local;
    return folded;
}

double megabytesPerSecond(double nanoseconds) { return kBlobSize / 1e6 / (nanoseconds / 1e9); }

}  // namespace

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    EntryPointProc volatile entry = host.entryPoint();
    uint32_t* dataHandle = &host.dataHandle();
    int32_t result = 0;

    uint32_t context = 0;
    toolbox::testing::PascalString key("Lathe");
    void* newParams[8] = {&context, key.bytes};
    entry(1, newParams, dataHandle, &result);
    Handle blob = TbNewHandleClear(kBlobSize);
    if (result != 0 || !blob) {
        std::fprintf(stderr, "no context or no BLOB (%d)\n", result);
        return 1;
    }
    uint32_t blobVariable = toolbox::testing::valueOf(blob);
    void* applyParams[8] = {&context, &blobVariable};

    lathe::GeneratorState state;
    lathe::twin::seed(state, 1, 2);
    volatile uint32_t sink = 0;
    volatile uint32_t constant = 0x5A5A5A5A;

    bench::Options passes;
    passes.runs = 15;
    passes.iterations = 1;  // one pass over 16 MiB per call
    auto pass = bench::compare(
        {
            [&](long n) {
                for (long i = 0; i < n; ++i) entry(4, applyParams, dataHandle, &result);
            },
            [&](long n) {
                for (long i = 0; i < n; ++i) sink = bareKeystream(state, kBlobSize / 4);
            },
            [&](long n) {
                for (long i = 0; i < n; ++i) {
                    uint32_t* words = reinterpret_cast<uint32_t*>(*blob);
                    uint32_t c = constant;
                    for (int32_t k = 0; k < kBlobSize / 4; ++k) words[k] ^= c;
                }
            },
        },
        passes);
    std::printf("CipherApplyBlob %.0f MB/s, bare keystream %.0f MB/s, plain exclusive-or %.0f MB/s: the cipher at %.2f of the keystream's rate\n",
                megabytesPerSecond(pass[0]), megabytesPerSecond(pass[1]), megabytesPerSecond(pass[2]), pass[1] / pass[0]);
    // Times per pass: a cipher at 0.9 of the keystream's rate takes 1/0.9 of its time.
    bool met = bench::report("CipherApplyBlob 16 MiB", "bare keystream", pass[0], pass[1], 1.0 / 0.9);
    bench::report("CipherApplyBlob 16 MiB", "plain exclusive-or", pass[0], pass[2]);

    int32_t bound = 1000;
    void* belowParams[8] = {&bound};
    EntryPointProc volatile empty = emptyEntry;
    auto calls = bench::compare({
        [&](long n) {
            for (long i = 0; i < n; ++i) entry(48, belowParams, dataHandle, &result);
        },
        [&](long n) {
            for (long i = 0; i < n; ++i) empty(48, belowParams, dataHandle, &result);
        },
    });
    std::printf("RandomBelow %.1f million calls per second\n", 1e3 / calls[0]);
    bench::report("RandomBelow", "empty stdcall", calls[0], calls[1]);

    void* disposeParams[8] = {&context};
    entry(6, disposeParams, dataHandle, &result);
    TbDisposeHandle(blob);
    host.shutDown();
    return met ? 0 : 1;
}
