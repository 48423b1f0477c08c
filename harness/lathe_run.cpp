// lathe-run: runs a method script in the stand-in 4D host.
//   lathe-run [--test] FILE.4dm
//   lathe-run --help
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

const char kUsage[] =
    "usage: lathe-run [--test] FILE.4dm\n"
    "       lathe-run --help\n"
    "Runs the 4D method in FILE.4dm with Lathe loaded in a stand-in 4D host.\n"
    "Each ALERT prints its text (a line of output for each of its lines); at\n"
    "the end the plug-in is shut down, and a document, transfer set or other\n"
    "block the method left behind fails the run.\n"
    "  --test  a test run: scramble mode on, a frozen clock that only\n"
    "          HOST ADVANCE TICKS moves, and file dialogs with no answer\n"
    "          queued are cancelled (without it they are the Windows ones).\n"
    "Exit status: 0 when the method ran to its end, 1 with FILE:LINE: message\n"
    "on the first failed ASSERT or script error, 2 on a usage error.\n";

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
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--test") == 0) {
            options.testRun = true;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "lathe-run: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        } else if (!file) {
            file = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!file) {
        std::fputs(kUsage, stderr);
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
