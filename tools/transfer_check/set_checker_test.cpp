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
// The result of DeleteFileA is not looked at, so a name that is not there passes silently.
void removeIn(const TempFolder& folder, const std::string& name) { DeleteFileA((folder / name).c_str()); }

// Files written through the C library, as the plug-in's streams write them.
struct FileSink : ByteSink {
    // Owned by the sink: opened in the constructor and closed in the destructor, so the last
    // buffered bytes reach the disk when the sink goes out of scope.
    std::FILE* file;
    // Mode "w+b" empties a file that already exists, and the "b" keeps the C library from turning
    // each 0A byte into 0D 0A, which would shift the offsets the tests rely on.
    explicit FileSink(const std::string& path) : file(std::fopen(path.c_str(), "w+b")) {}
    ~FileSink() override { std::fclose(file); }
    void write(const void* bytes, uint32_t count) override { std::fwrite(bytes, 1, count, file); }
    // Gives the stream position, which is the file's length only while writes go to its end. Right
    // after rewind() it is 0, whatever the file holds.
    uint32_t length() const override { return static_cast<uint32_t>(std::ftell(file)); }
    void rewind() override { std::fseek(file, 0, SEEK_SET); }
};

using Pascal = toolbox::testing::PascalString;

// File texts read by position: the given characters, then spaces up to the
// digit's place (18 for a plain file, 30 for a summed one) and the digit.
std::string plainText(const std::string& text, char digit = '1') {
    // The 17 added spaces make the text long enough for any length of input, and the cut puts the
    // digit at index 17. "FIRST" becomes FIRST, 12 spaces and the digit, 18 characters in all; a
    // text longer than 17 characters loses its end.
    return (text + std::string(17, ' ')).substr(0, 17) + digit;
}
std::string sumText(const std::string& text, char digit = '1') {
    // The same padding with 29 characters before the digit, which lands at index 29: "SUMS" is
    // followed by 25 spaces and then the digit.
    return (text + std::string(29, ' ')).substr(0, 29) + digit;
}

// Writes a set through the format's own operations, as the writer commands do.
class SetWriter {
public:
    // The order of calls is construction, any number of plain() and summed(), then close(). The
    // folder is held by reference and must outlive the writer, while the table is copied. A null
    // table means the bytes are written as they are.
    SetWriter(const TempFolder& folder, const std::string& headText, const ConversionTable* table = nullptr)
        : folder_(folder), dv01_(folder / "DV01") {
        if (table) table_ = *table;
        else setIdentity(table_);
        // Clearing comes before the head is built, since it wipes all three records. A kind of
        // file the set never gets keeps its record as zeros, as in the cases with no data file or
        // with summed files only.
        std::memset(&summary_, 0, sizeof summary_);
        buildHeadRecord(summary_.head, Pascal(headText), table_);
        // Only the first 64 bytes of DV01 exist until close(). A set abandoned here is what the
        // "set never closed" case imitates by cutting DV01 down to 64 bytes.
        dv01_.write(&summary_.head, sizeof summary_.head);
    }
    void plain(const std::string& text, std::initializer_list<std::string> records) {
        // The counter moves first, and the number it gives goes into both the record and the file
        // name, so the two agree. Plain and summed files share this one counter: in the sound set
        // they take 1, 2 and 3.
        uint16_t sequence = advanceCounter(summary_.head);
        // There is one plain record for the whole set, so each call replaces what the last one
        // left. After two plain files, DV01 describes only the second.
        buildPlainFileRecord(summary_.plain, Pascal(text), summary_.head, sequence, table_);
        // The sink lives for this call only, so its destructor has closed the data file before the
        // next file is begun or the checker runs.
        FileSink sink(nameFor(sequence));
        writePlainFileHead(sink, summary_.head, summary_.plain);
        for (const std::string& r : records) writeRecord(sink, Pascal(r), table_);
        finishPlainFile(sink, summary_.plain);
    }
    void summed(const std::string& text, std::initializer_list<std::string> records) {
        uint16_t sequence = advanceCounter(summary_.head);
        // Like the plain record, the single summed record is rebuilt for each summed file and ends
        // up describing the last one.
        buildSumFileRecord(summary_.sum, Pascal(text), summary_.head, sequence, table_);
        FileSink sink(nameFor(sequence));
        writeSumFileHead(sink, summary_.head, summary_.sum);
        double sum = 0;
        for (const std::string& r : records) {
            writeRecord(sink, Pascal(r), table_);
            // The number is read from the text as given, not from the converted bytes. With a
            // table that changes digits, the trailer therefore still holds the sum of the original
            // texts.
            sum += readRecordNumber(Pascal(r));
        }
        finishSumFile(sink, summary_.sum, sum);
    }
    void close() {
        // The mark must be blanked before the summary is written. It is position 22 of DV01, and
        // the checker takes anything but a space there for a set that was not closed.
        summary_.head.openMark = ' ';
        writeSummaryFile(dv01_, summary_);
        // DV01 stays open until the writer is destroyed, and several tests run the checker before
        // that. Without the flush the summary could still sit in the C library's buffer and the
        // checker would read a shorter file.
        std::fflush(dv01_.file);
    }

private:
    std::string nameFor(uint16_t sequence) const {
        // Room for five characters such as DE001 and the closing zero.
        char name[6];
        dataFileName(sequence, name);
        return folder_ / name;
    }
    const TempFolder& folder_;
    FileSink dv01_;
    ConversionTable table_;
    SummaryFile summary_;
};

// A set of two plain files and a summed one, with records that meet every
// case of the block rule.
void writeSoundSet(const TempFolder& folder) {
    // The head text fills positions 0..21 of record 1: ABC at 0..2, GHIJKLM at 6..12 and NOPQRSTUV
    // at 13..21. Position 22 is the open mark. The letters in each part are distinct, so a byte
    // copied to the wrong place shows up.
    SetWriter set(folder, "ABC   GHIJKLMNOPQRSTUV");
    set.plain(plainText("FIRST"), {"one", "two"});
    // The records take 5 + 2 + 3 + 13 + 140 = 163 bytes, from 80 up to 242. The trailer would
    // start at 243, too near the block's end, so it opens block 1 at 256. The sum is 12.25 - 3 + 0
    // + 1000000000000, written without its fraction as 1000000000009; with 13 digits the trailer
    // is 16 bytes long and ends at offset 15 of its block.
    set.summed(sumText("SUMS", '7'), {"12.25", "-3", "abc", "1000000000000", std::string(140, 'a')});
    // The 185 letters fill 65..249, right up to the six bytes kept free, so "b" starts block 1.
    // The 255 letters do not fit behind it and take block 2, all but its last byte. The empty
    // records add nothing, and "d" starts block 3 with the end mark behind it at offset 1.
    set.plain(plainText("LAST", '0'), {std::string(185, 'a'), "b", std::string(255, 'c'), "", "", "d"});
    set.close();
}

std::string patched(std::string bytes, size_t offset, const std::string& with) {
    // A patch that reaches past the end lengthens the bytes, and any gap before it is filled with
    // zeros.
    if (bytes.size() < offset + with.size()) bytes.resize(offset + with.size());
    bytes.replace(offset, with.size(), with);
    return bytes;
}

// One file of the folder with bytes written over it from `offset`.
void patchIn(const TempFolder& folder, const std::string& name, size_t offset, const std::string& with) {
    // The length of the patch is that of the string, so a literal with a zero byte in it must be
    // passed as a std::string with an explicit count, or it ends at the zero.
    writeIn(folder, name, patched(readIn(folder, name), offset, with));
}

// The folder's path on the Linux side, for making what Windows cannot: pipes, links.
std::string unixPath(const std::string& windowsPath) {
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    // This export exists in Wine's kernel32 only. On Windows itself the lookup gives null and the
    // function answers with an empty string, which replacedOnLinux reports as a failure.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return "";
    // Each byte becomes one wide character, which is exact for ASCII paths.
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* path = toUnix(wide.c_str());
    if (!path) return "";
    std::string out = path;
    // Wine allocates the returned path on the process heap, so it goes back there, after the copy
    // has been made.
    HeapFree(GetProcessHeap(), 0, path);
    return out;
}

// Runs a command of the Linux shell (Wine starts Linux programs too, but
// hands back no handle to wait on): the command then makes a marker file,
// which is awaited. Answers whether the command succeeded within 10 seconds.
bool unixShell(const std::string& command) {
    // Together with the process id, the serial gives each call a marker of its own, so a marker
    // left by an earlier call that timed out cannot be taken for this one's.
    static unsigned serial = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string marker = std::string(temp) + "lathe-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(++serial);
    // The command sits inside a double-quoted argument, so double quotes in it must arrive as \"
    // and paths are put in single quotes. The touch hangs on &&: a failing command makes no
    // marker, and the caller learns of it only when the 10 seconds are over.
    std::string line = "/bin/sh -c \"" + command + " && touch '" + unixPath(marker) + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    for (int waited = 0; waited < 10000; waited += 10) {
        if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) {
            // The marker is deleted as soon as it is seen, so successful calls leave nothing in
            // the temp folder.
            DeleteFileA(marker.c_str());
            return true;
        }
        Sleep(10);
    }
    return false;
}

// Replaces a file of the folder by what a Linux shell command makes in its place ($f).
void replacedOnLinux(const TempFolder& folder, const std::string& name, const std::string& make) {
    // Taken before the file is replaced, while the name still stands for an ordinary file.
    std::string f = unixPath(folder / name);
    ASSERT_FALSE(f.empty()) << "no Linux path under this Wine";
    // The old file goes first because mkfifo and ln -s both refuse a name that exists. A failed
    // assertion leaves only this helper; the test that called it runs on with the set as it is.
    ASSERT_TRUE(unixShell("f='" + f + "'; rm -rf \\\"$f\\\" && " + make)) << make;
}

TEST(TransferCheck, AcceptsASoundSet) {
    TempFolder folder;
    writeSoundSet(folder);
    std::ostringstream report;
    transfer_check::Finding finding;
    EXPECT_TRUE(transfer_check::checkTransferSet(folder.folder(), report, &finding)) << describe(finding);
    const std::string text = report.str();
    // Each line is looked for anywhere in the report, so their order is not tested. The numbers
    // follow from the set: "onetwo" takes 65..70 in DE001, which puts the end mark at 71, the last
    // offset.
    for (const char* line :
         {"record 1: head \"ABC\" \"GHIJKLM\" \"NOPQRSTUV\", counter 3, copy 3",
          "DE001: plain, sequence 1, blocks 1, last offset 71",
          "DE002: summed, sequence 2, blocks 2, last offset 15, sum 1000000000009 (trailer x1000000000009yz)",
          "DE003: plain, sequence 3, blocks 4, last offset 1", "  block 0 at 65: onetwo",
          "  block 1 at 256: b\n  block 2 at 512: ccc", "  block 3 at 768: d\n", "The set is sound: 3 data file(s)."})
        EXPECT_NE(text.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << text;
}

// Sets the writer makes from texts and records of every shape pass.
TEST(TransferCheck, AcceptsTheWritersShapes) {
    // Several shapes sit on a limit. "7" and 155 spaces fill 80..235, so a trailer at 236 would
    // start 14 bytes before offset 250 and must move to the next block. 150 letters and "1e300"
    // end at 234, so that trailer may start at 235, exactly 15 bytes before; its 301 digits with x
    // and yz make 304 bytes.
    const struct {
        const char* name;
        std::function<void(SetWriter&)> write;
    } cases[] = {
        {"no data file", [](SetWriter&) {}},
        {"summed only, empty", [](SetWriter& s) { s.summed(sumText("S"), {}); }},
        {"negative sum", [](SetWriter& s) { s.summed(sumText("S"), {"-2.4"}); }},
        {"a sum just below zero", [](SetWriter& s) { s.summed(sumText("S"), {"-0.3"}); }},
        {"numbers that run together",
         [](SetWriter& s) {
             // The data file keeps no mark between records: these run together as 10016-3e2 +4.57.
             // while the trailer holds 100 + 16 - 300 + 4.5 + 7 = -172.5 without its fraction. The
             // checker has to accept a sum that some way of cutting the bytes explains.
             s.summed(sumText("S"), {"100", "16", "-3e2", " +4.5", "7."});
         }},
        {"a trailer in a block of its own",
         [](SetWriter& s) { s.summed(sumText("S"), {"7" + std::string(155, ' ')}); }},
        {"a sum of 20 digits", [](SetWriter& s) { s.summed(sumText("S"), {"12345678901234567890"}); }},
        {"a trailer of 304 bytes over three blocks",
         [](SetWriter& s) {
             // The sum 1e300 is far beyond the 12 digits the trailer is padded to, so all 301
             // digits are written out.
             s.summed(sumText("S"), {std::string(150, 'a'), "1e300"});
         }},
        {"many numbers in many blocks",
         [](SetWriter& s) {
             // Mixes exponents, text behind a number, a second decimal point and an empty record
             // with records long enough to force new blocks.
             s.summed(sumText("S"), {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20", std::string(200, '9'), "0.5",
                                     "1e3 a", "2e+2", "-1.5e-1", "12.5.6", std::string(255, '5'), "", "33"});
         }},
        {"every digit",
         [](SetWriter& s) {
             // Ten plain files and the summed one take the counter to 11, so the names go past one
             // digit.
             for (char d = '0'; d <= '9'; ++d) s.plain(plainText("P", d), {"x"});
             s.summed(sumText("S", '9'), {"1"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SetWriter set(folder, "HEAD");
        c.write(set);
        set.close();
        std::ostringstream report;
        // A null finding is allowed here; the report alone tells what went wrong.
        EXPECT_TRUE(transfer_check::checkTransferSet(folder.folder(), report, nullptr)) << report.str();
    }
}

TEST(TransferCheck, NamesTheFirstBrokenRule) {
    // DV01 is three records of 64 bytes, so an offset is the record's start plus a position: 64 +
    // 52 is position 52 of record 2, reported as 116, and 128 + 50 is position 50 of record 3,
    // reported as 178. Record 2 describes DE003 and record 3 DE002, the last file of each kind,
    // which is why damage to DE001 is mostly found without a record's help.
    const struct {
        const char* name;
        // A digit field holds the character minus "0", kept in one byte: "-" is 45 - 48 = -3,
        // stored as 253 (FD), and ":" is 58 - 48 = 10 (0A). The trailer cases edit
        // x1000000000009yz at 256..271 of DE002. An "x" at 258 leaves only the 11 digits at
        // 259..269 before "yz", and so the offset 259; a "0" at 257 keeps 13 digits but makes the
        // first a zero.
        std::function<void(const TempFolder&)> breakIt;
        // Compared whole, so the wording, the file and the offset are all fixed by the test. Where
        // one edit breaks several rules, the message also fixes which of them is reported first.
        const char* message;
    } cases[] = {
        {"set never closed",
         [](const TempFolder& f) { writeIn(f, "DV01", patched(readIn(f, "DV01"), 22, "*").substr(0, 64)); },
         "DV01: the set was never closed: DV01 holds only its provisional head record"},
        {"open mark left", [](const TempFolder& f) { patchIn(f, "DV01", 22, "*"); },
         "DV01, offset 22: position 22 is not a space: the set was not closed"},
        {"counter copy differs", [](const TempFolder& f) { patchIn(f, "DV01", 25, "\x04"); },
         "DV01, offset 25: the copy of the file counter (4) differs from the counter (3)"},
        {"summary cut short", [](const TempFolder& f) { writeIn(f, "DV01", readIn(f, "DV01").substr(0, 191)); },
         "DV01: the summary file is 191 bytes long, not 192"},
        {"summary missing", [](const TempFolder& f) { removeIn(f, "DV01"); }, "DV01: the summary file is missing"},
        {"digit field holds 253 ('-')", [](const TempFolder& f) { patchIn(f, "DV01", 64 + 52, "\xFD"); },
         "DV01, offset 116: record 2: position 52 holds 253, not the value of a digit (0 to 9): character 18 of the file "
         "text was \"-\", not a digit"},
        {"summed digit field", [](const TempFolder& f) { patchIn(f, "DV01", 128 + 52, "\x0A"); },
         "DV01, offset 180: record 3: position 52 holds 10, not the value of a digit (0 to 9): character 30 of the file "
         "text was \":\", not a digit"},
        {"record 3 without its 0000", [](const TempFolder& f) { patchIn(f, "DV01", 128 + 27, "O"); },
         "DV01, offset 153: record 3: positions 25..28 are not \"0000\""},
        {"record 2 without its 1", [](const TempFolder& f) { patchIn(f, "DV01", 64 + 63, "2"); },
         "DV01, offset 127: record 2: position 63 is not \"1\""},
        {"records 2 and 3 copy record 1 differently", [](const TempFolder& f) { patchIn(f, "DV01", 128 + 8, "h"); },
         "DV01, offset 136: record 3: position 8 holds \"h\", record 2 \"H\": both are positions 6..12 of record 1 through "
         "the same conversion table"},
        {"one byte of record 1 copied as two",  // positions 6 and 8 of record 1 both "G" now
         [](const TempFolder& f) { patchIn(f, "DV01", 8, "G"); },
         "DV01, offset 73: record 2: position 9 holds \"I\" and position 7 \"G\", copies through the conversion table of "
         "the same byte \"G\" of record 1"},
        {"block count", [](const TempFolder& f) { patchIn(f, "DV01", 64 + 48, "\x02"); },
         "DV01, offset 112: record 2 gives 2 blocks, DE003 has 4"},
        {"last offset", [](const TempFolder& f) { patchIn(f, "DV01", 128 + 50, "\x0E"); },
         "DV01, offset 178: record 3 gives the last offset 14, DE002 ends at 15"},
        {"named file missing", [](const TempFolder& f) { removeIn(f, "DE003"); },
         "DV01, offset 65: record 2 names DE003, which is missing"},
        {"file above the counter", [](const TempFolder& f) { writeIn(f, "DE004", readIn(f, "DE001")); },
         "DE004: its number is above the file counter 3 in DV01"},
        {"not whole blocks", [](const TempFolder& f) { writeIn(f, "DE001", readIn(f, "DE001") + "x"); },
         "DE001: the file is 257 bytes long, not a whole number of 256-byte blocks"},
        {"an empty data file", [](const TempFolder& f) { writeIn(f, "DE001", ""); },
         "DE001: the file is empty: a data file is at least one 256-byte block"},
        {"zero block after the end",
         [](const TempFolder& f) { writeIn(f, "DE001", readIn(f, "DE001") + std::string(256, '\0')); },
         "DE001, offset 256: a whole block of zeros follows the end of the file"},
        {"magic", [](const TempFolder& f) { patchIn(f, "DE002", 1, "\x19"); },
         "DE002, offset 0: the file does not start with the bytes 1D 18 31"},
        {"head text", [](const TempFolder& f) { patchIn(f, "DE002", 4, "b"); },
         "DE002, offset 3: positions 3..5 differ from positions 0..2 of DV01 record 1"},
        {"no head", [](const TempFolder& f) { patchIn(f, "DE001", 64, "Y"); },
         "DE001, offset 32: no data file head: neither spaces and \"y\" at 32..64 nor at 47..79"},
        {"no end", [](const TempFolder& f) { patchIn(f, "DE001", 71, "Z"); },
         "DE001, offset 71: the last byte before the closing zeros is not the end \"z\""},
        {"record in the last six bytes", [](const TempFolder& f) { patchIn(f, "DE003", 252, "q"); },
         "DE003, offset 252: record data in the last six bytes of a block"},
        {"record in a block's last byte", [](const TempFolder& f) { patchIn(f, "DE003", 511, "q"); },
         "DE003, offset 511: record data in the last byte of a block"},
        {"trailer digits", [](const TempFolder& f) { patchIn(f, "DE002", 258, "x"); },
         "DE002, offset 259: the sum trailer has fewer than 12 digits"},
        {"trailer letter", [](const TempFolder& f) { patchIn(f, "DE002", 256, "q"); },
         "DE002, offset 256: the sum trailer does not start with \"x\" or \"w\""},
        {"trailer end", [](const TempFolder& f) { patchIn(f, "DE002", 270, "Y"); },
         "DE002, offset 270: the sum trailer does not end with \"yz\""},
        {"trailer of 13 digits with a leading zero", [](const TempFolder& f) { patchIn(f, "DE002", 257, "0"); },
         "DE002, offset 257: the sum trailer has 13 digits with a leading zero: more than 12 digits only for a sum of "
         "10^12 or more, without leading zeros"},
        {"trailer sum edited", [](const TempFolder& f) { patchIn(f, "DE002", 257, "2"); },
         "DE002, offset 256: the sum trailer gives 2000000000009, but however the bytes are cut into records, they give "
         "one of 305 sums from 0 to 1000000000040 (read as they stand; for a set written through a conversion table, give "
         "it with --table)"},
        {"head differs from its record", [](const TempFolder& f) { patchIn(f, "DE003", 8, "X"); },
         "DE003, offset 6: positions 6..27 differ from positions 3..24 of DV01 record 2"},
        {"more blocks than DV01 can count",  // zero blocks inserted before the last one
         [](const TempFolder& f) {
             std::string d = readIn(f, "DE003");
             // DE003 has four blocks and the last starts at 768. With 65533 zero blocks put before
             // it there are 65537, past the 65535 a 16-bit count can hold. The last block keeps
             // its end mark, so the zeros do not count as following the end.
             writeIn(f, "DE003", d.substr(0, 768) + std::string(65533 * 256, '\0') + d.substr(768));
         },
         "DE003: the file has 65537 blocks; DV01 record 2 can count no more than 65535"},
        {"kind differs from its record",  // record 3 now names the plain DE001
         [](const TempFolder& f) { patchIn(f, "DV01", 128 + 1, "\x01"); },
         "DE001: DV01 record 3 names it, but it is a plain data file"},
        {"a data file that is a folder",
         [](const TempFolder& f) {
             // The file has to go first, since a folder cannot take the name of a file that
             // exists.
             removeIn(f, "DE003");
             TempFolder::makeFolder(f / "DE003");
         },
         "DE003: the data file is a folder, not a regular file"},
        {"a data file that is a pipe", [](const TempFolder& f) { replacedOnLinux(f, "DE003", "mkfifo \\\"$f\\\""); },
         "DE003: the data file is a pipe (FIFO), not a regular file"},
        {"a data file that is a loop of links",
         [](const TempFolder& f) { replacedOnLinux(f, "DE003", "ln -s DE003 \\\"$f\\\""); },
         "DE003: the data file is a symbolic link that leads to no file (a loop of links), not a regular file"},
        {"a data file that leads to /dev/zero",
         [](const TempFolder& f) { replacedOnLinux(f, "DE003", "ln -s /dev/zero \\\"$f\\\""); },
         "DE003: the data file is a device, not a regular file"},
        {"an earlier data file that is a loop of links",
         [](const TempFolder& f) { replacedOnLinux(f, "DE001", "ln -s DE001 \\\"$f\\\""); },
         "DE001: the data file is a symbolic link that leads to no file (a loop of links), not a regular file"},
        {"the summary file a pipe", [](const TempFolder& f) { replacedOnLinux(f, "DV01", "mkfifo \\\"$f\\\""); },
         "DV01: the summary file is a pipe (FIFO), not a regular file"},
        {"a sparse data file of 1.5 GB",  // its length is read, not its bytes
         [](const TempFolder& f) {
             // Opened with no sharing: while this handle is open, nobody else can open DE001.
             HANDLE h = CreateFileA((f / "DE001").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             LARGE_INTEGER size;
             size.QuadPart = 1610612736;
             // SetEndOfFile sets the length to where the file pointer stands, so the pointer is
             // moved first. The length is 6291456 whole blocks of 256 bytes, which passes the
             // length rule, and the last block starts at 1610612480, the offset in the message.
             SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
             SetEndOfFile(h);
             // Must happen before the checker runs, or its own attempt to open the file would be
             // refused.
             CloseHandle(h);
         },
         "DE001, offset 1610612480: a whole block of zeros follows the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Each case starts from a fresh sound set, so the one edit is all that can break a rule.
        writeSoundSet(folder);
        c.breakIt(folder);
        std::ostringstream report;
        transfer_check::Finding finding;
        ASSERT_FALSE(transfer_check::checkTransferSet(folder.folder(), report, &finding)) << report.str();
        EXPECT_EQ(describe(finding), c.message);
        // Even a pipe, a loop of links or a device among the files counts as a broken set, not as
        // one that could not be checked.
        EXPECT_FALSE(finding.unchecked);
        EXPECT_NE(report.str().find("broken: " + describe(finding)), std::string::npos)
            << "the report ends with the finding";
        // Runs after every case. With -f, rm also succeeds for names that are already gone, so the
        // marker is made and unixShell does not wait out its 10 seconds.
        unixShell("rm -rf '" + unixPath(folder / "DE003") + "' '" + unixPath(folder / "DE001") + "' '" +
                  unixPath(folder / "DV01") + "'");  // links and pipes the folder's removal does not reach
    }
}

// Sets the writer makes from texts or records that break what the receiving system expects.
TEST(TransferCheck, NamesWhatTheTextsBreak) {
    // A text too short for its digit has a space in that place: 32 - 48 = -16, stored as 240. "A"
    // gives 65 - 48 = 17. For "1e999" the record fills 80..84 and the trailer's x is at 85; "inf"
    // is padded on the left to 12 characters, nine spaces at 86..94, which puts it at 95.
    const struct {
        const char* name;
        std::function<void(SetWriter&)> write;
        const char* message;
    } cases[] = {
        {"a '-' where the plain file text's digit belongs", [](SetWriter& s) { s.plain(plainText("P", '-'), {"x"}); },
         "DV01, offset 116: record 2: position 52 holds 253, not the value of a digit (0 to 9): character 18 of the file "
         "text was \"-\", not a digit"},
        {"a plain file text too short for its digit", [](SetWriter& s) { s.plain("PLAIN", {"x"}); },
         "DV01, offset 116: record 2: position 52 holds 240, not the value of a digit (0 to 9): character 18 of the file "
         "text was a space (or the text was shorter), not a digit"},
        {"a letter where the summed file text's digit belongs",
         [](SetWriter& s) { s.summed(sumText("S", 'A'), {"1"}); },
         "DV01, offset 180: record 3: position 52 holds 17, not the value of a digit (0 to 9): character 30 of the file "
         "text was \"A\", not a digit"},
        {"a record number beyond a double", [](SetWriter& s) { s.summed(sumText("S"), {"1e999"}); },
         "DE001, offset 95: the sum trailer holds \"inf\" where its digits belong: the records' sum is not a finite number "
         "(a record's number overflowed); the receiving system expects 12 or more digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SetWriter set(folder, "HEAD");
        c.write(set);
        set.close();
        std::ostringstream report;
        transfer_check::Finding finding;
        ASSERT_FALSE(transfer_check::checkTransferSet(folder.folder(), report, &finding)) << report.str();
        EXPECT_EQ(describe(finding), c.message);
    }
}

// Sets written through a conversion table: the sums are those of the texts
// the table was given, which --table lets the checker read back.
TEST(TransferCheck, ReadsSumsThroughTheConversionTable) {
    ConversionTable upper, ebcdic, clash;
    setIdentity(upper);
    // Lower-case letters are written as capitals, 32 lower in ASCII. Digits, signs, point and
    // space stay, so these sums can be read without the table too.
    for (int c = 'a'; c <= 'z'; ++c) upper.map[c] = static_cast<uint8_t>(c - 32);
    setIdentity(ebcdic);  // digits, space, sign and point as the EBCDIC code writes them, and back
    // Exchanging two entries, rather than setting one, keeps the table one-to-one, so that each
    // written byte comes from a single character. This holds only while no byte is in two swaps,
    // as is the case for those below.
    const auto swap = [&ebcdic](int a, int b) {
        ebcdic.map[a] = static_cast<uint8_t>(b);
        ebcdic.map[b] = static_cast<uint8_t>(a);
    };
    // The digits "0" to "9" become F0 to F9, and those bytes become the digits.
    for (int c = '0'; c <= '9'; ++c) swap(c, 0xF0 + c - '0');
    swap(' ', 0x40);
    swap('-', 0x60);
    swap('.', 0x4B);
    clash = upper;
    // Changed on a copy, since the cases still use upper itself. The text's first byte, the "1" of
    // "12 apples" at offset 80, is now written as "A", and nothing in the file tells whether it
    // was a digit.
    clash.map['1'] = 'A';  // "1" and "a" both written as "A"
    const auto bytesOf = [](const ConversionTable& t) { return std::vector<uint8_t>(t.map, t.map + 256); };
    const struct {
        const char* name;
        const ConversionTable* written;
        // Empty when the checker is not told of a table, and so reads the bytes as they stand.
        std::vector<uint8_t> given;
        const char* message;  // nullptr: sound
    } cases[] = {
        {"a table that keeps digits, not given", &upper, {}, nullptr},
        {"a table that keeps digits, given", &upper, bytesOf(upper), nullptr},
        {"a table that changes digits, given", &ebcdic, bytesOf(ebcdic), nullptr},
        {"a table that changes digits, not given",
         &ebcdic,
         {},
         "DE001, offset 99: the sum trailer gives 8, but the records give 0 (read as they stand; for a set written through "
         "a conversion table, give it with --table)"},
        {"a table that writes a digit and a letter alike", &clash, bytesOf(clash),
         "DE001: its sum cannot be checked: the conversion table makes the byte A (at offset 80) from characters a number "
         "reads differently"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SetWriter set(folder, "HEAD", c.written);
        // The sum is 12 - 3.5 = 8.5, which the trailer gives as 8. The texts are 9 and 10 bytes
        // long, so the trailer starts at 80 + 19 = 99. Read without the table that changes digits,
        // the same bytes hold no number and give 0.
        set.summed(sumText("S"), {"12 apples", "-3.5 pears"});
        set.close();
        std::ostringstream report;
        transfer_check::Finding finding;
        transfer_check::CheckOptions options;
        options.table = c.given;
        const bool sound = transfer_check::checkTransferSet(folder.folder(), report, &finding, options);
        // A null message stands for a sound set, so one comparison serves both kinds of case.
        EXPECT_EQ(sound, c.message == nullptr) << report.str();
        if (c.message) {
            EXPECT_EQ(describe(finding), c.message);
        }
    }
}

// The sum trailer edited by hand, in a file whose records are few.
TEST(TransferCheck, RejectsAnEditedSum) {
    TempFolder folder;
    {
        // The inner block ends the writer's life, so DV01 is closed before the file is edited.
        SetWriter set(folder, "HEAD");
        set.summed(sumText("S"), {"100 apples", "16 pears"});
        set.close();
    }
    std::ostringstream report;
    ASSERT_TRUE(transfer_check::checkTransferSet(folder.folder(), report, nullptr)) << report.str();
    EXPECT_NE(report.str().find("sum 116 (trailer x000000000116yz)"), std::string::npos) << report.str();
    std::string file = readIn(folder, "DE001");
    // Guards the edit below: the records take 10 + 8 bytes from 80, so x is at 98 and the 12
    // digits at 99..110. If the layout ever moved, this would fail here and not as a puzzling
    // message later.
    ASSERT_EQ(file.substr(98, 15), "x000000000116yz");
    // Offset 108 is the tenth digit, the hundreds, so 116 becomes 716.
    writeIn(folder, "DE001", patched(file, 108, "7"));
    transfer_check::Finding finding;
    // The bytes read "100 apples16 pears". Cuts can make the first number 100, 10 or 1, and the
    // second part 16, 7 (1 + 6), 6 or nothing. That is 12 pairs, of which 1 + 16 and 10 + 7 both
    // give 17: 11 sums, from 1 to 116, and 716 is not among them.
    ASSERT_FALSE(transfer_check::checkTransferSet(folder.folder(), report, &finding));
    EXPECT_EQ(describe(finding),
              "DE001, offset 98: the sum trailer gives 716, but however the bytes are cut into "
              "records, they give one of 11 sums from 1 to 116 (read as they "
              "stand; for a set written through a conversion table, give it with --table)");
}

// Folders that cannot be checked, each with its own message.
TEST(TransferCheck, NamesWhyAFolderCannotBeChecked) {
    TempFolder folder;
    writeSoundSet(folder);
    // Grown by 7 characters at a time to 256 or more; with the 6 of "\DE001" the path is then over
    // 259. These folders are never made, yet the message is about the length, so that rule comes
    // before the one on a missing folder.
    std::string deep = folder.folder();
    while (deep.size() < 256) deep += "\\deeper";
    const struct {
        // Wide, because the last case holds a Cyrillic letter that code page 1252 lacks. Its
        // message shows the letter as "?".
        std::wstring path;
        std::string message;
    } cases[] = {
        {TempFolder::longWide(folder / "absent").substr(4), folder / "absent" + ": no such folder"},
        {TempFolder::longWide(folder / "DE001").substr(4), folder / "DE001" + ": not a folder: it is a file"},
        {TempFolder::longWide(deep).substr(4),
         deep + ": the path is " + std::to_string(deep.size()) +
             " characters long: with \"\\DE001\" it passes the 259 characters a Windows file path may have"},
        {TempFolder::longWide(folder / "set ").substr(4) + L"\u0416",
         folder /
             "set ?: the path has characters outside the ANSI code page (1252), which the plug-in's paths cannot hold"},
    };
    // Index 3 is the last case, so the order of the table matters here. The folder is really made,
    // so that its name is what stops the check and not its absence.
    CreateDirectoryW(cases[3].path.c_str(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::ostringstream report;
        transfer_check::Finding finding;
        ASSERT_FALSE(transfer_check::checkTransferSet(c.path, report, &finding));
        EXPECT_EQ(describe(finding), c.message);
        // The counterpart of the broken sets above: here nothing is known about the rules of the
        // set.
        EXPECT_TRUE(finding.unchecked);
    }
    RemoveDirectoryW(cases[3].path.c_str());
}

// A trailer placed where the block rule forbids it: 14 bytes before offset 250.
TEST(TransferCheck, RejectsATrailerTooCloseToTheBlockEnd) {
    TempFolder folder;
    writeSoundSet(folder);
    // One block of zeros, filled below by replacements of equal length, so it stays 256 bytes
    // long.
    std::string file(256, '\0');
    std::string head = readIn(folder, "DE002").substr(0, 80);
    file.replace(0, 80, head);
    // The 156 digits fill 80..235, which leaves the trailer to start at 236.
    file.replace(80, 156, std::string(156, '7'));
    // The trailer's 15 bytes are 236..250. Its sum of 1 does not fit the sevens either, as each
    // adds at least 7, so the expected message also shows that the place is judged before the sum.
    file.replace(236, 15, "x000000000001yz");
    writeIn(folder, "DE002", file);
    std::string dv01 = readIn(folder, "DV01");
    // Makes record 3 agree with the new file: one block and the last offset 250 (FA), both as
    // 16-bit numbers with the low byte first. Otherwise the counts could be reported in place of
    // the trailer. The explicit length 4 keeps the zero bytes.
    dv01 = patched(dv01, 128 + 48, std::string("\x01\x00\xFA\x00", 4));
    writeIn(folder, "DV01", dv01);
    std::ostringstream report;
    transfer_check::Finding finding;
    ASSERT_FALSE(transfer_check::checkTransferSet(folder.folder(), report, &finding));
    EXPECT_EQ(describe(finding),
              "DE002, offset 236: the sum trailer starts less than 15 bytes before offset 250 of its block");
}

// The program, as users run it.
int runChecker(const std::string& arguments) {
    // The arguments are passed on as given, so callers quote paths themselves. The program's own
    // path is quoted because it may contain spaces.
    std::string command = "\"" + harness::programDirectory() + "Lathe\\transfer-check.exe\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    startup.hStdOutput = startup.hStdError = nul;
    // A child gets a handle only if the handle is inheritable and CreateProcessA is called with
    // TRUE for inheritance; both are needed for the output to go to NUL.
    SetHandleInformation(nul, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    std::string line = command;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(nul);
        // Not an exit code the tests expect, so a program that did not start fails every
        // comparison.
        return -1;
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        // A checker that hangs, for instance on reading a pipe, is ended after 30 seconds with 99,
        // which differs from the codes 0 to 3 expected below.
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess returns before the process is gone; without this wait the exit code
        // could still read as "still active".
        WaitForSingleObject(process.hProcess, INFINITE);
    }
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
    // One byte too many, 257 in all, breaks the rule of whole blocks. The --table runs further
    // down need a sound set, so the byte is cut off again before them.
    writeIn(folder, "DE001", readIn(folder, "DE001") + "x");
    EXPECT_EQ(runChecker("\"" + folder.folder() + "\""), 1) << "a broken set";
    EXPECT_EQ(runChecker(""), 2) << "no folder";
    EXPECT_EQ(runChecker("--help"), 0) << "the usage, not a folder named --help";
    EXPECT_EQ(runChecker("-h"), 0);
    EXPECT_EQ(runChecker("--verbose \"" + folder.folder() + "\""), 2) << "an unknown option is no folder";
    // The / binds tighter than the +, so the path is joined first and then put in quotes. A
    // missing folder gives 3, while a missing table file, below, is a mistake in the command line
    // and gives 2.
    EXPECT_EQ(runChecker("\"" + folder / "absent" + "\""), 3) << "a folder that is not there is not checked";
    std::string table(256, '\0');
    // Each byte stands for itself, so this table changes nothing and the sound set stays sound
    // when read through it.
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<char>(i);
    // Both table files lie in the set's own folder. The run that expects 0 thus also shows that
    // files with other names there do not break a set.
    writeIn(folder, "table", table);
    writeIn(folder, "short table", table.substr(1));
    writeIn(folder, "DE001", readIn(folder, "DE001").substr(0, 256));
    EXPECT_EQ(runChecker("--table \"" + folder / "table" + "\" \"" + folder.folder() + "\""), 0) << "a table given";
    EXPECT_EQ(runChecker("--table \"" + folder / "short table" + "\" \"" + folder.folder() + "\""), 2)
        << "a table that is not 256 bytes";
    EXPECT_EQ(runChecker("--table \"" + folder / "absent" + "\" \"" + folder.folder() + "\""), 2);
    // The option is the last argument and has no file behind it.
    EXPECT_EQ(runChecker("\"" + folder.folder() + "\" --table"), 2);
    TempFolder piped;
    writeSoundSet(piped);
    // A second folder, so that the pipe does not affect the runs above.
    replacedOnLinux(piped, "DE002", "mkfifo \\\"$f\\\"");
    EXPECT_EQ(runChecker("\"" + piped.folder() + "\""), 1) << "a pipe among the data files is named, never read";
    unixShell("rm -f '" + unixPath(piped / "DE002") + "'");
}

}  // namespace
