// LogWrite of a time-stamped line, as the host calls it, against a bare
// seek to the end and WriteFile of a line of the same length: lines per second.
#include <cstdio>
#include <string>

#include "bench.h"
#include "bench_host.h"
#include "testing/text_argument.h"

// Opens a log through the plug-in and a second file directly, times one line per call to each,
// then closes and deletes both. No goal is set, so a completed run returns 0 whatever the ratio.
int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // The process id keeps the files of two runs going at once apart.
    std::string logPath = std::string(folder) + "lathe-bench-" + std::to_string(GetCurrentProcessId()) + ".log";
    std::string barePath = logPath + ".bare";

    const int32_t logWrite = bench::commandNumber(host, "LogWrite");
    const std::string message = "order 4711 shipped to the warehouse";
    harness::testing::TextArgument path(logPath), line(message);
    int32_t zero = 0, timeStamp = 1;
    if (host.call(bench::commandNumber(host, "LogOpen"), {&path, &zero, &zero}) != 0) {
        std::fprintf(stderr, "LogOpen failed for %s\n", logPath.c_str());
        return 1;
    }
    HANDLE bare = CreateFileA(barePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fixed stamp of 19 characters, a tab, the 35 of the message and a newline make 56 bytes.
    // The reference thus pays nothing for forming a time.
    const std::string bareLine = "2026-01-01 00:00:00\t" + message + "\n";

    bench::Options options;
    options.runs = 11;
    // With the warm-up's 200 calls and eleven runs of 2000, each side makes 22,200 calls, and its
    // file grows throughout.
    options.iterations = 2000;
    auto medians = bench::compare({
                                      [&](long n) {
                                          for (long i = 0; i < n; ++i) host.call(logWrite, {&line, &timeStamp});
                                      },
                                      [&](long n) {
                                          for (long i = 0; i < n; ++i) {
                                              LARGE_INTEGER end{};
                                              // A distance of zero from FILE_END moves to the
                                              // current end, repeated before every write so that
                                              // each line costs a seek and a write.
                                              SetFilePointerEx(bare, end, nullptr, FILE_END);
                                              DWORD written;
                                              WriteFile(bare, bareLine.data(), static_cast<DWORD>(bareLine.size()),
                                                        &written, nullptr);
                                          }
                                      },
                                  },
                                  options);
    host.call(bench::commandNumber(host, "LogClose"), {});
    // Must come before the delete: the handle was opened without delete sharing, so DeleteFileA
    // would fail while it is open.
    CloseHandle(bare);
    DeleteFileA(logPath.c_str());
    DeleteFileA(barePath.c_str());
    // The median is nanoseconds per line, so 5000 ns would print as 200000 lines per second.
    std::printf("LogWrite: %.0f lines per second\n", 1e9 / medians[0]);
    bench::report("LogWrite time-stamped line", "seek and WriteFile", medians[0], medians[1]);
    host.shutDown();
    return 0;
}
