// For tests: a crash reported at once. reportCrash prints what happened and
// where (module and offset, and the function and line where the debugging
// information has them), then the stack that led there, on the standard
// error; then it ends the process with the exception's code. A test program
// that crashes thus fails in seconds, and no debugger is started to wait for
// someone who is not there.
#pragma once
#include <windows.h>
#include <dbghelp.h>

#include <cstdint>
#include <cstdio>

namespace toolbox::testing {

inline const char* exceptionName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "access violation";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned access";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "division by zero";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_IN_PAGE_ERROR: return "page error";
        case EXCEPTION_INT_OVERFLOW: return "integer overflow";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_BREAKPOINT: return "breakpoint";
        default: return "exception";
    }
}

// One line of the backtrace: the address, its module and offset, and the
// function and source line when the module's debugging information has them.
inline void printFrame(int depth, DWORD64 address, bool returnAddress) {
    HANDLE process = GetCurrentProcess();
    std::fprintf(stderr, "  #%-2d 0x%08llX", depth, static_cast<unsigned long long>(address));
    HMODULE module = nullptr;
    char path[MAX_PATH] = "";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(address)), &module) &&
        GetModuleFileNameA(module, path, sizeof path)) {
        const char* name = path;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/') name = p + 1;
        std::fprintf(stderr, " %s+0x%lX", name,
                     static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(module)));
    }
    // A return address lies after its call: its line is the call's one byte earlier.
    DWORD64 lookup = returnAddress ? address - 1 : address;
    alignas(SYMBOL_INFO) char buffer[sizeof(SYMBOL_INFO) + 256] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = 255;
    DWORD64 displacement = 0;
    if (SymFromAddr(process, lookup, &displacement, symbol)) std::fprintf(stderr, " in %s", symbol->Name);
    IMAGEHLP_LINE64 line{};
    line.SizeOfStruct = sizeof line;
    DWORD column = 0;
    if (SymGetLineFromAddr64(process, lookup, &column, &line) && line.FileName)
        std::fprintf(stderr, " at %s:%lu", line.FileName, static_cast<unsigned long>(line.LineNumber));
    std::fputc('\n', stderr);
}

// The stack from the faulting instruction outwards, at most 64 frames.
inline void printBacktrace(const CONTEXT& at) {
    HANDLE process = GetCurrentProcess();
    SymSetOptions(SYMOPT_LOAD_LINES | SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS);
    SymInitialize(process, nullptr, TRUE);
    CONTEXT context = at;
    STACKFRAME64 frame{};
    frame.AddrPC.Offset = context.Eip;
    frame.AddrFrame.Offset = context.Ebp;
    frame.AddrStack.Offset = context.Esp;
    frame.AddrPC.Mode = frame.AddrFrame.Mode = frame.AddrStack.Mode = AddrModeFlat;
    std::fputs("Backtrace:\n", stderr);
    for (int depth = 0; depth < 64; ++depth) {
        if (!StackWalk64(IMAGE_FILE_MACHINE_I386, process, GetCurrentThread(), &frame, &context, nullptr,
                         SymFunctionTableAccess64, SymGetModuleBase64, nullptr) ||
            frame.AddrPC.Offset == 0)
            break;
        printFrame(depth, frame.AddrPC.Offset, depth > 0);
    }
    SymCleanup(process);
}

// What crashed and where, the first line of the report.
inline void printException(const EXCEPTION_RECORD& r) {
    std::fprintf(stderr, "crash: %s (exception 0x%08lX) at 0x%08lX", exceptionName(r.ExceptionCode),
                 static_cast<unsigned long>(r.ExceptionCode),
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r.ExceptionAddress)));
    if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2) {
        const char* access = r.ExceptionInformation[0] == 0   ? "reading"
                             : r.ExceptionInformation[0] == 8 ? "executing"
                                                              : "writing";
        std::fprintf(stderr, ", %s 0x%08lX", access, static_cast<unsigned long>(r.ExceptionInformation[1]));
    }
    std::fputc('\n', stderr);
}

// The report, for a filter of the test's own that says more first.
inline void printCrash(EXCEPTION_POINTERS* e) {
    std::fflush(stdout);  // the test's own lines first
    printException(*e->ExceptionRecord);
    std::fflush(stderr);  // said even when the walk below fails
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) printBacktrace(*e->ContextRecord);
    std::fflush(stderr);
}

// The unhandled-exception filter: the report, then the end of the process.
inline LONG WINAPI reportCrash(EXCEPTION_POINTERS* e) {
    printCrash(e);
    TerminateProcess(GetCurrentProcess(), e->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace toolbox::testing
