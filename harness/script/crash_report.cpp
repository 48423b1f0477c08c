// The crash report. A fault is caught twice over: by the unhandled-exception
// filter, and, for a stack overflow (whose thread has no stack left to walk
// its handlers), by a vectored handler that sees it first. Either hands the
// fault to a reporter thread started beforehand, which has a stack of its
// own, writes the report and ends the process; the faulting thread only
// copies the record and waits. Ending the process at once keeps Wine from
// starting its debugger and keeps the plug-in's detach code from running on
// a broken state.
#include "script/crash_report.h"

#include <windows.h>

#include <cstdio>
#include <exception>

#include "lathe/host_event.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/clock.h"

namespace harness::script {
namespace {

std::function<std::string()> whereNow;
const char* volatile runningCommand = nullptr;
volatile LONG reporting = 0;

// What the faulting thread leaves the reporter.
EXCEPTION_RECORD fault;
uintptr_t faultStack = 0;  // its stack pointer at the fault
std::string escaped;       // a C++ exception nobody caught: its text
bool isEscape = false;
HANDLE faultReady = nullptr;
HANDLE reportDone = nullptr;

constexpr DWORD kReporterStack = 256 * 1024;
constexpr DWORD kReportWaitMs = 10000;          // a reporter stuck on a lock the fault left held
constexpr uintptr_t kStackScanned = 64 * 1024;  // how far up the stack a caller is looked for

std::string hex(uintptr_t v, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%0*lX", digits, static_cast<unsigned long>(v));
    return s;
}

HMODULE moduleAt(uintptr_t address) {
    HMODULE m = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(address), &m))
        return nullptr;
    return m;
}

std::string moduleName(HMODULE m) {
    char path[MAX_PATH] = {0};
    DWORD n = GetModuleFileNameA(m, path, MAX_PATH);
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Whose code a module is: the plug-in is the module with the plug-in entry
// point, the Toolbox the one its operations live in, the host this program.
enum class Who { PlugIn, Toolbox, Host, Other };

Who whose(HMODULE m) {
    if (!m) return Who::Other;
    if (m == GetModuleHandleA(nullptr)) return Who::Host;
    if (m == moduleAt(reinterpret_cast<uintptr_t>(&TbTickCount))) return Who::Toolbox;
    if (GetProcAddress(m, "DaziDIzod") || GetProcAddress(m, "_DaziDIzod@16")) return Who::PlugIn;
    return Who::Other;
}

const char* subject(Who w) {
    switch (w) {
        case Who::PlugIn: return "the plug-in";
        case Who::Toolbox: return "the Toolbox";
        default: return "lathe-run";
    }
}

std::string place(uintptr_t address) {
    HMODULE m = moduleAt(address);
    if (!m) return hex(address, 8);
    return moduleName(m) + "+" + hex(address - reinterpret_cast<uintptr_t>(m), 0);
}

// Whether the bytes before `v` are a call instruction, so that `v` is a
// return address: E8 rel32, or FF /2 with a register, a displacement or a
// memory operand.
bool followsCall(uintptr_t v, HMODULE m) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(m);
    if (v < base + 7) return false;
    const auto* b = reinterpret_cast<const uint8_t*>(v);
    if (b[-5] == 0xE8) return true;
    for (int length : {2, 3, 6, 7})
        if (b[-length] == 0xFF && (b[-length + 1] & 0x38) == 0x10) return true;
    return false;
}

// A fault in a system library (the C runtime's memcpy, say) is charged to
// the nearest of our modules that called it: the first return address into
// one of them on the faulting thread's stack.
uintptr_t ourCaller() {
    // The stack's committed pages run from the stack pointer's page to its top.
    MEMORY_BASIC_INFORMATION stack{};
    if (!VirtualQuery(reinterpret_cast<void*>(faultStack), &stack, sizeof stack)) return 0;
    uintptr_t end = reinterpret_cast<uintptr_t>(stack.BaseAddress) + stack.RegionSize;
    if (end > faultStack + kStackScanned) end = faultStack + kStackScanned;
    for (uintptr_t at = faultStack & ~uintptr_t{3}; at + 4 <= end; at += 4) {
        uintptr_t v = *reinterpret_cast<const uintptr_t*>(at);
        HMODULE m = moduleAt(v);
        if (whose(m) != Who::Other && followsCall(v, m)) return v;
    }
    return 0;
}

// An entry into the plug-in that is no command of the script's: a host event,
// or an area procedure's event.
std::string entryName(int32_t selector) {
    switch (selector) {
        case kEventStartUp:
        case kEventStartUpAlternate: return "the plug-in's start-up";
        case kEventShutDown:
        case kEventShutDownAlternate: return "the plug-in's shut-down";
        case kEventUserArrived: return "a user's arrival (host event -201)";
        case kEventUserLeft: return "a user's leaving (host event -202)";
        case kEventServerRequest: return "a server request (host event -205)";
        case kEventDisposeReplyBlock: return "a server reply's disposal (host event -207)";
        default: return "an event of the area procedure " + std::to_string(selector);
    }
}

std::string report() {
    std::string text;
    if (isEscape) {
        text = "lathe-run crashed: an exception nobody caught (" + escaped + ")";
    } else {
        const auto address = reinterpret_cast<uintptr_t>(fault.ExceptionAddress);
        Who w = whose(moduleAt(address));
        uintptr_t caller = w == Who::Other ? ourCaller() : 0;
        if (caller) w = whose(moduleAt(caller));
        uintptr_t parameters[2] = {0, 0};
        const uint32_t count = fault.NumberParameters < 2 ? fault.NumberParameters : 2;
        for (uint32_t i = 0; i < count; ++i) parameters[i] = fault.ExceptionInformation[i];
        text = std::string(subject(w)) + " crashed: " + describeException(fault.ExceptionCode, count, parameters) +
               " in " + place(address);
        if (caller) text += " called from " + place(caller);
    }
    int32_t selector = 0;
    if (const char* command = runningCommand) text += std::string(" during ") + command;
    else if (Host::entered(&selector)) text += " during " + entryName(selector);
    std::string where = whereNow ? whereNow() : std::string();
    if (!where.empty()) text += " at " + where;
    return text + "\n";
}

DWORD WINAPI reporter(void*) {
    WaitForSingleObject(faultReady, INFINITE);
    std::string text = report();
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    SetEvent(reportDone);
    return 0;
}

[[noreturn]] void endProcess() {
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    for (;;) Sleep(INFINITE);
}

// On the faulting thread: as little as can be done with no stack to spare.
[[noreturn]] void handOver() {
    SetEvent(faultReady);
    WaitForSingleObject(reportDone, kReportWaitMs);
    endProcess();
}

void takeFault(EXCEPTION_POINTERS* e) {
    if (InterlockedExchange(&reporting, 1)) endProcess();  // a fault while one is reported
    fault = *e->ExceptionRecord;
    faultStack = e->ContextRecord->Esp;
}

LONG WINAPI unhandled(EXCEPTION_POINTERS* e) {
    takeFault(e);
    handOver();
}

LONG CALLBACK firstSight(EXCEPTION_POINTERS* e) {
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
    takeFault(e);
    handOver();
}

[[noreturn]] void terminated() {
    if (InterlockedExchange(&reporting, 1)) endProcess();
    isEscape = true;
    escaped = "unknown";
    try {
        if (std::exception_ptr p = std::current_exception()) std::rethrow_exception(p);
    } catch (const std::exception& e) {
        escaped = e.what();
    } catch (...) {
    }
    handOver();
}

}  // namespace

std::string describeException(uint32_t code, uint32_t parameterCount, const uintptr_t* parameters) {
    auto access = [&](const char* what) {
        std::string s = what;
        if (parameterCount < 2) return s;
        const char* verb = parameters[0] == 1 ? " writing " : parameters[0] == 8 ? " executing " : " reading ";
        return s + verb + hex(parameters[1], 8);
    };
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return access("access violation");
        case EXCEPTION_IN_PAGE_ERROR: return access("in-page error");
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW: return "integer overflow";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_BREAKPOINT: return "breakpoint";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
        case EXCEPTION_FLT_INVALID_OPERATION: return "invalid floating-point operation";
        case EXCEPTION_FLT_OVERFLOW: return "floating-point overflow";
        case 0xC0000409: return "stack buffer overrun";
        default: return "exception " + hex(code, 8);
    }
}

void installCrashReport(std::function<std::string()> where) {
    whereNow = std::move(where);
    faultReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    reportDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, kReporterStack, reporter, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                 nullptr);
    if (thread) CloseHandle(thread);
    // No dialog box and no debugger for a fault: the report is all.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(unhandled);
    AddVectoredExceptionHandler(1, firstSight);
    std::set_terminate(terminated);
}

CommandInProgress::CommandInProgress(const char* name) : outer_(runningCommand) { runningCommand = name; }
CommandInProgress::~CommandInProgress() { runningCommand = outer_; }

}  // namespace harness::script
