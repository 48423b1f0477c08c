// The fail sweeps: a method script run again and again, each run failing one
// more of the plug-in's allocation points (or file calls: opens, writes,
// seeks, flushes, closes), to show that every command survives every failure on its
// working paths. A run fails the sweep when it damages guard bytes, leaks a
// block, stops on a fault of the interpreter, or when the command that met
// the failure answered 0 (success) and the script then went wrong: a failure
// reported as success; or, for a command that answers no code, when it left
// a variable argument neither as the run without failures left it nor as its
// failure leaves it (as it was; StringListToArray's array also empty, or
// loaded in order up to where it stopped and empty from there). A failed ASSERT after a command that answered an error
// is what the script should do and does not count. A crash ends the process;
// lathe-run reports it with the point being swept (sweepLocation()).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "script/script_run.h"

namespace harness::script {

// InputOutput fails file calls with the codes of a full disk or a broken
// device; SilentInputOutput fails them leaving Windows' last error at 0, as
// some drivers and network redirectors do.
enum class SweepKind { Allocation, InputOutput, SilentInputOutput };

struct SweepOptions {
    SweepKind kind = SweepKind::Allocation;
    // 0: every point; otherwise at most this many runs, the points drawn
    // from every point of the run with `seed` (the first and last always).
    uint32_t maxRuns = 0;
    uint32_t seed = 1;
    RunOptions run;                                  // the test run each point is swept in
    std::function<void(const std::string&)> report;  // one line per failing point, then the summary
};

struct SweepResult {
    uint32_t runs = 0;
    uint32_t points = 0;  // counted in the run without failures
    uint32_t failures = 0;
};

SweepResult runFailSweep(const std::string& path, const SweepOptions& options);

// "allocation N" or "input/output call N" while a sweep runs, else empty.
std::string sweepLocation();

}  // namespace harness::script
