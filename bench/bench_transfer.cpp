// The transfer writer's record rate: sets of one plain data file of
// kRecords records of 80 bytes written through the entry point
// (TransferOpen, TransferBeginFile, TransferAddRecord, TransferEndFile,
// TransferClose), against fwrite of the data file's bytes, zero fills
// included, in the same run. Goal: at least 0.8 times the records per second
// of fwrite, with the same bytes in the file. The writer forces nothing to
// the disk; it hands "DV01"'s provisional record to the system at once at
// TransferOpen, so that a receiver finds it while the set is open, and that
// write is timed with the rest.
//
// Every run writes new files in a folder of its own. The file system flushes
// a file that was emptied and rewritten when it is closed, and emptying it
// again waits for that flush: with the same files rewritten run after run,
// both sides measured the disk's writeback as much as their own work (sets
// of 1,000,000 records moved from 0.9 to 1.5 times fwrite's time from run to
// run). Sets of 1,000,000 new records measure the page cache instead, which
// doubled fwrite's time per record. 100,000 records a set keep the timing
// to the writers; a set's fixed cost, which is the host's file calls (a
// dozen look-ups of names, two opens and two closes), then lies on them at
// about 30 ns a record. The second line measures that cost alone, against
// fopen and fclose of the same two files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_host.h"
#include "test_support/pascal_string.h"

namespace {

constexpr long kRecords = 100000;
constexpr int kRuns = 31;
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

// Folders made before the timing, one for each set a measurement writes, and
// removed with their files at the end.
class Folders {
public:
    explicit Folders(const std::string& root) : root_(root) {}
    ~Folders() {
        for (const std::string& f : made_) {
            for (const char* name : {"DV01", "DE001", "reference"}) DeleteFileA((f + "\\" + name).c_str());
            RemoveDirectoryA(f.c_str());
        }
    }
    // A new, empty folder.
    const std::string& next() {
        made_.push_back(root_ + "\\" + std::to_string(made_.size()));
        CreateDirectoryA(made_.back().c_str(), nullptr);
        return made_.back();
    }
    // n new folders for a measurement to take in turn.
    std::vector<std::string> make(size_t n) {
        std::vector<std::string> folders;
        for (size_t i = 0; i < n; ++i) folders.push_back(next());
        return folders;
    }

private:
    std::string root_;
    std::vector<std::string> made_;
};

// The calls compare makes of each loop: a warm-up, then the runs.
size_t callsOf(const bench::Options& o) { return static_cast<size_t>(1 + o.runs); }
// The iterations compare asks of each loop: a tenth in the warm-up, then the runs.
size_t iterationsOf(const bench::Options& o) { return static_cast<size_t>(o.iterations / 10 + o.runs * o.iterations); }

}  // namespace

int main() {
    harness::Host host;
    if (!bench::startPlugin(host)) return 1;
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof temp, temp);
    const std::string root = std::string(temp) + "lathe-bench-transfer-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root.c_str(), nullptr);
    int32_t failures = 0;
    bool same = false;
    std::vector<double> records, sets;
    {
        Folders folders(root);
        harness::Host::EntryPoint entry = host.entryPoint();
        uint32_t* dataHandle = &host.dataHandle();
        using toolbox::testing::PascalString;
        PascalString head("ABC   STORE01PARIS0001"), fileText("BENCH"), record(std::string(kRecordLength, 'r'));
        for (int i = 0; i < kRecordLength; i += 10) record.bytes[1 + i] = static_cast<uint8_t>('0' + i / 10);
        uint32_t set = 0;
        int32_t result = 0;
        const int32_t openSet = bench::commandNumber(host, "TransferOpen"),
                      beginFile = bench::commandNumber(host, "TransferBeginFile"),
                      addRecord = bench::commandNumber(host, "TransferAddRecord"),
                      endFile = bench::commandNumber(host, "TransferEndFile"),
                      closeSet = bench::commandNumber(host, "TransferClose");
        auto command = [&](int32_t selector, void* text) {
            void* params[8] = {&set, text};
            entry(selector, params, dataHandle, &result);
            if (result != 0) ++failures;
        };
        auto writeSet = [&](const std::string& folder, long n) {
            PascalString path(folder);
            void* params[8] = {&set, head.bytes, path.bytes};
            entry(openSet, params, dataHandle, &result);
            if (result != 0) ++failures;
            command(beginFile, fileText.bytes);
            for (long i = 0; i < n; ++i) command(addRecord, record.bytes);
            command(endFile, nullptr);
            command(closeSet, nullptr);
        };
        const std::string first = folders.next();
        writeSet(first, 0);
        const std::string summaryBytes = readAll(first + "\\DV01");
        const std::string emptyFile = readAll(first + "\\DE001");
        const std::string headBytes = emptyFile.substr(0, kHeadLength);

        // fwrite of a data file's bytes, by the block rule the writer follows.
        auto writeReference = [&](const std::string& path, long n) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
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
        };

        const bench::Options recordRuns{kRuns, kRecords};
        std::vector<std::string> writerFolders = folders.make(callsOf(recordRuns)),
                                 referenceFolders = folders.make(callsOf(recordRuns));
        size_t writerNext = 0, referenceNext = 0;
        records = bench::compare(
            {
                [&](long n) { writeSet(writerFolders[writerNext++], n); },
                [&](long n) { writeReference(referenceFolders[referenceNext++] + "\\reference", n); },
            },
            recordRuns);
        same = readAll(writerFolders.back() + "\\DE001") == readAll(referenceFolders.back() + "\\reference");

        // A set's fixed cost: n empty sets, each in a new folder, against
        // fopen, fwrite and fclose of the same two files.
        const bench::Options setRuns{11, 20};
        std::vector<std::string> emptyFolders = folders.make(iterationsOf(setRuns)),
                                 fileFolders = folders.make(iterationsOf(setRuns));
        size_t emptyNext = 0, fileNext = 0;
        auto writeFile = [&](const std::string& path, const std::string& bytes) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) {
                ++failures;
                return;
            }
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        };
        sets = bench::compare({
                                  [&](long n) {
                                      for (long i = 0; i < n; ++i) writeSet(emptyFolders[emptyNext++], 0);
                                  },
                                  [&](long n) {
                                      for (long i = 0; i < n; ++i) {
                                          const std::string& folder = fileFolders[fileNext++];
                                          writeFile(folder + "\\DV01", summaryBytes);
                                          writeFile(folder + "\\DE001", emptyFile);
                                      }
                                  },
                              },
                              setRuns);
    }
    RemoveDirectoryA(root.c_str());
    host.shutDown();
    if (failures || !same) {
        std::fprintf(stderr, "%s\n",
                     failures ? "a transfer command failed" : "the data file differs from the reference bytes");
        return 1;
    }
    std::printf("transfer records per second: %.2f\xC3\x97 fwrite (%.0f vs %.0f)\n", records[1] / records[0],
                1e9 / records[0], 1e9 / records[1]);
    // The goal in time per record: at most 1.25 times fwrite's (0.8 times its rate).
    bool met = bench::report("transfer AddRecord 80 bytes", "fwrite", records[0], records[1], 1.25);
    bench::report("transfer set open and close", "fopen and fclose of its files", sets[0], sets[1]);
    return met ? 0 : 1;
}
