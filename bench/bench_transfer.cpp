// The transfer writer's record rate: one plain data file of 1,000,000
// records of 80 bytes written through the entry point (TransferAddRecord),
// against fwrite of the same bytes, zero fills included, in the same run.
// Goal: at least 0.8 times the records per second of fwrite, with the same
// bytes in the file.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench.h"
#include "bench_host.h"
#include "test_support/pascal_string.h"

namespace {

constexpr int kRecordLength = 80;
constexpr int kHeadLength = 65;  // a plain data file's head and its "y"
constexpr uint8_t kZeros[256] = {};

std::string readAll(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "lathe-bench-transfer-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string reference = folder + "\\reference";

    harness::Host::EntryPoint entry = host.entryPoint();
    uint32_t* dataHandle = &host.dataHandle();
    using toolbox::testing::PascalString;
    PascalString head("ABC   STORE01PARIS0001"), path(folder), fileText("BENCH"), record(std::string(kRecordLength, 'r'));
    for (int i = 0; i < kRecordLength; i += 10) record.bytes[1 + i] = static_cast<uint8_t>('0' + i / 10);
    uint32_t set = 0;
    int32_t result = 0;
    int32_t failures = 0;
    const int32_t openSet = bench::commandNumber(host, "TransferOpen"), beginFile = bench::commandNumber(host, "TransferBeginFile"),
                  addRecord = bench::commandNumber(host, "TransferAddRecord"),
                  endFile = bench::commandNumber(host, "TransferEndFile"), closeSet = bench::commandNumber(host, "TransferClose");
    auto command = [&](int32_t selector, void* text) {
        void* params[8] = {&set, text};
        entry(selector, params, dataHandle, &result);
        if (result != 0) ++failures;
    };

    auto writeSet = [&](long n) {
        void* params[8] = {&set, head.bytes, path.bytes};
        entry(openSet, params, dataHandle, &result);
        if (result != 0) ++failures;
        command(beginFile, fileText.bytes);
        for (long i = 0; i < n; ++i) command(addRecord, record.bytes);
        command(endFile, nullptr);
        command(closeSet, nullptr);
    };
    writeSet(0);
    const std::string headBytes = readAll(folder + "\\DE001").substr(0, kHeadLength);

    auto medians = bench::compare(
        {
            writeSet,
            [&](long n) {
                std::FILE* f = std::fopen(reference.c_str(), "wb");
                if (!f) {
                    ++failures;
                    return;
                }
                std::fwrite(headBytes.data(), 1, headBytes.size(), f);
                long length = kHeadLength;
                for (long i = 0; i < n; ++i) {
                    long r = length % 256;
                    if (kRecordLength > 250 - r) {
                        std::fwrite(kZeros, 1, static_cast<size_t>(256 - r), f);
                        length += 256 - r;
                    }
                    std::fwrite(record.bytes + 1, 1, kRecordLength, f);
                    length += kRecordLength;
                }
                std::fputc('z', f);
                std::fwrite(kZeros, 1, static_cast<size_t>(255 - length % 256), f);
                std::fclose(f);
            },
        },
        bench::Options{5, 1000000});

    bool same = readAll(folder + "\\DE001") == readAll(reference);
    DeleteFileA((folder + "\\DE001").c_str());
    DeleteFileA((folder + "\\DV01").c_str());
    DeleteFileA(reference.c_str());
    RemoveDirectoryA(folder.c_str());
    host.shutDown();
    if (failures || !same) {
        std::fprintf(stderr, "%s\n", failures ? "a transfer command failed" : "the data file differs from the reference bytes");
        return 1;
    }
    std::printf("transfer records per second: %.2f\xC3\x97 fwrite (%.0f vs %.0f)\n", medians[1] / medians[0],
                1e9 / medians[0], 1e9 / medians[1]);
    // The goal in time per record: at most 1.25 times fwrite's (0.8 times its rate).
    return bench::report("transfer AddRecord 80 bytes", "fwrite", medians[0], medians[1], 1.25) ? 0 : 1;
}
