// Documents: lines per second of DocumentReadLine through the entry
// point on a 50 MB tab-separated file of 10 fields a line, against fgets and
// a split into a fixed array of strings; and DocumentWriteLine against
// fputs of the same lines. Goal for both: at least half the reference's
// speed (a ratio of at most 2 in time per line).
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench.h"
#include "bench_host.h"
#include "lathe/init_block.h"
#include "stand_in/stand_in_host.h"
#include "test_support/pascal_string.h"
#include "testing/array_argument.h"

namespace {

// Both sides of each comparison use this shape: ten fields a line, and 80 bytes a string in the
// split's table, its closing zero included.
constexpr int kFields = 10;
constexpr int kWidth = 80;

std::string fieldText(long line, int field) {
    return "f" + std::to_string(field) + "-" + std::to_string(line % 100000);
}

std::string lineText(long line) {
    std::string s;
    for (int f = 0; f < kFields; ++f) s += (f ? "\t" : "") + fieldText(line, f);
    return s + "\r\n";
}

}  // namespace

// Writes the input file, starts the plug-in, then times reading and writing, each command against
// its C library counterpart. The exit code is 0 only when both ratios are at most 2 and no checked
// command answered nonzero.
int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "lathe-bench-documents.txt";
    std::string outPath = std::string(temp) + "lathe-bench-documents-out.txt";

    // The 50 MB file and its line count.
    long lines = 0;
    {
        // Binary mode keeps the C library from turning each "\r\n" into "\r\r\n", so the size
        // counted below is the size on disk.
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        size_t bytes = 0;
        // Whole lines are written until the count reaches 50 MB, so the file can run over by part
        // of one line. The increment leaves `lines` at the exact number written, which the runs
        // below depend on.
        while (bytes < 50u * 1024 * 1024) {
            std::string s = lineText(lines++);
            std::fputs(s.c_str(), f);
            bytes += s.size();
        }
        std::fclose(f);
    }

    harness::Host host;
    std::string error;
    if (!host.load(&error) || host.startUp() != kStartUpAnswer) {
        std::fprintf(stderr, "the plug-in did not start: %s\n", error.c_str());
        return 1;
    }
    EntryPointProc entry = host.entryPoint();
    uint32_t* dataHandle = &host.dataHandle();

    const int32_t createDocument = bench::commandNumber(host, "DocumentCreate"),
                  openDocument = bench::commandNumber(host, "DocumentOpen"),
                  closeDocument = bench::commandNumber(host, "DocumentClose"),
                  readLine = bench::commandNumber(host, "DocumentReadLine"),
                  writeLine = bench::commandNumber(host, "DocumentWriteLine");
    // Ten empty strings to begin with. The reading and writing loops share this one array, so no
    // run pays for making it.
    harness::testing::ArrayArgument array(kStringArray, kWidth, std::vector<std::string>(kFields));

    bool ok = true;
    // Lays the arguments in the first of eight slots and leaves the rest null, so a list may hold
    // at most eight. It serves the opens and closes; the per-line loops build their slots once and
    // call the entry point directly, which keeps this copying out of the time per line.
    auto call = [&](int32_t selector, std::initializer_list<void*> args) {
        void* params[8] = {};
        int i = 0;
        for (void* a : args) params[i++] = a;
        int32_t result = 0;
        entry(selector, params, dataHandle, &result);
        return result;
    };

    bench::Options options;
    options.runs = 5;
    // One iteration is one line, so a timed run reads the file exactly to its end. The warm-up in
    // compare asks for a tenth of that and stops early. With five runs the median is the third
    // fastest.
    options.iterations = lines;
    auto reading = bench::compare({
                                      [&](long n) {
                                          // Opening inside the timed function puts every run back
                                          // at the first line. The cost of open and close is
                                          // spread over n lines, and the reference carries the
                                          // same.
                                          uint32_t doc = 0;
                                          toolbox::testing::PascalString none(""), where(path);
                                          int16_t mode = 256;
                                          // A failure only clears `ok` and the run goes on; main
                                          // reports it at the end.
                                          if (call(openDocument, {&doc, none.bytes, &mode, where.bytes}) != 0)
                                              ok = false;
                                          void* params[8] = {&doc, &array};
                                          int32_t result = 0;
                                          for (long i = 0; i < n; ++i) {
                                              entry(readLine, params, dataHandle, &result);
                                              if (result != 0) ok = false;
                                          }
                                          call(closeDocument, {&doc});
                                      },
                                      [&](long n) {
                                          FILE* f = std::fopen(path.c_str(), "rb");
                                          static char fields[kFields][kWidth];
                                          char buffer[4096];
                                          // The count is tested before fgets, so the shorter
                                          // warm-up run stops without reading a further line.
                                          for (long i = 0; i < n && std::fgets(buffer, sizeof buffer, f); ++i) {
                                              char* p = buffer;
                                              for (int k = 0; k < kFields; ++k) {
                                                  // Finds the field's length up to the next tab or
                                                  // line end: for "f0-7", tab, "f1-7" it is 4, and p
                                                  // then moves over those four and the tab. At a line
                                                  // end p stays put, so fields missing from a line
                                                  // would come out empty.
                                                  size_t len = std::strcspn(p, "\t\r\n");
                                                  // At most 79 bytes are kept, leaving room for the
                                                  // zero. p still advances by the full length, so a
                                                  // longer field would be cut without shifting the
                                                  // next one.
                                                  size_t keep = len < kWidth - 1 ? len : kWidth - 1;
                                                  std::memcpy(fields[k], p, keep);
                                                  fields[k][keep] = 0;
                                                  p += len;
                                                  if (*p == '\t') ++p;
                                              }
                                          }
                                          std::fclose(f);
                                          // Tells the compiler that the table is read here;
                                          // otherwise it could drop the copies, as nothing else
                                          // uses them.
                                          asm volatile("" ::"r"(fields) : "memory");
                                      },
                                  },
                                  options);
    bool met = bench::report("DocumentReadLine per line", "fgets + split", reading[0], reading[1], 2.0);

    std::vector<std::string> texts;
    for (long i = 0; i < 1000; ++i) texts.push_back(lineText(i));
    auto writing = bench::compare({
                                      [&](long n) {
                                          uint32_t doc = 0;
                                          toolbox::testing::PascalString none(""), where(outPath);
                                          int16_t mode = 256 + 16;
                                          if (call(createDocument, {&doc, none.bytes, &mode, where.bytes}) != 0)
                                              ok = false;
                                          void* params[8] = {&doc, &array};
                                          int32_t result = 0;
                                          // The text repeats every 1000 lines. Filling the array
                                          // is timed too, which the reference matches by building
                                          // its own line; array elements count from 1, fields from
                                          // 0.
                                          for (long i = 0; i < n; ++i) {
                                              // The method fills the elements the command empties.
                                              for (int k = 0; k < kFields; ++k)
                                                  array.set(k + 1, fieldText(i % 1000, k));
                                              entry(writeLine, params, dataHandle, &result);
                                              if (result != 0) ok = false;
                                          }
                                          call(closeDocument, {&doc});
                                      },
                                      [&](long n) {
                                          // Opening with "wb" empties the file, so each run writes
                                          // from the start instead of adding to the last one's
                                          // output.
                                          FILE* f = std::fopen(outPath.c_str(), "wb");
                                          for (long i = 0; i < n; ++i) {
                                              // The same work of making each line's fields.
                                              std::string s;
                                              for (int k = 0; k < kFields; ++k)
                                                  s += (k ? "\t" : "") + fieldText(i % 1000, k);
                                              s += "\r\n";
                                              std::fputs(s.c_str(), f);
                                          }
                                          std::fclose(f);
                                      },
                                  },
                                  options);
    // The report stands left of && so that its line is printed even when reading missed its goal.
    met = bench::report("DocumentWriteLine per line", "fputs", writing[0], writing[1], 2.0) && met;

    host.shutDown();
    DeleteFileA(path.c_str());
    DeleteFileA(outPath.c_str());
    if (!ok) std::fprintf(stderr, "a document command failed\n");
    // A failed command fails the benchmark whatever the ratios, since calls that give up early
    // could look fast.
    return met && ok ? 0 : 1;
}
