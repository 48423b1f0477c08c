// The blob cipher's speed: CipherApplyBlob (4) over a 16 MiB BLOB through the
// entry point, against a straightforward loop of the generator as the
// algorithm reads (one output per step, the values in 64-bit integers, the
// output's four bytes laid over the data one by one). Goal: at least 2.5
// times that loop's rate. The line also gives the cipher's rate against a
// plain exclusive-or of the buffer with a constant and against the table
// step alone, the one part of the generator that is serial (hand out a slot,
// put X there, lay the output over the data, from values and indices drawn
// beforehand): that is the limit of any loop that is byte for byte the
// generator's. The path is the one the plug-in chose, which this program
// chooses in the same way. Then RandomBelow (48) calls per second.
//
// Before the block paths the cipher ran the one-step loop at 1.2-1.3 times
// the straightforward loop (1.34 GB/s on a quiet machine); the table step
// alone was about 6 GB/s and the exclusive-or 8-11 GB/s.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench.h"
#include "bench_host.h"
#include "cipher/generator_blob.h"
#include "cipher/keystream_blocks.h"
#include "cipher/keystream_path.h"
#include "cipher/twin_generator.h"
#include "stand_in/stand_in_host.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t kBlobSize = 16 << 20;

__attribute__((noinline)) void __stdcall emptyEntry(int32_t, void*, uint32_t*, int32_t*) { asm volatile(""); }

// The generator as the algorithm reads, on 64-bit values.
struct PlainGenerator {
    uint64_t v[256];
    uint64_t x, y;
};

PlainGenerator plainOf(Handle context) {
    lathe::GeneratorState s;
    std::memcpy(&s, *context + offsetof(lathe::GeneratorBlob, state), sizeof s);
    PlainGenerator g;
    for (int i = 0; i < 256; ++i) g.v[i] = lathe::twin::get(s.v[i]);
    g.x = lathe::twin::get(s.x);
    g.y = lathe::twin::get(s.y);
    return g;
}

__attribute__((noinline)) void straightforward(PlainGenerator& g, uint8_t* p, int32_t n) {
    const uint64_t mask = (uint64_t(1) << 35) - 1;
    for (; n >= 4; p += 4, n -= 4) {
        unsigned j = static_cast<unsigned>(g.y >> 29) & 63;
        uint64_t v = g.v[j];
        g.v[j] = g.x;
        g.x = (3141592653u * g.x + 2718281829u) & mask;
        g.y = (2718281829u * g.y + 3141592653u) & mask;
        uint32_t u = static_cast<uint32_t>(v >> 3);
        p[0] ^= static_cast<uint8_t>(u >> 24);
        p[1] ^= static_cast<uint8_t>(u >> 16);
        p[2] ^= static_cast<uint8_t>(u >> 8);
        p[3] ^= static_cast<uint8_t>(u);
    }
}

// The table step alone over the whole buffer, taking a block's values and
// indices, drawn once, again and again; compiled as the block paths are.
constexpr int kTableSteps = 512;
using TableBlock = lathe::keystream::Block<kTableSteps>;

__attribute__((noinline, target("sse2"), force_align_arg_pointer)) void tableStepsOnly(TableBlock& b, uint8_t* p,
                                                                                       int32_t n) {
    for (int32_t k = 0; k + kTableSteps <= n / 4; k += kTableSteps)
        lathe::keystream::tableStep(b, p + 4 * k, kTableSteps);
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
    std::vector<uint8_t> plainBuffer(kBlobSize);
    if (result != 0 || !blob) {
        std::fprintf(stderr, "no context or no BLOB (%d)\n", result);
        return 1;
    }
    uint32_t blobVariable = toolbox::testing::valueOf(blob);
    void* applyParams[8] = {&context, &blobVariable};

    // The straightforward loop from the context's state gives the cipher's bytes.
    PlainGenerator plain = plainOf(toolbox::testing::handleOf(context));
    entry(4, applyParams, dataHandle, &result);
    straightforward(plain, plainBuffer.data(), kBlobSize);
    if (std::memcmp(*blob, plainBuffer.data(), kBlobSize) != 0) {
        std::fprintf(stderr, "the straightforward loop's bytes differ from the cipher's\n");
        return 1;
    }

    TableBlock block;
    {
        lathe::GeneratorState s;
        lathe::twin::seed(s, 1, 2);
        for (int j = 0; j < 64; ++j) block.slot[j] = lathe::twin::get(s.v[j]) << lathe::keystream::kShift;
        for (int k = 0; k < kTableSteps; ++k) {
            block.j[k] = (lathe::twin::get(s.y) >> 29) & 63;
            block.x[k] = lathe::twin::get(s.x) << lathe::keystream::kShift;
            lathe::twin::advance(s);
        }
    }
    volatile uint32_t constant = 0x5A5A5A5A;

    bench::Options passes;
    passes.runs = 15;
    passes.iterations = 1;  // one pass over 16 MiB per call
    auto pass = bench::compare({
                                   [&](long n) {
                                       for (long i = 0; i < n; ++i) entry(4, applyParams, dataHandle, &result);
                                   },
                                   [&](long n) {
                                       for (long i = 0; i < n; ++i)
                                           straightforward(plain, plainBuffer.data(), kBlobSize);
                                   },
                                   [&](long n) {
                                       for (long i = 0; i < n; ++i) {
                                           uint32_t* words = reinterpret_cast<uint32_t*>(*blob);
                                           uint32_t c = constant;
                                           for (int32_t k = 0; k < kBlobSize / 4; ++k) words[k] ^= c;
                                       }
                                   },
                                   [&](long n) {
                                       for (long i = 0; i < n; ++i)
                                           tableStepsOnly(block, plainBuffer.data(), kBlobSize);
                                   },
                               },
                               passes);
    // Rates: a ratio above 1 is faster than the reference.
    const double ratio = pass[1] / pass[0];
    const bool met = ratio >= 2.5;
    std::printf(
        "CipherApplyBlob 16 MiB: %.1f\xC3\x97 straightforward loop (%.0f vs %.0f MB/s; %.2f\xC3\x97 plain exclusive-or, "
        "%.0f MB/s; %.2f\xC3\x97 table step alone, %.0f MB/s; path %s)%s\n",
        ratio, megabytesPerSecond(pass[0]), megabytesPerSecond(pass[1]), pass[2] / pass[0], megabytesPerSecond(pass[2]),
        pass[3] / pass[0], megabytesPerSecond(pass[3]), lathe::keystreamPathName(lathe::bestKeystreamPath()),
        met ? "" : "  -- below the goal");
    std::fflush(stdout);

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
