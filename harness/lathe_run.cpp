// lathe-run: runs a method script in the stand-in 4D host.
//   lathe-run [--test] FILE.4dm
// --test is a test run: scramble mode on, a frozen clock that only
// HOST ADVANCE TICKS moves, and file dialogs with no answer queued cancelled.
// Without it the run is interactive: such dialogs are the Windows ones.
// Exits 0 when the script ran to its end, 1 with "FILE:LINE: message" otherwise.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "script/script_run.h"

namespace {

// A fault in the plug-in ends the run; the report names the statement that
// was running, so the failing command is found at once.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* e) {
    std::string where = harness::script::runningLocation();
    std::fprintf(stderr, "%s: the plug-in crashed (exception 0x%08lX at %p)\n", where.empty() ? "lathe-run" : where.c_str(),
                 static_cast<unsigned long>(e->ExceptionRecord->ExceptionCode), e->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ExitProcess(1);
}

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(reportCrash);
    // Lines end with a line feed alone, wherever the output goes.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    harness::script::RunOptions options;
    options.testRun = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--test") == 0) options.testRun = true;
        else if (!file) file = argv[i];
        else {
            std::fprintf(stderr, "usage: lathe-run [--test] FILE.4dm\n");
            return 2;
        }
    }
    if (!file) {
        std::fprintf(stderr, "usage: lathe-run [--test] FILE.4dm\n");
        return 2;
    }
    options.print = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    harness::script::RunResult r = harness::script::runScriptFile(file, options);
    if (r.ok) return 0;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", r.message.c_str());
    return 1;
}
