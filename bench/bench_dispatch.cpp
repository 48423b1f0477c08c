// The cost of a command call through the whole entry point: GetVersion (66)
// called as the host calls it, against a direct call of an empty function of
// the same stdcall signature through a pointer. Goal: at most 2.5 times.
//
// Where the time goes: the entry point copies the data handle variable into
// the current globals, checks the selector's range and that the plug-in is
// started, and reads the table row; GetVersion, GetVersion2 and Reserved89
// are answered from their rows (no handler call, no argument reader), and
// commands are looked at before the event selectors. Events and handler calls
// run out of line in functions of the entry point's own signature, which it
// reaches with a jump, so the path for a row's own answer keeps no frame of
// its own; a handler reads the call's record where the entry point's
// arguments lie instead of a copy. Every check of the entry point is kept. A
// constant answer is the cheapest row there is, so the run also prints,
// without a goal, Reserved79 (79), which answers 0 through a handler call
// and a call of its command: that is the entry point's cost for every other
// command.
// Measured on a loaded machine, seven runs pinned to one core: GetVersion
// 1.9-2.0 times (3.9-6.9 ns against 2.1-3.4 ns), where the handler call
// made with a copy of the call's record and the out-of-line calls with
// frames of their own gave 2.3-2.5 times in the same minute; Reserved79
// 3.1-3.7 times (6.5-12.5 ns), down from 4.0-4.3.
#include <cstdio>

#include "bench.h"
#include "bench_host.h"
#include "lathe/result_codes.h"
#include "stand_in/stand_in_host.h"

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
    if (result != kVersionAnswer) {
        std::fprintf(stderr, "GetVersion answered %d, not %d\n", result, kVersionAnswer);
        return 1;
    }
    bool met = bench::report("dispatch GetVersion", "empty stdcall", medians[0], medians[1], 2.5);
    bench::report("dispatch Reserved79 (a handler call, no goal)", "empty stdcall", medians[2], medians[1]);
    host.shutDown();
    return met ? 0 : 1;
}
