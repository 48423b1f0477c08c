// One run without failures counts the points; then each chosen point N gets
// a run of its own, and what the run left is judged.
#include "script/fail_sweep.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "faults/io_faults.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace harness::script {
namespace {

std::string sweeping;  // sweepLocation()

// The kinds of point, behind one face.
struct Points {
    SweepKind kind;
    const char* noun() const {
        return kind == SweepKind::Allocation    ? "allocation"
               : kind == SweepKind::InputOutput ? "input/output call"
                                                : "input/output call without an error code";
    }
    const char* plural() const { return kind == SweepKind::Allocation ? "allocation points" : "input/output points"; }
    void failAt(uint32_t n) const {
        if (kind == SweepKind::Allocation) TbTestSweepFailAllocation(n);
        else
            io_faults::failAt(n,
                              kind == SweepKind::InputOutput ? io_faults::LastError::Set : io_faults::LastError::None);
    }
    uint32_t counted() const { return kind == SweepKind::Allocation ? TbTestSweepAllocations() : io_faults::count(); }
};

std::vector<uint32_t> chosenPoints(uint32_t total, const SweepOptions& options) {
    std::vector<uint32_t> points;
    if (options.maxRuns == 0 || total <= options.maxRuns) {
        for (uint32_t n = 1; n <= total; ++n) points.push_back(n);
        return points;
    }
    std::set<uint32_t> chosen{1, total};
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<uint32_t> any(1, total);
    while (chosen.size() < options.maxRuns) chosen.insert(any(random));
    return std::vector<uint32_t>(chosen.begin(), chosen.end());
}

std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// A command that answers no code, as the run without failures left its
// arguments: each one's contents, and an array's elements.
struct PlainCall {
    std::string name;
    std::vector<std::string> after;
    std::vector<std::vector<Value>> elements;
};

PlainCall plainCallOf(const CommandCall& call) {
    PlainCall plain{call.name, {}, {}};
    if (call.answersCode) return plain;
    for (const Variable* v : call.variables) {
        plain.after.push_back(v ? v->contents() : std::string());
        std::vector<Value> elements;
        if (v && v->kind() == VarKind::Array)
            for (int32_t i = 0; i <= v->count(); ++i) elements.push_back(v->element(i));
        plain.elements.push_back(std::move(elements));
    }
    return plain;
}

bool isEmpty(const Value& v) { return v.bytes.empty() && v.longint == 0 && v.real == 0; }
bool sameValue(const Value& a, const Value& b) {
    return a.type == b.type && a.bytes == b.bytes && a.longint == b.longint && a.real == b.real;
}

// A load that stopped: the array empty, or of the whole load's size with its
// elements as the whole load's up to where it stopped and empty from there.
bool aLoadThatStopped(const Variable& v, const std::vector<Value>& whole) {
    if (v.count() == 0) return true;
    if (whole.empty() || v.count() != static_cast<int32_t>(whole.size()) - 1) return false;
    bool stopped = false;
    for (int32_t i = 1; i <= v.count(); ++i) {
        Value e = v.element(i);
        if (!stopped && sameValue(e, whole[static_cast<size_t>(i)])) continue;
        if (!isEmpty(e)) return false;
        stopped = true;
    }
    return true;
}

// Whether argument i is as the command's failure leaves it: as it was, or,
// for StringListToArray's array, as a load that stopped (it empties the
// array first and fills it in order).
bool asTheFailureLeavesIt(const CommandCall& call, size_t i, const PlainCall* plain) {
    const Variable* v = call.variables[i];
    if (v->contents() == call.before[i]) return true;
    if (call.name == "StringListToArray" && v->kind() == VarKind::Array)
        return aLoadThatStopped(*v, plain && i < plain->elements.size() ? plain->elements[i] : std::vector<Value>{});
    return false;
}

// For a command that answers no code and met the failure: empty when it left
// its arguments whole (as the run without failures did) or as its failure
// leaves them, else what is wrong.
std::string outputsFault(const CommandCall& call, const PlainCall* plain) {
    if (plain && plain->name != call.name) plain = nullptr;  // the run took another road
    if (plain && plain->after == plainCallOf(call).after) return "";
    for (size_t i = 0; i < call.variables.size(); ++i) {
        if (call.variables[i] && !asTheFailureLeavesIt(call, i, plain))
            return "it answers no code, and left argument " + std::to_string(i + 1) +
                   " neither as without the failure nor as its failure leaves it";
    }
    return "";
}

// A run that stopped early leaves open the documents and transfer sets its
// method opened, and with them their files; they are closed as the method
// would have closed them, so that the next run finds its files free.
void closeWhatTheMethodHolds(Host& host, const std::vector<int32_t>& longints) {
    const struct {
        uint32_t signature;
        const char* command;
    } closers[] = {
        {0x46494C45, "DocumentClose"},  // "FILE"
        {0x44415456, "TransferClose"},  // "DATV"
    };
    for (int32_t value : longints) {
        uint32_t v = static_cast<uint32_t>(value);
        if (v == 0 || !TbIsLiveHandle(v)) continue;
        Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(v));
        if (!*h || TbGetHandleSize(h) < 4) continue;
        uint32_t signature;
        std::memcpy(&signature, *h, 4);
        for (const auto& c : closers) {
            const Declaration* d = host.declarations().byName(c.command);
            if (signature != c.signature || !d) continue;
            int32_t variable = value;
            host.call(d->number, {&variable});
        }
    }
}

}  // namespace

std::string sweepLocation() { return sweeping; }

SweepResult runFailSweep(const std::string& path, const SweepOptions& options) {
    Points points{options.kind};
    SweepResult result;
    auto report = [&](const std::string& line) {
        if (options.report) options.report(line);
    };

    points.failAt(0);
    std::vector<PlainCall> plainCalls;
    RunOptions counting = options.run;
    counting.keepArguments = true;
    counting.afterCommand = [&](const CommandCall& call) {
        plainCalls.push_back(plainCallOf(call));
        if (options.run.afterCommand) options.run.afterCommand(call);
    };
    RunResult plain = runScriptFile(path, counting);
    result.points = points.counted();
    ++result.runs;
    if (!plain.ok) {
        report("without any failure: " + plain.message);
        ++result.failures;
    }

    std::vector<uint32_t> chosen = plain.ok ? chosenPoints(result.points, options) : std::vector<uint32_t>{};
    if (chosen.size() < result.points)
        report("sampled " + std::to_string(chosen.size()) + " of " + std::to_string(result.points) + " " +
               points.plural() + " (seed " + std::to_string(options.seed) + ")");
    for (uint32_t n : chosen) {
        sweeping = std::string(points.noun()) + " " + std::to_string(n);
        // The command during which the failure came, and what it answered;
        // or the area event or callback call, which answer no method.
        bool hit = false;
        CommandCall hitBy;
        std::string hitIn;
        std::string leftWrong;
        size_t calls = 0;
        RunOptions run = options.run;
        run.beforeShutDown = closeWhatTheMethodHolds;
        run.keepArguments = true;
        run.afterCommand = [&](const CommandCall& call) {
            if (!hit && points.counted() >= n) {
                hit = true;
                hitBy = call;
                hitBy.variables.clear();  // valid only now
                hitIn = call.name + " at " + path + ":" + std::to_string(call.line);
                if (!call.answersCode)
                    leftWrong = outputsFault(call, calls < plainCalls.size() ? &plainCalls[calls] : nullptr);
            }
            ++calls;
            if (options.run.afterCommand) options.run.afterCommand(call);
        };
        run.configure = [&](Host& host) {
            host.afterPluginEvent = [&](const std::string& entry) {
                if (hit || points.counted() < n) return;
                hit = true;
                hitBy = CommandCall{};
                hitIn = entry + " at " + runningLocation();
            };
            if (options.run.configure) options.run.configure(host);
        };
        points.failAt(n);
        RunResult r = runScriptFile(path, run);
        bool reached = points.counted() >= n;
        points.failAt(0);
        ++result.runs;
        sweeping.clear();
        if (!reached) continue;  // the run took another road before the point: nothing failed

        std::string where = hit ? hitIn : "outside a command";
        std::vector<std::string> faults;
        if (r.damagedBlocks > 0)
            faults.push_back("the guard bytes of " + std::to_string(r.damagedBlocks) + " block(s) are damaged");
        int32_t leaked = r.leakedBlocks - r.heldBlocks;
        if (leaked != 0) faults.push_back(std::to_string(leaked) + " block(s) leaked: " + firstLine(r.leaks));
        if (r.message.find("the interpreter failed") != std::string::npos) faults.push_back(r.message);
        if (!r.ok && hit && hitBy.answersCode && hitBy.answer == 0)
            faults.push_back("it answered 0 after the failure, and the script then stopped: " + r.message);
        // A command that answers no code must leave its arguments whole or as
        // its failure leaves them: the method cannot tell otherwise.
        if (!leftWrong.empty()) faults.push_back(leftWrong);
        for (const std::string& f : faults)
            report(std::string(points.noun()) + " " + std::to_string(n) + ", " + where + ": " + f);
        if (!faults.empty()) ++result.failures;
    }
    report(std::to_string(result.runs) + " runs, " + std::to_string(result.points) + " " + points.plural() + ", " +
           std::to_string(result.failures) + " failures");
    return result;
}

}  // namespace harness::script
