// RunCommand of "exit 0" without services, as the host calls it,
// against a bare CreateProcess and WaitForSingleObject of the same command
// line. Goal: at most 1.3 times (the polling in steps of 10 ms, with a host
// call before each, is part of the command).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "bench_host.h"
#include "testing/text_argument.h"

namespace {

// The command line runProcess builds: the interpreter, " /c ", the command.
std::string commandLine(const char* command) {
    const char* comspec = std::getenv("COMSPEC");
    return std::string(comspec ? comspec : "cmd.exe") + " /c " + command;
}

bool bareRun(std::string line) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0x08000220, nullptr, nullptr, &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    const char command[] = "exit 0";
    const int32_t runCommand = bench::commandNumber(host, "RunCommand");
    harness::testing::TextArgument commandText(command), none;
    int32_t services = 0, noWait = 0;
    int32_t answer = -1;
    bool bareFailed = false;
    std::string line = commandLine(command);
    bench::Options options;
    options.runs = 9;
    options.iterations = 4;
    auto medians = bench::compare(
        {
            [&](long n) {
                for (long i = 0; i < n; ++i)
                    answer = host.call(runCommand, {&commandText, &services, &none, &none, &none, &noWait});
            },
            [&](long n) {
                for (long i = 0; i < n; ++i) bareFailed |= !bareRun(line);
            },
        },
        options);
    if (answer != 0 || bareFailed) {
        std::fprintf(stderr, "RunCommand answered %d; the bare run %s\n", answer, bareFailed ? "failed" : "worked");
        return 1;
    }
    bool met = bench::report("RunCommand exit 0", "CreateProcess and wait", medians[0], medians[1], 1.3);
    host.shutDown();
    return met ? 0 : 1;
}
