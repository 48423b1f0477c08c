// lathe-run: runs a method script in the stand-in 4D host.
//   lathe-run [--test] FILE.4dm
//   lathe-run [--fail-sweep] [--io-sweep] [--silent-io-sweep] [--max-runs K] [--seed S] FILE.4dm
//   lathe-run --check FILE|FOLDER...
//   lathe-run --help
// --test is a test run: scramble mode on, a frozen clock that only
// HOST ADVANCE TICKS moves, and file dialogs with no answer queued cancelled.
// Without it the run is interactive: such dialogs are the Windows ones.
// Exits 0 when the script ran to its end, 1 with "FILE:LINE: message" otherwise,
// 3 after a crash (crash_report.h).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "script/crash_report.h"
#include "script/fail_sweep.h"
#include "script/script_check.h"
#include "script/script_run.h"

namespace {

// Where a crash happened: the statement running, and a sweep's point.
std::string crashLocation() {
    std::string where = harness::script::runningLocation();
    std::string point = harness::script::sweepLocation();
    if (!point.empty()) where += (where.empty() ? "" : ", ") + point + " failing";
    return where;
}

// LATHE_TEMP, when set, names the run's temporary folder (made when
// missing): Temporary folder answers it, and Windows' own temporary files go
// there. Wine takes TMP and TEMP from the prefix's registry, not from the
// shell; the test entries that run one script at the same time give each
// run a folder of its own this way.
void useTemporaryFolderFromEnvironment() {
    const char* temp = std::getenv("LATHE_TEMP");
    if (!temp || !*temp) return;
    std::string folder = temp;
    for (size_t at = folder.find_first_of("\\/", 3); at != std::string::npos; at = folder.find_first_of("\\/", at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    SetEnvironmentVariableA("TMP", temp);
    SetEnvironmentVariableA("TEMP", temp);
}

const char kUsage[] =
    "usage: lathe-run [--test] FILE.4dm\n"
    "       lathe-run [--fail-sweep] [--io-sweep] [--silent-io-sweep] [--max-runs K] [--seed S] FILE.4dm\n"
    "       lathe-run --check FILE|FOLDER...\n"
    "       lathe-run --help\n"
    "Runs the 4D method in FILE.4dm with Lathe loaded in a stand-in 4D host.\n"
    "Each ALERT prints its text (a line of output for each of its lines); at\n"
    "the end the plug-in is shut down, and a document, transfer set or other\n"
    "block the method left behind fails the run.\n"
    "  --test  a test run: scramble mode on, a frozen clock that only\n"
    "          HOST ADVANCE TICKS moves, and file dialogs with no answer\n"
    "          queued are cancelled (without it they are the Windows ones).\n"
    "  --fail-sweep  test runs again and again, the N-th allocation of the\n"
    "          plug-in failing in run N, for every N the script reaches;\n"
    "          prints each failing N (a crash, damaged guard bytes, a leak,\n"
    "          or a command that answered 0 after the failure when the\n"
    "          script then went wrong) and N runs, M points, K failures.\n"
    "  --io-sweep  the same with the plug-in's file opens, writes, seeks,\n"
    "          flushes and closes, failing as on a full disk or a broken\n"
    "          device.\n"
    "  --silent-io-sweep  the same, the file calls failing without a\n"
    "          Windows error code, as some drivers and network redirectors\n"
    "          do. Sweeps given together run one after the other.\n"
    "  --max-runs K  sweep at most K points, drawn with --seed S (default 1).\n"
    "  --check  read the method files (and the .4dm files of the folders,\n"
    "          subfolders too) without running them: every syntax error and\n"
    "          everything the stand-in host lacks, FILE:LINE each, then a\n"
    "          summary; exits 0 when every file would run.\n"
    "LATHE_TEMP, when set, names the temporary folder (made when missing).\n"
    "Exit status: 0 when the method ran to its end (a sweep: no failures), 1\n"
    "with FILE:LINE: message on the first failed ASSERT or script error, 2 on\n"
    "a usage error, 3 when the plug-in, the Toolbox or lathe-run crashed (the\n"
    "message names the fault, the module and offset, the command and the line).\n";

}  // namespace

int main(int argc, char** argv) {
    harness::script::installCrashReport(crashLocation);
    useTemporaryFolderFromEnvironment();
    // Lines end with a line feed alone, wherever the output goes.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    harness::script::RunOptions options;
    options.testRun = false;
    harness::script::SweepOptions sweep;
    std::vector<harness::script::SweepKind> sweeps;
    const char* file = nullptr;
    bool check = false;
    std::vector<std::string> checked;
    auto count = [&](int& i, uint32_t* value) {
        char* end = nullptr;
        if (i + 1 >= argc) return false;
        unsigned long v = std::strtoul(argv[++i], &end, 10);
        *value = static_cast<uint32_t>(v);
        return end && *end == 0 && v <= 0xFFFFFFFFul;
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (check && argv[i][0] != '-') {
            checked.push_back(argv[i]);
        } else if (std::strcmp(argv[i], "--test") == 0) {
            options.testRun = true;
        } else if (std::strcmp(argv[i], "--fail-sweep") == 0) {
            sweeps.push_back(harness::script::SweepKind::Allocation);
        } else if (std::strcmp(argv[i], "--io-sweep") == 0) {
            sweeps.push_back(harness::script::SweepKind::InputOutput);
        } else if (std::strcmp(argv[i], "--silent-io-sweep") == 0) {
            sweeps.push_back(harness::script::SweepKind::SilentInputOutput);
        } else if (std::strcmp(argv[i], "--max-runs") == 0 || std::strcmp(argv[i], "--seed") == 0) {
            const char* option = argv[i];
            if (!count(i, std::strcmp(option, "--seed") == 0 ? &sweep.seed : &sweep.maxRuns)) {
                std::fprintf(stderr, "lathe-run: %s needs a number\n%s", option, kUsage);
                return 2;
            }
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
    if (check) {
        if (checked.empty() && file) checked.push_back(file);
        if (checked.empty() || !sweeps.empty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        auto s = harness::script::checkMethodFiles(checked, options.pluginPath, [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        });
        std::fflush(stdout);
        return s.runnable == s.files ? 0 : 1;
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
    if (!sweeps.empty()) {
        // Sweep runs are test runs whose lines stay quiet: only the sweep reports.
        sweep.run = options;
        sweep.run.testRun = true;
        sweep.run.print = nullptr;
        sweep.report = options.print;
        uint32_t failures = 0;
        for (harness::script::SweepKind kind : sweeps) {
            sweep.kind = kind;
            failures += harness::script::runFailSweep(file, sweep).failures;
        }
        return failures == 0 ? 0 : 1;
    }
    harness::script::RunResult r = harness::script::runScriptFile(file, options);
    if (r.ok) return 0;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", r.message.c_str());
    return 1;
}
