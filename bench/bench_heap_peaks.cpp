// The Toolbox heap's peak while a command works through a large input, above
// what was live before it began (the input's own blocks, made beforehand, are
// not counted): DocumentReadLine reading a tab-separated document line by
// line from its open to its close, a transfer set written from TransferOpen
// to TransferClose, and CipherApplyBlob enciphering a BLOB in place. Each at
// two sizes, a hundred times apart. Goal: the peak does not grow with the
// input, the two within 4 KB of each other.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_host.h"
#include "stand_in/stand_in_host.h"
#include "lathe/init_block.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "testing/array_argument.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace {

using toolbox::testing::PascalString;

constexpr int32_t kMegabyte = 1 << 20;
constexpr int32_t kAllowedGrowth = 4096;
constexpr int kFields = 10;
constexpr int kWidth = 80;

class Bench {
public:
    explicit Bench(harness::Host& host) : host_(host), entry_(host.entryPoint()) {}

    int32_t call(const char* command, std::initializer_list<void*> args) {
        void* params[8] = {};
        int i = 0;
        for (void* a : args) params[i++] = a;
        int32_t result = 0;
        entry_(bench::commandNumber(host_, command), params, &host_.dataHandle(), &result);
        return result;
    }

    // The peak above the bytes live at its start while `run` works.
    template <typename F>
    int32_t peakOf(F run) {
        const int32_t before = TbTestResetPeakLiveBytes();
        run();
        return TbTestPeakLiveBytes() - before;
    }

    bool failed = false;

private:
    harness::Host& host_;
    harness::Host::EntryPoint entry_;
};

// A document of about `bytes` bytes of ten-field lines, read to its end.
int32_t readingPeak(Bench& b, const std::string& path, int32_t bytes) {
    long lines = 0;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        for (long written = 0; written < bytes; ++lines) {
            std::string line;
            for (int k = 0; k < kFields; ++k)
                line += (k ? "\t" : "") + std::string("f") + std::to_string(lines % 9973 + k);
            line += "\r\n";
            std::fputs(line.c_str(), f);
            written += static_cast<long>(line.size());
        }
        std::fclose(f);
    } else {
        b.failed = true;
    }
    harness::testing::ArrayArgument array(kStringArray, kWidth, std::vector<std::string>(kFields));
    int32_t peak = b.peakOf([&] {
        uint32_t doc = 0;
        PascalString none(""), where(path);
        int16_t mode = 256;
        if (b.call("DocumentOpen", {&doc, none.bytes, &mode, where.bytes}) != 0) b.failed = true;
        for (long i = 0; i < lines; ++i)
            if (b.call("DocumentReadLine", {&doc, &array}) != 0) b.failed = true;
        b.call("DocumentClose", {&doc});
    });
    DeleteFileA(path.c_str());
    return peak;
}

// A set of one data file of `records` records of 80 bytes.
int32_t transferPeak(Bench& b, const std::string& folder, long records) {
    CreateDirectoryA(folder.c_str(), nullptr);
    PascalString head("ABC   STORE01PARIS0001"), fileText("BENCH"), record(std::string(80, 'r')), where(folder);
    int32_t peak = b.peakOf([&] {
        uint32_t set = 0;
        if (b.call("TransferOpen", {&set, head.bytes, where.bytes}) != 0) b.failed = true;
        if (b.call("TransferBeginFile", {&set, fileText.bytes}) != 0) b.failed = true;
        for (long i = 0; i < records; ++i)
            if (b.call("TransferAddRecord", {&set, record.bytes}) != 0) b.failed = true;
        if (b.call("TransferEndFile", {&set}) != 0) b.failed = true;
        if (b.call("TransferClose", {&set}) != 0) b.failed = true;
    });
    for (const char* name : {"DV01", "DE001"}) DeleteFileA((folder + "\\" + name).c_str());
    RemoveDirectoryA(folder.c_str());
    return peak;
}

// A BLOB of `bytes` bytes enciphered in place by a context made beforehand.
int32_t cipherPeak(Bench& b, int32_t bytes) {
    uint32_t context = 0;
    PascalString key("Lathe");
    if (b.call("CipherNew", {&context, key.bytes}) != 0) b.failed = true;
    Handle blob = TbNewHandleClear(bytes);
    if (!blob) {
        b.failed = true;
        return 0;
    }
    uint32_t variable = toolbox::testing::valueOf(blob);
    int32_t peak = b.peakOf([&] { b.call("CipherApplyBlob", {&context, &variable}); });
    b.call("CipherDispose", {&context});
    TbDisposeHandle(blob);
    return peak;
}

// Prints the line; answers whether the big run's peak stays within the
// allowed growth of the small one's.
bool report(const char* what, const char* big, int32_t bigPeak, const char* small, int32_t smallPeak) {
    bool met = std::abs(bigPeak - smallPeak) <= kAllowedGrowth;
    std::printf("peak heap %s %s: %d bytes (%s: %d bytes)%s\n", what, big, bigPeak, small, smallPeak,
                met ? "" : "  -- grows with the input");
    std::fflush(stdout);
    return met;
}

}  // namespace

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    Bench b(host);
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof temp, temp);
    const std::string base = std::string(temp) + "lathe-bench-heap-" + std::to_string(GetCurrentProcessId());

    // The big run first: what it leaves behind would show in the small one.
    const int32_t readingBig = readingPeak(b, base + ".txt", 100 * kMegabyte);
    const int32_t readingSmall = readingPeak(b, base + ".txt", kMegabyte);
    const int32_t transferBig = transferPeak(b, base + "-set", 1000000);
    const int32_t transferSmall = transferPeak(b, base + "-set", 10000);
    const int32_t cipherBig = cipherPeak(b, 100 * kMegabyte);
    const int32_t cipherSmall = cipherPeak(b, kMegabyte);
    bool met = report("DocumentReadLine", "100 MB", readingBig, "1 MB", readingSmall);
    met = report("TransferAddRecord", "1000000 records", transferBig, "10000 records", transferSmall) && met;
    met = report("CipherApplyBlob", "100 MB", cipherBig, "1 MB", cipherSmall) && met;
    host.shutDown();
    if (b.failed) std::fprintf(stderr, "a command failed\n");
    return met && !b.failed ? 0 : 1;
}
