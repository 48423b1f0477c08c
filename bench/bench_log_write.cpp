// LogWrite (86) of a time-stamped line, as the host calls it, against a bare
// seek to the end and WriteFile of a line of the same length: lines per second.
#include <cstdio>
#include <string>

#include "bench.h"
#include "bench_host.h"
#include "lathe/command_params.h"
#include "toolbox/memory.h"

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string logPath = std::string(folder) + "lathe-bench-" + std::to_string(GetCurrentProcessId()) + ".log";
    std::string barePath = logPath + ".bare";

    Handle pathText = nullptr, lineText = nullptr;
    TbPtrToHandle(logPath.data(), &pathText, static_cast<int32_t>(logPath.size()));
    const std::string message = "order 4711 shipped to the warehouse";
    TbPtrToHandle(message.data(), &lineText, static_cast<int32_t>(message.size()));
    TextParam path{static_cast<int16_t>(logPath.size()), pathText}, line{static_cast<int16_t>(message.size()), lineText};
    int32_t zero = 0, timeStamp = 1;
    if (host.call(85, {&path, &zero, &zero}) != 0) {
        std::fprintf(stderr, "LogOpen failed for %s\n", logPath.c_str());
        return 1;
    }
    HANDLE bare = CreateFileA(barePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    const std::string bareLine = "2026-01-01 00:00:00\t" + message + "\n";

    bench::Options options;
    options.runs = 11;
    options.iterations = 2000;
    auto medians = bench::compare({
        [&](long n) {
            for (long i = 0; i < n; ++i) host.call(86, {&line, &timeStamp});
        },
        [&](long n) {
            for (long i = 0; i < n; ++i) {
                LARGE_INTEGER end{};
                SetFilePointerEx(bare, end, nullptr, FILE_END);
                DWORD written;
                WriteFile(bare, bareLine.data(), static_cast<DWORD>(bareLine.size()), &written, nullptr);
            }
        },
    }, options);
    host.call(87, {});
    CloseHandle(bare);
    DeleteFileA(logPath.c_str());
    DeleteFileA(barePath.c_str());
    TbDisposeHandle(pathText);
    TbDisposeHandle(lineText);
    std::printf("LogWrite: %.0f lines per second\n", 1e9 / medians[0]);
    bench::report("LogWrite time-stamped line", "seek and WriteFile", medians[0], medians[1]);
    host.shutDown();
    return 0;
}
