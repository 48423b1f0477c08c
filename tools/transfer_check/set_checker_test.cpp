// The checker accepts sound sets and names the first broken rule of sets
// broken by hand; the program answers with its exit code.
#include "tools/transfer_check/set_checker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

#include "stand_in/stand_in_host.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "transfer/transfer_format.h"

namespace {

using namespace lathe::transfer;
using toolbox::testing::TempFolder;

std::string readIn(const TempFolder& folder, const std::string& name) { return TempFolder::readFile(folder / name); }
void writeIn(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    TempFolder::writeFile(folder / name, bytes);
}
void removeIn(const TempFolder& folder, const std::string& name) { DeleteFileA((folder / name).c_str()); }

// Files written through the C library, as the plug-in's streams write them.
struct FileSink : ByteSink {
    std::FILE* file;
    explicit FileSink(const std::string& path) : file(std::fopen(path.c_str(), "w+b")) {}
    ~FileSink() override { std::fclose(file); }
    void write(const void* bytes, uint32_t count) override { std::fwrite(bytes, 1, count, file); }
    uint32_t length() const override { return static_cast<uint32_t>(std::ftell(file)); }
    void rewind() override { std::fseek(file, 0, SEEK_SET); }
};

using Pascal = toolbox::testing::PascalString;

// A set of two plain files and a summed one, with records that meet every
// case of the block rule, written by the format's own operations.
void writeSoundSet(const TempFolder& folder) {
    ConversionTable table;
    setIdentity(table);
    SummaryFile summary;
    std::memset(&summary, 0, sizeof summary);
    buildHeadRecord(summary.head, Pascal("ABC   GHIJKLMNOPQRSTUV"), table);
    FileSink dv01(folder / "DV01");
    dv01.write(&summary.head, sizeof summary.head);

    auto plain = [&](const std::string& text, std::initializer_list<std::string> records) {
        uint16_t sequence = advanceCounter(summary.head);
        buildPlainFileRecord(summary.plain, Pascal(text), summary.head, sequence, table);
        char name[6];
        dataFileName(sequence, name);
        FileSink sink(folder / name);
        writePlainFileHead(sink, summary.head, summary.plain);
        for (const std::string& r : records) writeRecord(sink, Pascal(r), table);
        finishPlainFile(sink, summary.plain);
    };
    auto summed = [&](const std::string& text, std::initializer_list<std::string> records) {
        uint16_t sequence = advanceCounter(summary.head);
        buildSumFileRecord(summary.sum, Pascal(text), summary.head, sequence, table);
        char name[6];
        dataFileName(sequence, name);
        FileSink sink(folder / name);
        writeSumFileHead(sink, summary.head, summary.sum);
        double sum = 0;
        for (const std::string& r : records) {
            writeRecord(sink, Pascal(r), table);
            sum += readRecordNumber(Pascal(r));
        }
        finishSumFile(sink, summary.sum, sum);
    };
    plain("FIRST", {"one", "two"});
    summed("SUMS", {"12.25", "-3", "abc", "1000000000000", std::string(140, 'a')});
    plain("LAST", {std::string(185, 'a'), "b", std::string(255, 'c'), "", "", "d"});
    summary.head.openMark = ' ';
    writeSummaryFile(dv01, summary);
}

std::string patched(std::string bytes, size_t offset, const std::string& with) {
    if (bytes.size() < offset + with.size()) bytes.resize(offset + with.size());
    bytes.replace(offset, with.size(), with);
    return bytes;
}

TEST(TransferCheck, AcceptsASoundSet) {
    TempFolder folder;
    writeSoundSet(folder);
    std::ostringstream report;
    transfer_check::Finding finding;
    EXPECT_TRUE(transfer_check::checkTransferSet(folder.folder(), report, &finding)) << describe(finding);
    const std::string text = report.str();
    for (const char* line : {"record 1: head \"ABC\" \"GHIJKLM\" \"NOPQRSTUV\", counter 3, copy 3",
                             "DE001: plain, sequence 1, blocks 1, last offset 71",
                             "DE002: summed, sequence 2, blocks 2, last offset 15, sum 1000000000009 (trailer x1000000000009yz)",
                             "DE003: plain, sequence 3, blocks 4, last offset 1",
                             "  block 0 at 65: onetwo", "  block 1 at 256: b\n  block 2 at 512: ccc", "  block 3 at 768: d\n",
                             "The set is sound: 3 data file(s)."})
        EXPECT_NE(text.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << text;
}

TEST(TransferCheck, NamesTheFirstBrokenRule) {
    const struct {
        const char* name;
        std::function<void(const TempFolder&)> breakIt;
        const char* file;
        int64_t offset;
        const char* rule;
    } cases[] = {
        {"set never closed", [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 22, "*").substr(0, 64)); },
         "DV01", -1, "never closed"},
        {"open mark left", [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 22, "*")); }, "DV01", 22, "not closed"},
        {"counter copy differs", [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 25, "\x04")); },
         "DV01", 25, "copy of the file counter"},
        {"summary cut short", [](const TempFolder& f) { writeIn(f, "DV01", readIn(f, "DV01").substr(0, 191)); }, "DV01", -1, "not 192"},
        {"summary missing", [](const TempFolder& f) { removeIn(f, "DV01"); }, "DV01", -1, "missing"},
        {"block count", [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 64 + 48, "\x02")); },
         "DV01", 112, "gives 2 blocks, DE003 has 4"},
        {"last offset", [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 128 + 50, "\x0E")); },
         "DV01", 178, "last offset 14, DE002 ends at 15"},
        {"named file missing", [](const TempFolder& f) { removeIn(f, "DE003"); }, "DV01", 65,
         "names DE003, which is missing"},
        {"file above the counter", [](const TempFolder& f) { writeIn(f, "DE004", readIn(f, "DE001")); }, "DE004", -1,
         "above the file counter 3"},
        {"not whole blocks", [](const TempFolder& f) { writeIn(f, "DE001", readIn(f, "DE001") + "x"); }, "DE001", -1,
         "not a whole number of 256-byte blocks"},
        {"zero block after the end", [](const TempFolder& f) { writeIn(f, "DE001", readIn(f, "DE001") + std::string(256, '\0')); },
         "DE001", 256, "whole block of zeros"},
        {"magic", [](const TempFolder& f) { writeIn(f, "DE002", patched(readIn(f, "DE002"), 1, "\x19")); }, "DE002", 0, "1D 18 31"},
        {"head text", [](const TempFolder& f) { writeIn(f, "DE002", patched(readIn(f, "DE002"), 4, "b")); }, "DE002", 3, "record 1"},
        {"no head", [](const TempFolder& f) { writeIn(f, "DE001", patched(readIn(f, "DE001"), 64, "Y")); }, "DE001", 32, "no data file head"},
        {"no end", [](const TempFolder& f) { writeIn(f, "DE001", patched(readIn(f, "DE001"), 71, "Z")); }, "DE001", 71, "not the end \"z\""},
        {"record in the last six bytes", [](const TempFolder& f) { writeIn(f, "DE003", patched(readIn(f, "DE003"), 252, "q")); },
         "DE003", 252, "last six bytes"},
        {"record in a block's last byte", [](const TempFolder& f) { writeIn(f, "DE003", patched(readIn(f, "DE003"), 511, "q")); },
         "DE003", 511, "last byte of a block"},
        {"trailer digits", [](const TempFolder& f) { writeIn(f, "DE002", patched(readIn(f, "DE002"), 258, "x")); }, "DE002", 259,
         "fewer than 12 digits"},
        {"trailer letter", [](const TempFolder& f) { writeIn(f, "DE002", patched(readIn(f, "DE002"), 256, "q")); }, "DE002", 256,
         "\"x\" or \"w\""},
        {"trailer end", [](const TempFolder& f) { writeIn(f, "DE002", patched(readIn(f, "DE002"), 270, "Y")); }, "DE002", 270, "\"yz\""},
        {"head differs from its record", [](const TempFolder& f) { writeIn(f, "DE003", patched(readIn(f, "DE003"), 8, "X")); },
         "DE003", 6, "record 2"},
        {"more blocks than DV01 can count",  // zero blocks inserted before the last one
         [](const TempFolder& f) {
             std::string d = readIn(f, "DE003");
             writeIn(f, "DE003", d.substr(0, 768) + std::string(65533 * 256, '\0') + d.substr(768));
         },
         "DE003", -1, "65537 blocks; DV01 record 2 can count no more than 65535"},
        {"kind differs from its record",  // record 3 now names the plain DE001
         [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 128 + 1, "\x01")); }, "DE001", -1,
         "it is a plain data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeSoundSet(folder);
        c.breakIt(folder);
        std::ostringstream report;
        transfer_check::Finding finding;
        ASSERT_FALSE(transfer_check::checkTransferSet(folder.folder(), report, &finding)) << report.str();
        EXPECT_EQ(finding.file, c.file) << describe(finding);
        EXPECT_EQ(finding.offset, c.offset) << describe(finding);
        EXPECT_NE(finding.rule.find(c.rule), std::string::npos) << describe(finding);
        EXPECT_NE(report.str().find("broken: " + describe(finding)), std::string::npos) << "the report ends with the finding";
    }
}

// A trailer placed where the block rule forbids it: 14 bytes before offset 250.
TEST(TransferCheck, RejectsATrailerTooCloseToTheBlockEnd) {
    TempFolder folder;
    writeSoundSet(folder);
    std::string file(256, '\0');
    std::string head = readIn(folder, "DE002").substr(0, 80);
    file.replace(0, 80, head);
    file.replace(80, 156, std::string(156, '7'));
    file.replace(236, 15, "x000000000001yz");
    writeIn(folder, "DE002", file);
    std::string dv01 = readIn(folder, "DV01");
    dv01 = patched(dv01, 128 + 48, std::string("\x01\x00\xFA\x00", 4));
    writeIn(folder, "DV01", dv01);
    std::ostringstream report;
    transfer_check::Finding finding;
    ASSERT_FALSE(transfer_check::checkTransferSet(folder.folder(), report, &finding));
    EXPECT_EQ(describe(finding), "DE002, offset 236: the sum trailer starts less than 15 bytes before offset 250 of its block");
}

// The program, as users run it.
int runChecker(const std::string& arguments) {
    std::string command = "\"" + harness::programDirectory() + "Lathe\\transfer-check.exe\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    startup.hStdOutput = startup.hStdError = nul;
    SetHandleInformation(nul, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    std::string line = command;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(nul);
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(nul);
    return static_cast<int>(code);
}

TEST(TransferCheck, ProgramExitCodes) {
    TempFolder folder;
    writeSoundSet(folder);
    EXPECT_EQ(runChecker("\"" + folder.folder() + "\""), 0) << "a sound set";
    EXPECT_EQ(runChecker("--quiet \"" + folder.folder() + "\""), 0);
    writeIn(folder, "DE001", readIn(folder, "DE001") + "x");
    EXPECT_EQ(runChecker("\"" + folder.folder() + "\""), 1) << "a broken set";
    EXPECT_EQ(runChecker(""), 2) << "no folder";
    EXPECT_EQ(runChecker("--help"), 0) << "the usage, not a folder named --help";
    EXPECT_EQ(runChecker("-h"), 0);
    EXPECT_EQ(runChecker("--verbose \"" + folder.folder() + "\""), 2) << "an unknown option is no folder";
}

}  // namespace
