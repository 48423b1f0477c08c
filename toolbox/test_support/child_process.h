// For tests: a program run as a child process, its standard output and
// error written to files (the same file when both paths are one), its
// standard input the test's own. runChild waits at most `waitMs`; a child
// still running then is ended, and the run says it did not end in time.
#pragma once
#include <windows.h>

#include <string>

namespace toolbox::testing {

struct ChildRun {
    bool started = false;
    bool ended = false;      // within the wait
    DWORD exitCode = 99;     // when it ended
    DWORD milliseconds = 0;  // from its start to its end or to the end of the wait
};

inline ChildRun runChild(std::string command, const std::string& outPath, const std::string& errPath, DWORD waitMs) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto create = [&](const std::string& path) {
        return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    };
    HANDLE out = create(outPath);
    HANDLE err = errPath == outPath ? out : create(errPath);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION child{};
    ChildRun run;
    DWORD began = GetTickCount();
    run.started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child) !=
                  0;
    if (run.started) {
        run.ended = WaitForSingleObject(child.hProcess, waitMs) == WAIT_OBJECT_0;
        run.milliseconds = GetTickCount() - began;
        if (!run.ended) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
        } else {
            GetExitCodeProcess(child.hProcess, &run.exitCode);
        }
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    if (err != out) CloseHandle(err);
    CloseHandle(out);
    return run;
}

}  // namespace toolbox::testing
