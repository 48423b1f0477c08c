// transfer-check's time on a summed data file whose blocks are packed with
// digits, where the records' sum has the most ways to be cut (every byte may
// end a record), against the same file with letters in place of the digits,
// which leave a single way. Goal: the digits cost at most 30 times the
// letters. The file is kBlocks blocks of 25 records of 10 characters.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "bench.h"
#include "test_support/pascal_string.h"
#include "tools/transfer_check/set_checker.h"
#include "transfer/memory_sink.h"
#include "transfer/transfer_format.h"

namespace {

using namespace lathe::transfer;
using toolbox::testing::PascalString;

constexpr long kBlocks = 1001;
constexpr int kRecordsPerBlock = 25;

void writeFile(const std::string& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A set of one summed file in `folder`, its records cycling through `records`.
void writeSet(const std::string& folder, const char* const* records, int kinds) {
    CreateDirectoryA(folder.c_str(), nullptr);
    ConversionTable table;
    setIdentity(table);
    SummaryFile summary;
    std::memset(&summary, 0, sizeof summary);
    MemorySink dv01;
    buildHeadRecord(summary.head, PascalString("ABC   STORE01PARIS0001"), table);
    dv01.write(&summary.head, sizeof summary.head);
    uint16_t sequence = advanceCounter(summary.head);
    buildSumFileRecord(summary.sum, PascalString("SUMS                         1"), summary.head, sequence, table);
    {
        MemorySink sink;
        writeSumFileHead(sink, summary.head, summary.sum);
        double sum = 0;
        for (long i = 0; i < kBlocks * kRecordsPerBlock; ++i) {
            PascalString record(records[i % kinds]);
            writeRecord(sink, record.bytes, table);
            sum += readRecordNumber(record.bytes);
        }
        finishSumFile(sink, summary.sum, sum);
        writeFile(folder + "\\DE001", sink.bytes);
    }
    summary.head.openMark = ' ';  // closed
    writeSummaryFile(dv01, summary);
    writeFile(folder + "\\DV01", dv01.bytes);
}

void removeSet(const std::string& folder) {
    for (const char* name : {"DV01", "DE001"}) DeleteFileA((folder + "\\" + name).c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

int main() {
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof temp, temp);
    const std::string root = std::string(temp) + "lathe-bench-check-" + std::to_string(GetCurrentProcessId());
    const char* const digits[] = {"3141592653", "5897932384", "6264338327", "9502884197", "1693993751", "0582097494"};
    const char* const letters[] = {"abcdefghij"};
    writeSet(root + "-digits", digits, 6);
    writeSet(root + "-letters", letters, 1);
    int failures = 0;
    auto check = [&](const std::string& folder) {
        return [&failures, folder](long n) {
            for (long i = 0; i < n; ++i) {
                std::ostringstream report;
                transfer_check::Finding broken;
                transfer_check::CheckOptions options;
                options.showRecords = false;
                if (!transfer_check::checkTransferSet(folder, report, &broken, options)) {
                    std::fprintf(stderr, "%s\n", transfer_check::describe(broken).c_str());
                    ++failures;
                }
            }
        };
    };
    std::vector<double> times = bench::compare({check(root + "-digits"), check(root + "-letters")}, {5, 1});
    removeSet(root + "-digits");
    removeSet(root + "-letters");
    if (failures) return 1;
    std::printf("transfer-check %ld digit-packed summed blocks: %.1f ms, %.1f us a block\n", kBlocks, times[0] / 1e6,
                times[0] / 1e3 / kBlocks);
    return bench::report("transfer-check digit-packed summed file", "the same file in letters", times[0], times[1], 30)
               ? 0
               : 1;
}
