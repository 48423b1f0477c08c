// The cost of a command call through the whole entry point: GetVersion (66)
// called as the host calls it, against a direct call of an empty function of
// the same stdcall signature through a pointer. Goal: at most 2.5 times.
//
// Where the time goes: the entry point copies the data handle variable into
// the current globals, checks the selector's range and that the plug-in is
// started, and reads the table row; GetVersion, GetVersion2 and Reserved89
// are answered from their rows (no handler call, no argument reader), and
// commands are looked at before the event selectors, which like the handler
// calls run out of line. What remains is about twenty instructions with no
// call, and the call into the library itself; every check of the entry point
// is kept. A constant answer is the cheapest row there is, so the run also
// prints, without a goal, Reserved79 (79), which answers 0 through a
// handler call: that is the entry point's cost for every other command.
// Measured on a loaded machine: 1.7-2.1 times (3.7-7.1 ns against
// 2.2-3.5 ns), where the handler call and the event checks in front of the
// table gave 3.1-4.6 times.
#include <cstdio>

#include "bench.h"
#include "bench_host.h"
#include "host.h"

namespace {

__attribute__((noinline)) void __stdcall emptyEntry(int32_t, void*, uint32_t*, int32_t*) { asm volatile(""); }

}  // namespace

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    // Volatile pointers keep the compiler from seeing through either call.
    EntryPointProc volatile dispatch = host.entryPoint();
    EntryPointProc volatile empty = emptyEntry;
    void* params[8] = {};
    uint32_t* dataHandle = &host.dataHandle();
    int32_t result = 0;
    auto medians = bench::compare({
        [&](long n) {
            for (long i = 0; i < n; ++i) dispatch(66, params, dataHandle, &result);
        },
        [&](long n) {
            for (long i = 0; i < n; ++i) empty(66, params, dataHandle, &result);
        },
        [&](long n) {
            int32_t flag = 0;
            for (long i = 0; i < n; ++i) dispatch(79, params, dataHandle, &flag);
        },
    });
    if (result != 100001) {
        std::fprintf(stderr, "GetVersion answered %d, not 100001\n", result);
        return 1;
    }
    bool met = bench::report("dispatch GetVersion", "empty stdcall", medians[0], medians[1], 2.5);
    bench::report("dispatch Reserved79 (a handler call, no goal)", "empty stdcall", medians[2], medians[1]);
    host.shutDown();
    return met ? 0 : 1;
}
