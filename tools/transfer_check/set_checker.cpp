// The transfer set checker. The rules it checks are those a receiving system
// relies on: every data file a whole number of 256-byte blocks with its end
// in the last one, records never reaching a block's last six bytes (a longer
// record always starting a block of its own), a well-formed sum trailer, and
// a summary file whose counter, counts and offsets match the files.
#include "tools/transfer_check/set_checker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "transfer/transfer_format.h"
#include "transfer/transfer_records.h"

namespace transfer_check {
namespace {

using namespace lathe::transfer;
namespace fs = std::filesystem;

// Carries the first broken rule from any depth of the checks up to checkTransferSet. It does not
// derive from std::exception, which keeps it apart from real I/O errors there.
struct Broken {
    Finding finding;
};

// Being noreturn, it lets the code after a failed check rely on the rule: checkDataFile, for
// example, needs no headSize for a file without a head. The offset is -1 when the rule concerns
// the whole file.
[[noreturn]] void fail(const std::string& file, int64_t offset, const std::string& rule) {
    throw Broken{Finding{file, offset, rule}};
}

// A file that cannot be opened gives an empty string, which the size rules of both callers then
// refuse.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Bytes as text: printable characters as they are, the others as \xNN.
std::string shown(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::string out;
    char hex[8];
    for (size_t i = 0; i < count; ++i) {
        // The backslash is escaped as well (\x5C), so a backslash in the report always begins an
        // escape.
        if (p[i] >= 32 && p[i] < 127 && p[i] != '\\') {
            out += static_cast<char>(p[i]);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", p[i]);
            out += hex;
        }
    }
    return out;
}

bool allBytes(const void* data, size_t count, uint8_t value) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::all_of(p, p + count, [value](uint8_t b) { return b == value; });
}

enum class Kind { Plain, Summed };
const char* kindName(Kind k) { return k == Kind::Plain ? "plain" : "summed"; }

// What the checks found out about one data file.
struct DataFile {
    std::string name;
    int order = 0;          // 1..999 for DE001..DE999, 1000 for DE000
    Kind kind = Kind::Plain;
    std::string bytes;
    uint32_t blocks = 0;
    uint32_t endStart = 0;  // the "z", or the trailer's first byte
    uint32_t end = 0;       // the file's last non-zero byte: the final "z"
};

// Answers the place of a data file in the set, or -1 for any other name. "DE007" gives 7 and
// "DE000" gives 1000, so that file sorts after DE999. The name must match exactly: "de001" and
// "DE01" are no data files.
int orderOfName(const std::string& name) {
    if (name.size() != 5 || name.compare(0, 2, "DE") != 0) return -1;
    for (int i = 2; i < 5; ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    int n = std::stoi(name.substr(2));
    return n == 0 ? 1000 : n;
}

// The counterpart of orderOfName for sequence numbers: 0 and everything above 999 share DE000, so
// 7 gives 7 and 1234 gives 1000.
int orderOfSequence(uint16_t sequence) { return sequence == 0 || sequence > 999 ? 1000 : sequence; }

// Checks what records 2 and 3 have in common. base is the record's offset in DV01, 64 or 128, so a
// fault at position 53 of record 2 is reported at offset 117.
void checkFileRecordCommon(const char* which, const FileRecordStart& start, const FileRecordEnd& end, int64_t base) {
    const std::string file = "DV01";
    if (start.kind != 'V') fail(file, base, std::string(which) + " does not start with \"V\"");
    if (end.zero53 != 0) fail(file, base + 53, std::string(which) + ": position 53 is not 0");
    if (!allBytes(end.spaces54, sizeof end.spaces54, ' ')) fail(file, base + 54, std::string(which) + ": positions 54..62 are not spaces");
    if (end.one != '1') fail(file, base + 63, std::string(which) + ": position 63 is not \"1\"");
    if (end.blockCount.get() == 0) fail(file, base + 48, std::string(which) + ": block count 0, the data file was never finished");
    // The last offset counts within a 256-byte block, so 255 is the highest that can occur.
    if (end.lastOffset.get() > 255) fail(file, base + 50, std::string(which) + ": last offset above 255");
}

void printFileRecordEnd(std::ostream& out, const FileRecordEnd& end) {
    out << "  blocks " << end.blockCount.get() << ", last offset " << end.lastOffset.get() << ", digit "
        << static_cast<int>(end.digit) << "\n";
}

void printFileRecordStart(std::ostream& out, const FileRecordStart& start) {
    // Five characters and the closing zero.
    char name[6];
    dataFileName(start.sequence.get(), name);
    // The three texts are 4, 7 and 11 bytes long: together the 22 bytes that checkAgainstRecord
    // later compares with the data file's head.
    out << " sequence " << start.sequence.get() << " (" << name << "), text \"" << shown(start.fileText1, 4) << "\" \""
        << shown(start.headCopy, 7) << "\" \"" << shown(start.fileText5, 11) << "\"";
}

// One pass over one set: the steps fill summary_ and files_ and each step relies on the ones
// before it. The report stream is held by reference and must outlive the checker. Make a new one
// for each set, since files_ is never emptied.
class Checker {
public:
    Checker(const fs::path& folder, std::ostream& out, const CheckOptions& options)
        : folder_(folder), out_(out), options_(options) {}

    // The order matters. The summary gives the counter that limits the file numbers and the text
    // each data file must repeat; checkDataFile then finds the kind, blocks and end that the last
    // step compares with the summary. Any broken rule leaves by exception, so the closing line is
    // printed only when all have passed.
    void run() {
        readSummary();
        readDataFiles();
        for (DataFile& f : files_) checkDataFile(f);
        checkSummaryAgainstFiles();
        out_ << "The set is sound: " << files_.size() << " data file(s).\n";
    }

private:
    void readSummary() {
        // With an error code these calls answer false instead of throwing, so a path that cannot
        // be examined is reported like a missing one. The code itself is not looked at.
        std::error_code error;
        if (!fs::is_directory(folder_, error)) fail(folder_.string(), -1, "not a folder");
        fs::path path = folder_ / "DV01";
        if (!fs::is_regular_file(path, error)) fail("DV01", -1, "the summary file is missing");
        std::string bytes = readFile(path);
        // Tested before the general size rule, which would otherwise report an unclosed set merely
        // as a file of the wrong length.
        if (bytes.size() == sizeof(HeadRecord) && bytes[offsetof(HeadRecord, openMark)] == '*')
            fail("DV01", -1, "the set was never closed: DV01 holds only its provisional head record");
        if (bytes.size() != sizeof(SummaryFile))
            fail("DV01", -1, "the summary file is " + std::to_string(bytes.size()) + " bytes long, not 192");
        // The size has just been found equal, so the copy fills the structure exactly.
        std::memcpy(&summary_, bytes.data(), sizeof summary_);

        const HeadRecord& h = summary_.head;
        // Each record is printed before it is checked, so the report shows the values that break a
        // rule.
        out_ << "DV01\n record 1: head \"" << shown(h.headText1, 3) << "\" \"" << shown(h.headText7, 7) << "\" \""
             << shown(h.headText14, 9) << "\", counter " << h.counter.get() << ", copy " << h.counterCopy.get() << "\n";
        // A DV01 of full length can still carry the mark of an open set.
        if (h.openMark != ' ') fail("DV01", 22, "position 22 is not a space: the set was not closed");
        if (h.counter.get() != h.counterCopy.get())
            fail("DV01", 25, "the copy of the file counter (" + std::to_string(h.counterCopy.get()) +
                                 ") differs from the counter (" + std::to_string(h.counter.get()) + ")");
        if (!allBytes(h.spaces3, sizeof h.spaces3, ' ')) fail("DV01", 3, "positions 3..5 are not spaces");
        if (!allBytes(h.spaces27, sizeof h.spaces27, ' ')) fail("DV01", 27, "positions 27..63 are not spaces");

        // A record of nothing but zeros means that no data file of that kind was begun; its fields
        // are then neither printed nor checked.
        plainBegun_ = !allBytes(&summary_.plain, sizeof summary_.plain, 0);
        sumBegun_ = !allBytes(&summary_.sum, sizeof summary_.sum, 0);
        out_ << " record 2:";
        if (!plainBegun_) {
            out_ << " no plain data file\n";
        } else {
            const PlainFileRecord& p = summary_.plain;
            printFileRecordStart(out_, p.start);
            out_ << " \"" << shown(p.fileText19, 4) << "\"\n";
            printFileRecordEnd(out_, p.end);
            checkFileRecordCommon("record 2", p.start, p.end, 64);
            if (!allBytes(p.spaces25, sizeof p.spaces25, ' ')) fail("DV01", 64 + 25, "record 2: positions 25..43 are not spaces");
        }
        out_ << " record 3:";
        if (!sumBegun_) {
            out_ << " no summed data file\n";
        } else {
            const SumFileRecord& s = summary_.sum;
            printFileRecordStart(out_, s.start);
            out_ << " \"" << shown(s.fileText16, 19) << "\"\n";
            printFileRecordEnd(out_, s.end);
            checkFileRecordCommon("record 3", s.start, s.end, 128);
            if (std::memcmp(s.zeros25, "0000", 4) != 0) fail("DV01", 128 + 25, "record 3: positions 25..28 are not \"0000\"");
        }
        // Both kinds take their numbers from the one counter in the head record, so two files
        // cannot share a number. Offset 129 is the sequence field of record 3: 128 + 1.
        if (plainBegun_ && sumBegun_ && summary_.plain.start.sequence.get() == summary_.sum.start.sequence.get())
            fail("DV01", 129, "records 2 and 3 carry the same sequence number");
        // The pointer tells which record is in hand, and so which flag and which offset belong to
        // it.
        for (const FileRecordStart* s : {&summary_.plain.start, &summary_.sum.start}) {
            bool begun = s == &summary_.plain.start ? plainBegun_ : sumBegun_;
            // With the counter at 3, a record with sequence number 4 is refused. From 1000 on the
            // comparison is not made.
            if (begun && h.counter.get() < 1000 && s->sequence.get() > h.counter.get())
                fail("DV01", s == &summary_.plain.start ? 65 : 129,
                     "sequence number " + std::to_string(s->sequence.get()) + " is above the file counter " +
                         std::to_string(h.counter.get()));
        }
    }

    // Collects the data files with their bytes and holds their numbers against the counter. Their
    // contents are left to checkDataFile.
    void readDataFiles() {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            int order = orderOfName(name);
            // Other files, DV01 among them, are passed over without a word, and so is a folder
            // that bears a data file's name.
            if (order < 0 || !entry.is_regular_file()) continue;
            DataFile f;
            f.name = name;
            f.order = order;
            f.bytes = readFile(entry.path());
            files_.push_back(std::move(f));
        }
        // A folder is listed in no promised order. Sorting makes the report, and which broken rule
        // comes first, the same on every run.
        std::sort(files_.begin(), files_.end(), [](const DataFile& a, const DataFile& b) { return a.order < b.order; });
        uint16_t counter = summary_.head.counter.get();
        // A counter of 3 allows orders 1 to 3; 1005 allows 1 to 1000, where 1000 stands for the
        // shared DE000.
        int highest = counter >= 1000 ? 1000 : counter;
        for (const DataFile& f : files_)
            if (f.order > highest)
                fail(f.name, -1, "its number is above the file counter " + std::to_string(counter) + " in DV01");
        // A gap is only noted here. It breaks a rule when record 2 or 3 names the missing file,
        // which checkAgainstRecord finds out.
        for (int n = 1; n <= highest; ++n) {
            bool present = std::any_of(files_.begin(), files_.end(), [n](const DataFile& f) { return f.order == n; });
            if (!present) {
                char name[6];
                dataFileName(static_cast<uint16_t>(n), name);
                out_ << "note: " << name << " is missing (a Begin command that could not create it)\n";
            }
        }
    }

    // Checks one file by itself and fills in its kind, blocks, endStart and end. The steps build
    // on each other: the size makes the head readable, the head tells the kind, and the kind tells
    // how the end is built.
    void checkDataFile(DataFile& f) {
        const std::string& b = f.bytes;
        // Empty is asked for separately, since 0 is a multiple of 256 too. After this the file has
        // at least one block, so the head can be read without further length checks.
        if (b.empty() || b.size() % kBlockSize != 0)
            fail(f.name, -1, "the file is " + std::to_string(b.size()) + " bytes long, not a whole number of 256-byte blocks");
        f.blocks = static_cast<uint32_t>(b.size() / kBlockSize);
        if (std::memcmp(b.data(), kDataFileMagic, 3) != 0) fail(f.name, 0, "the file does not start with the bytes 1D 18 31");
        if (std::memcmp(b.data() + 3, summary_.head.headText1, 3) != 0)
            fail(f.name, 3, "positions 3..5 differ from positions 0..2 of DV01 record 1");
        // Two views of the same bytes. A plain head is 65 bytes with its "y" at 64, a summed one
        // 80 bytes with its "y" at 79. The two cannot be confused: in a summed head position 64
        // lies among the spaces.
        const auto* plain = reinterpret_cast<const PlainFileHead*>(b.data());
        const auto* summed = reinterpret_cast<const SumFileHead*>(b.data());
        uint32_t headSize;
        if (plain->y == 'y' && allBytes(plain->spaces32, sizeof plain->spaces32, ' ')) {
            f.kind = Kind::Plain;
            headSize = sizeof(PlainFileHead);
        } else if (summed->y == 'y' && allBytes(summed->spaces47, sizeof summed->spaces47, ' ')) {
            f.kind = Kind::Summed;
            headSize = sizeof(SumFileHead);
        } else {
            fail(f.name, 32, "no data file head: neither spaces and \"y\" at 32..64 nor at 47..79");
        }

        // Zeros fill the last block behind the end, so the last other byte must be the "z". With
        // the records "one" and "two" after a plain head that is 65 + 6 = 71. An end inside the
        // head is refused as well.
        size_t last = b.find_last_not_of('\0');
        if (last == std::string::npos || last < headSize || b[last] != 'z')
            fail(f.name, last == std::string::npos ? 0 : static_cast<int64_t>(last),
                 "the last byte before the closing zeros is not the end \"z\"");
        f.end = static_cast<uint32_t>(last);
        // The end must lie in the last block. An end at 71 in a file of two blocks fails at offset
        // 256, where the surplus block starts.
        if (f.end / kBlockSize != f.blocks - 1)
            fail(f.name, (f.end / kBlockSize + 1) * kBlockSize, "a whole block of zeros follows the end of the file");

        std::string sum, trailer;
        if (f.kind == Kind::Plain) {
            f.endStart = f.end;
        } else {
            // The trailer is read backwards from the "z", because nothing but its own letter marks
            // where it starts. For "x1000000000009yz" at 256 the end is 271, digitsEnd 270, q 257
            // and endStart 256.
            uint32_t p = f.end;  // the "z"
            // The head itself ends in "y". The lower bound keeps a "z" right behind the head from
            // passing as the end of a trailer.
            if (p < headSize + 1 || b[p - 1] != 'y') fail(f.name, p - 1, "the sum trailer does not end with \"yz\"");
            uint32_t digitsEnd = p - 1;
            uint32_t q = digitsEnd;
            while (q > headSize && b[q - 1] >= '0' && b[q - 1] <= '9') --q;
            // The letter gives the sign: "x" for a sum of zero or more, "w" for a negative one. If
            // the walk reached the head, there was no letter at all.
            if (q == headSize || (b[q - 1] != 'x' && b[q - 1] != 'w'))
                fail(f.name, q ? q - 1 : 0, "the sum trailer does not start with \"x\" or \"w\"");
            if (digitsEnd - q < 12) fail(f.name, q, "the sum trailer has fewer than 12 digits");
            f.endStart = q - 1;
            // A trailer takes at least 15 bytes: the letter, 12 digits and "yz". It may therefore
            // start at offset 235 of a block at the latest; 236 is refused.
            if (f.endStart % kBlockSize > static_cast<uint32_t>(kRecordLimit - kTrailerRoom))
                fail(f.name, f.endStart, "the sum trailer starts less than 15 bytes before offset 250 of its block");
            trailer = b.substr(f.endStart, f.end + 1 - f.endStart);
            std::string digits = b.substr(q, digitsEnd - q);
            // Skips leading zeros but keeps one digit: "w000000000042yz" is shown as -42, and
            // twelve zeros, where the search finds nothing, as 0.
            size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
            sum = (b[f.endStart] == 'w' ? "-" : "") + digits.substr(first);
        }

        // Records: no byte at offset 255 of a block, none at 250..254 of the
        // first block (a record that long starts a block of its own).
        for (uint32_t block = 0; block < f.blocks; ++block) {
            // In the first block the check starts at offset 250, in the others at 255. A record of
            // up to 255 bytes may fill offsets 0 to 254 of a block it starts, but the first block
            // always starts with the head.
            uint32_t from = block * kBlockSize + (block == 0 ? kRecordLimit : kBlockSize - 1);
            // Zeros count as fill. The end itself, from endStart on, is not record data and is
            // left out.
            for (uint32_t i = from; i < (block + 1) * kBlockSize && i < f.endStart; ++i)
                if (b[i] != 0)
                    fail(f.name, i, block == 0 ? "record data in the last six bytes of a block"
                                               : "record data in the last byte of a block");
        }

        // Order 1000 is printed as sequence 0, as in the name DE000; the true number cannot be
        // told from the file name.
        out_ << f.name << ": " << kindName(f.kind) << ", sequence " << (f.order == 1000 ? 0 : f.order)
             << (f.order == 1000 ? " (1000 or later)" : "") << ", blocks " << f.blocks << ", last offset "
             << f.end % kBlockSize;
        if (f.kind == Kind::Summed) out_ << ", sum " << sum << " (trailer " << trailer << ")";
        out_ << "\n";
        // Reached only when the file has passed its own checks.
        if (options_.showRecords) printRecords(f, headSize);
    }

    // Record bytes block by block; the zero fill that ends a block is left out.
    void printRecords(const DataFile& f, uint32_t headSize) {
        for (uint32_t block = 0; block < f.blocks; ++block) {
            uint32_t from = block == 0 ? headSize : block * kBlockSize;
            // Stops before the "z" or the trailer, so neither is shown as record data.
            uint32_t to = std::min((block + 1) * kBlockSize, f.endStart);
            // Happens when the end opens a block of its own: with endStart 256, block 1 would run
            // from 256 to 256. Nothing after it can hold records.
            if (from >= to) break;
            std::string data = f.bytes.substr(from, to - from);
            size_t used = data.find_last_not_of('\0');
            // A block of zeros in the middle is skipped, but later blocks may still hold data.
            if (used == std::string::npos) continue;
            out_ << "  block " << block << " at " << from << ": " << shown(data.data(), used + 1) << "\n";
        }
    }

    // Compares by order, not by number, so that every sequence from 1000 on finds DE000. The
    // pointer leads into files_, which no longer changes once the files are read.
    const DataFile* fileFor(uint16_t sequence) const {
        int order = orderOfSequence(sequence);
        for (const DataFile& f : files_)
            if (f.order == order) return &f;
        return nullptr;
    }

    // Compares one summary record with the data file it names. The caller passes the file text as
    // tail because its place and length in the record differ between the kinds.
    void checkAgainstRecord(const char* which, int base, Kind kind, const FileRecordStart& start,
                            const FileRecordEnd& end, const uint8_t* tail, size_t tailSize) {
        char name[6];
        dataFileName(start.sequence.get(), name);
        const DataFile* f = fileFor(start.sequence.get());
        if (!f) fail("DV01", base + 1, std::string(which) + " names " + name + ", which is missing");
        if (f->kind != kind) fail(f->name, -1, std::string("DV01 ") + which + " names it, but it is a " + kindName(f->kind) + " data file");
        const uint8_t* head = reinterpret_cast<const uint8_t*>(f->bytes.data());
        // Both hold the same 22 bytes at different places: the file has six bytes before them (its
        // three fixed bytes and the start of the head text), the record three (its letter and the
        // two-byte number).
        if (std::memcmp(head + 6, reinterpret_cast<const uint8_t*>(&start) + 3, 22) != 0)
            fail(f->name, 6, std::string("positions 6..27 differ from positions 3..24 of DV01 ") + which);
        // The text runs on from 28: 4 bytes up to 31 in a plain head, 19 bytes up to 46 in a
        // summed one.
        if (std::memcmp(head + 28, tail, tailSize) != 0)
            fail(f->name, 28, std::string("the head's file text differs from DV01 ") + which);
        // The count in DV01 has 16 bits. Tested before the counts are compared, so that a file too
        // long to be counted is reported as that and not as a mere difference.
        if (f->blocks > 0xFFFF)
            fail(f->name, -1, "the file has " + std::to_string(f->blocks) + " blocks; DV01 " + which +
                                  " can count no more than 65535");
        if (end.blockCount.get() != f->blocks)
            fail("DV01", base + 48, std::string(which) + " gives " + std::to_string(end.blockCount.get()) + " blocks, " +
                                        f->name + " has " + std::to_string(f->blocks));
        // An end at 271 is offset 15 of block 1.
        if (end.lastOffset.get() != f->end % kBlockSize)
            fail("DV01", base + 50, std::string(which) + " gives the last offset " + std::to_string(end.lastOffset.get()) +
                                        ", " + f->name + " ends at " + std::to_string(f->end % kBlockSize));
        // A record describes the latest file of its kind, so a later one of the same kind means
        // that DV01 was not brought up to date.
        for (const DataFile& other : files_)
            if (other.kind == kind && other.order > f->order)
                fail(other.name, -1, std::string("a ") + kindName(kind) + " data file numbered after " + f->name +
                                         ", the last one DV01 " + which + " records");
    }

    void checkSummaryAgainstFiles() {
        if (plainBegun_)
            checkAgainstRecord("record 2", 64, Kind::Plain, summary_.plain.start, summary_.plain.end,
                               summary_.plain.fileText19, sizeof summary_.plain.fileText19);
        if (sumBegun_)
            checkAgainstRecord("record 3", 128, Kind::Summed, summary_.sum.start, summary_.sum.end,
                               summary_.sum.fileText16, sizeof summary_.sum.fileText16);
        // The other direction: each file found must be of a kind that has a record. Without this,
        // a set whose record is all zeros would pass with its files unexplained.
        for (const DataFile& f : files_)
            if ((f.kind == Kind::Plain && !plainBegun_) || (f.kind == Kind::Summed && !sumBegun_))
                fail(f.name, -1, std::string("a ") + kindName(f.kind) + " data file, but DV01 records none");
    }

    fs::path folder_;
    std::ostream& out_;
    CheckOptions options_;
    // Kept for the whole run: the head's text and counter serve the data file checks, records 2
    // and 3 the final comparison.
    SummaryFile summary_{};
    bool plainBegun_ = false;
    bool sumBegun_ = false;
    std::vector<DataFile> files_;
};

}  // namespace

// Turns both ways of failing into a false answer and a last line that begins with "broken: ".
// broken may be null, as the program passes it.
bool checkTransferSet(const std::string& folder, std::ostream& report, Finding* broken, const CheckOptions& options) {
    try {
        Checker(fs::path(folder), report, options).run();
        return true;
    } catch (const Broken& b) {
        if (broken) *broken = b.finding;
        report << "broken: " << describe(b.finding) << "\n";
        return false;
    } catch (const std::exception& e) {
        // Reached for instance when the folder cannot be listed. No single file is known here, so
        // the finding names the folder.
        Finding f{folder, -1, std::string("cannot be read: ") + e.what()};
        if (broken) *broken = f;
        report << "broken: " << describe(f) << "\n";
        return false;
    }
}

std::string describe(const Finding& finding) {
    std::string s = finding.file;
    // Offset 0 is a real place and is printed; only a negative one is left out.
    if (finding.offset >= 0) s += ", offset " + std::to_string(finding.offset);
    return s + ": " + finding.rule;
}

}  // namespace transfer_check
