// The transfer set checker. The rules it checks are those a receiving system
// relies on: every data file a whole number of 256-byte blocks with its end
// in the last one, records never reaching a block's last six bytes (a longer
// record always starting a block of its own), a well-formed sum trailer, and
// a summary file whose counter, counts and offsets match the files, every
// fixed character and digit field in its place, and a sum trailer that the
// records can give. Files are read block by block, their lengths first.
#include "tools/transfer_check/set_checker.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/transfer_check/record_sums.h"
#include "tools/transfer_check/set_folder.h"
#include "transfer/transfer_format.h"
#include "transfer/transfer_records.h"

namespace transfer_check {
namespace {

using namespace lathe::transfer;

// Carries a Finding from the rule that failed up to checkTransferSet. It does not derive from
// std::exception, so the two catch clauses there stay apart: this one hands on the finding as it
// is, the other builds one from what().
struct Broken {
    Finding finding;
};

// Ends the whole check at the first broken rule, as nothing inside Checker catches the throw. Code
// after a call may rely on the tested condition holding. An offset of -1 means the rule concerns
// the file as a whole, and describe then leaves the offset out.
[[noreturn]] void fail(const std::string& file, int64_t offset, const std::string& rule) {
    throw Broken{Finding{file, offset, rule}};
}

// Differs from fail in setting the finding's last field, which main turns into exit status 3
// instead of 1: nothing is said about the set being right or wrong.
[[noreturn]] void cannotCheck(const std::string& file, const std::string& why) {
    throw Broken{Finding{file, -1, why, true}};
}

// Blocks read from a data file at a time.
constexpr uint32_t kBlocksPerRead = 64;

// Bytes as text: printable characters as they are, the others as \xNN.
std::string shown(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::string out;
    char hex[8];
    for (size_t i = 0; i < count; ++i) {
        // The backslash is escaped too (as \x5C), so that a \xNN in the report can only stand for
        // a byte and not for four characters of the data.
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

// The class of a byte for reading a record's number: white space, each
// character a number is made of, and every other byte alike.
int numberClass(uint8_t c) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) return ' ';
    // Both exponent letters read the same in a number, so a table that merges E and e does not
    // make the sum unknown. Each digit is a class of its own, because two digits give different
    // values.
    if (c == 'E') return 'e';
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e') return c;
    return -1;
}

// For each byte a record holds in the file, a text byte the conversion table
// turns into it, chosen so that the number read is the one the writer read.
// A byte the table makes from text bytes a number reads differently (a digit
// and a letter, two digits) leaves the sum unknown: `ambiguous` marks it.
struct TextBytes {
    // Indexed by the byte found in the file; checkDataFile puts the result in place of that byte
    // before it hands a block to RecordSums.
    uint8_t source[256];
    bool ambiguous[256];
};

// Turns the table round: it is indexed by text byte and gives file bytes, while the checker has
// file bytes and needs text. Several text bytes may give one file byte, so the inverse keeps one
// of them and notes whether the choice matters to a number.
TextBytes textBytesOf(const std::vector<uint8_t>& table) {
    TextBytes t;
    int cls[256];
    for (int b = 0; b < 256; ++b) {
        t.source[b] = static_cast<uint8_t>(b);
        t.ambiguous[b] = false;
        // The mark must differ from -1, which numberClass gives for a byte that has no part in a
        // number.
        cls[b] = -2;  // no text byte gives it
    }
    // Without a table each byte stands for itself and none is ambiguous, so the records are read
    // as they stand.
    if (table.size() != 256) return t;
    for (int c = 0; c < 256; ++c) {
        const uint8_t b = table[static_cast<size_t>(c)];
        const int k = numberClass(static_cast<uint8_t>(c));
        // The first text byte found for a file byte is kept, with a plain space standing for all
        // white space. Later ones only have to be of the same class. If "A" and "B" both give one
        // byte, either serves, as both are class -1; if "1" and "l" both give it, the classes
        // differ and the byte is ambiguous.
        if (cls[b] == -2) {
            cls[b] = k;
            t.source[b] = static_cast<uint8_t>(k == ' ' ? ' ' : c);
        } else if (cls[b] != k) {
            t.ambiguous[b] = true;
        }
    }
    // A byte no text byte gives cannot be part of a number.
    for (int b = 0; b < 256; ++b)
        if (cls[b] == -2) t.source[b] = 'z';
    return t;
}

enum class Kind { Plain, Summed };
const char* kindName(Kind k) { return k == Kind::Plain ? "plain" : "summed"; }

// What the checks found out about one data file.
struct DataFile {
    std::string name;
    int order = 0;  // 1..999 for DE001..DE999, 1000 for DE000
    Kind kind = Kind::Plain;
    // Has room for the summed head, the longer of the two, and is filled to that length for a
    // plain file as well. It is kept after the file is closed because checkAgainstRecord compares
    // it with DV01.
    uint8_t head[sizeof(SumFileHead)] = {};
    uint64_t blocks = 0;
    uint64_t endStart = 0;  // the "z", or the trailer's first byte
    uint64_t end = 0;       // the file's last non-zero byte: the final "z"
};

// All sequence numbers from 1000 on share the one name DE000, so 1000 and 1500 both give 1000, as
// does 0. Files and records are matched by this order and not by the raw number.
int orderOfSequence(uint16_t sequence) { return sequence == 0 || sequence > 999 ? 1000 : sequence; }

// A character as the checker names it.
std::string character(uint8_t c) {
    if (c == ' ') return "a space";
    return "\"" + shown(&c, 1) + "\"";
}

// Checks what records 2 and 3 have in common. The base is the record's offset in DV01 (64 or 128),
// added to each position so that a finding names a file offset. digitCharacter serves only the
// message: it is the place in the file text from which the digit was taken.
void checkFileRecordCommon(const char* which, const FileRecordStart& start, const FileRecordEnd& end, int64_t base,
                           int digitCharacter) {
    const std::string file = "DV01";
    if (start.kind != 'V') fail(file, base, std::string(which) + " does not start with \"V\"");
    // The field holds a character less "0" in one unsigned byte, so anything but a digit gives
    // more than 9. A space gives 32 - 48 = -16, stored as 240; adding 48 again gives 288, which
    // the cast cuts back to 32, and so the message can name the original character.
    if (end.digit > 9)
        fail(file, base + 52,
             std::string(which) + ": position 52 holds " + std::to_string(end.digit) +
                 ", not the value of a digit (0 to 9): character " + std::to_string(digitCharacter) +
                 " of the file text was " + character(static_cast<uint8_t>(end.digit + '0')) +
                 (end.digit == static_cast<uint8_t>(' ' - '0') ? " (or the text was shorter)" : "") + ", not a digit");
    if (end.zero53 != 0) fail(file, base + 53, std::string(which) + ": position 53 is not 0");
    if (!allBytes(end.spaces54, sizeof end.spaces54, ' '))
        fail(file, base + 54, std::string(which) + ": positions 54..62 are not spaces");
    if (end.one != '1') fail(file, base + 63, std::string(which) + ": position 63 is not \"1\"");
    // A finished data file has at least one block, so a zero here cannot be a true count.
    if (end.blockCount.get() == 0)
        fail(file, base + 48, std::string(which) + ": block count 0, the data file was never finished");
    // An offset within a 256-byte block is 0 to 255, though the field could hold more.
    if (end.lastOffset.get() > 255) fail(file, base + 50, std::string(which) + ": last offset above 255");
}

void printFileRecordEnd(std::ostream& out, const FileRecordEnd& end) {
    // The digit is cast to int because the stream would print a one-byte value as a character.
    out << "  blocks " << end.blockCount.get() << ", last offset " << end.lastOffset.get() << ", digit "
        << static_cast<int>(end.digit) << "\n";
}

void printFileRecordStart(std::ostream& out, const FileRecordStart& start) {
    // Room for the five characters of a name such as DE001 and its closing zero.
    char name[6];
    dataFileName(start.sequence.get(), name);
    out << " sequence " << start.sequence.get() << " (" << name << "), text \"" << shown(start.fileText1, 4) << "\" \""
        << shown(start.headCopy, 7) << "\" \"" << shown(start.fileText5, 11) << "\"";
}

// Holds the state of one check. The steps in run build on one another: the summary is read first,
// then the files are listed against its counter, then each is examined, and only then can the two
// sides be compared. The first broken rule leaves by an exception, so a later step may take for
// granted all that the earlier ones checked.
class Checker {
public:
    Checker(const std::wstring& folder, std::ostream& out, const CheckOptions& options)
        : folder_(folder), out_(out), options_(options), text_(textBytesOf(options.table)) {}

    void run() {
        readSummary();
        readDataFiles();
        // The loop takes each file by reference because checkDataFile stores the kind, head, block
        // count and end that checkSummaryAgainstFiles needs afterwards.
        for (DataFile& f : files_) checkDataFile(f);
        checkSummaryAgainstFiles();
        out_ << "The set is sound: " << files_.size() << " data file(s).\n";
    }

private:
    // The folder as the report names it: its characters in the ANSI code page, '?' for the others.
    std::string shownPath() const {
        std::string path;
        // The length is passed explicitly, so n counts no closing zero and the string is sized
        // exactly. For an empty folder name or a failed conversion n is 0 and the result is empty.
        int n = WideCharToMultiByte(CP_ACP, 0, folder_.data(), static_cast<int>(folder_.size()), nullptr, 0, nullptr,
                                    nullptr);
        path.resize(static_cast<size_t>(std::max(n, 0)));
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, folder_.data(), static_cast<int>(folder_.size()), &path[0], n, nullptr,
                                nullptr);
        return path;
    }

    // Positions 7..13 of records 2 and 3 are positions 6..12 of record 1 through
    // the conversion table, which maps equal bytes to equal bytes.
    void checkHeadCopy(const char* which, const FileRecordStart& start, int base) {
        // Compares each pair of the seven positions. If record 1 holds the same byte at positions
        // 6 and 7, the copies at 7 and 8 must be equal too, whatever the table is. Unequal source
        // bytes with equal copies are let pass, since a table may map two bytes to one.
        const uint8_t* source = summary_.head.headText7;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < i; ++j)
                if (source[i] == source[j] && start.headCopy[i] != start.headCopy[j])
                    fail("DV01", base + 7 + i,
                         std::string(which) + ": position " + std::to_string(7 + i) + " holds " +
                             character(start.headCopy[i]) + " and position " + std::to_string(7 + j) + " " +
                             character(start.headCopy[j]) + ", copies through the conversion table of the same byte " +
                             character(source[i]) + " of record 1");
    }

    void readSummary() {
        std::string fault = folderFault(folder_);
        // A fault of the folder itself says nothing about the set, so it ends as unchecked; from
        // here on, a missing or unusable DV01 counts as a broken rule.
        if (!fault.empty()) cannotCheck(shownPath(), fault);
        SetFile dv01;
        fault = dv01.open(folder_, "DV01");
        // Asked before the general fault, so that an absent file gets its own wording.
        if (dv01.missing()) fail("DV01", -1, "the summary file is missing");
        if (!fault.empty()) fail("DV01", -1, "the summary file " + fault);
        uint64_t size = dv01.size();
        // A lone head record marked "*" is a set still open. It is recognised here to give that
        // reason; any other file of this size falls through to the length rule below.
        if (size == sizeof(HeadRecord)) {
            HeadRecord head;
            if (!dv01.read(0, &head, sizeof head)) cannotCheck("DV01", "the file cannot be read");
            if (head.openMark == '*')
                fail("DV01", -1, "the set was never closed: DV01 holds only its provisional head record");
        }
        // Three records of 64 bytes: the head at 0, the plain file's at 64 and the summed file's
        // at 128. The exact length is what allows the whole structure to be filled by one read.
        if (size != sizeof(SummaryFile))
            fail("DV01", -1, "the summary file is " + std::to_string(size) + " bytes long, not 192");
        if (!dv01.read(0, &summary_, sizeof summary_)) cannotCheck("DV01", "the file cannot be read");

        const HeadRecord& h = summary_.head;
        // The fields are printed before they are checked, so that when a rule fails the report
        // already shows the values it failed on. Records 2 and 3 are handled in the same order.
        out_ << "DV01\n record 1: head \"" << shown(h.headText1, 3) << "\" \"" << shown(h.headText7, 7) << "\" \""
             << shown(h.headText14, 9) << "\", counter " << h.counter.get() << ", copy " << h.counterCopy.get() << "\n";
        if (h.openMark != ' ') fail("DV01", 22, "position 22 is not a space: the set was not closed");
        if (h.counter.get() != h.counterCopy.get())
            fail("DV01", 25,
                 "the copy of the file counter (" + std::to_string(h.counterCopy.get()) +
                     ") differs from the counter (" + std::to_string(h.counter.get()) + ")");
        if (!allBytes(h.spaces3, sizeof h.spaces3, ' ')) fail("DV01", 3, "positions 3..5 are not spaces");
        if (!allBytes(h.spaces27, sizeof h.spaces27, ' ')) fail("DV01", 27, "positions 27..63 are not spaces");

        // A record of nothing but zeros means that the set has no file of that kind. A single
        // non-zero byte makes it count as begun, and then all its rules apply.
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
            // Record 2 starts at offset 64 of DV01, and its digit comes from character 18 of the
            // file text; for record 3 the values are 128 and 30.
            checkFileRecordCommon("record 2", p.start, p.end, 64, 18);
            checkHeadCopy("record 2", p.start, 64);
            if (!allBytes(p.spaces25, sizeof p.spaces25, ' '))
                fail("DV01", 64 + 25, "record 2: positions 25..43 are not spaces");
        }
        out_ << " record 3:";
        if (!sumBegun_) {
            out_ << " no summed data file\n";
        } else {
            const SumFileRecord& s = summary_.sum;
            printFileRecordStart(out_, s.start);
            out_ << " \"" << shown(s.fileText16, 19) << "\"\n";
            printFileRecordEnd(out_, s.end);
            checkFileRecordCommon("record 3", s.start, s.end, 128, 30);
            checkHeadCopy("record 3", s.start, 128);
            if (std::memcmp(s.zeros25, "0000", 4) != 0)
                fail("DV01", 128 + 25, "record 3: positions 25..28 are not \"0000\"");
        }
        // One data file has one kind, so the two records cannot name the same file. Offset 129 is
        // the sequence number of record 3, one byte after its "V" at 128.
        if (plainBegun_ && sumBegun_ && summary_.plain.start.sequence.get() == summary_.sum.start.sequence.get())
            fail("DV01", 129, "records 2 and 3 carry the same sequence number");
        // checkHeadCopy looks within one record; this compares the two. The same seven bytes
        // through the same table must come out alike, so any difference is an error even when the
        // table is unknown.
        if (plainBegun_ && sumBegun_)
            for (int i = 0; i < 7; ++i)
                if (summary_.plain.start.headCopy[i] != summary_.sum.start.headCopy[i])
                    fail("DV01", 128 + 7 + i,
                         "record 3: position " + std::to_string(7 + i) + " holds " +
                             character(summary_.sum.start.headCopy[i]) + ", record 2 " +
                             character(summary_.plain.start.headCopy[i]) +
                             ": both are positions 6..12 of record 1 through the same conversion table");
        for (const FileRecordStart* s : {&summary_.plain.start, &summary_.sum.start}) {
            // The two records are told apart by address. A record that was not begun is skipped,
            // and the comparison is made only while the counter is below 1000: with counter 3,
            // sequence 5 in record 2 fails at offset 65.
            bool begun = s == &summary_.plain.start ? plainBegun_ : sumBegun_;
            if (begun && h.counter.get() < 1000 && s->sequence.get() > h.counter.get())
                fail("DV01", s == &summary_.plain.start ? 65 : 129,
                     "sequence number " + std::to_string(s->sequence.get()) + " is above the file counter " +
                         std::to_string(h.counter.get()));
        }
    }

    void readDataFiles() {
        for (const ListedFile& listed : listDataFiles(folder_)) {
            DataFile f;
            f.name = listed.name;
            f.order = listed.order;
            files_.push_back(std::move(f));
        }
        // Sorted by number, so the report and the first broken rule follow the files' order, with
        // DE000 (order 1000) last.
        std::sort(files_.begin(), files_.end(), [](const DataFile& a, const DataFile& b) { return a.order < b.order; });
        uint16_t counter = summary_.head.counter.get();
        // Capped at 1000 because DE000 is the one name for every number from there on: counter 3
        // expects DE001 to DE003, counter 1500 expects DE001 to DE999 and DE000.
        int highest = counter >= 1000 ? 1000 : counter;
        for (const DataFile& f : files_)
            if (f.order > highest)
                fail(f.name, -1, "its number is above the file counter " + std::to_string(counter) + " in DV01");
        for (int n = 1; n <= highest; ++n) {
            bool present = std::any_of(files_.begin(), files_.end(), [n](const DataFile& f) { return f.order == n; });
            if (!present) {
                // Not listed: missing, or a name the folder cannot show (a loop of links).
                char name[6];
                dataFileName(static_cast<uint16_t>(n), name);
                // Opening the name directly tells a file that is absent from one the listing left
                // out. Absence alone gives only a note; it breaks a rule later if DV01 names that
                // file. A file that is there but not listed fails at once, as it would otherwise
                // go unchecked.
                SetFile probe;
                std::string fault = probe.open(folder_, name);
                if (!probe.missing())
                    fail(name, -1, "the data file " + (fault.empty() ? "is not listed by its folder" : fault));
                out_ << "note: " << name
                     << " is missing (as a Begin command that could not create it leaves it, or as deleting it does)\n";
            }
        }
    }

    // Whether DV01 describes this file: its block count must then fit 16 bits.
    bool describedInSummary(const DataFile& f) const {
        // The begun flags are needed here: an empty record has sequence 0, which orderOfSequence
        // turns into 1000, so without them DE000 would seem to be described by a record of zeros.
        return (plainBegun_ && orderOfSequence(summary_.plain.start.sequence.get()) == f.order) ||
               (sumBegun_ && orderOfSequence(summary_.sum.start.sequence.get()) == f.order);
    }

    void checkDataFile(DataFile& f) {
        SetFile file;
        std::string fault = file.open(folder_, f.name);
        if (!fault.empty()) fail(f.name, -1, "the data file " + fault);
        const uint64_t size = file.size();
        // Tested on its own because 0 is also a multiple of 256, and the offset of the last block,
        // computed from blocks - 1, would wrap round.
        if (size == 0) fail(f.name, -1, "the file is empty: a data file is at least one 256-byte block");
        if (size % kBlockSize != 0)
            fail(f.name, -1,
                 "the file is " + std::to_string(size) + " bytes long, not a whole number of 256-byte blocks");
        f.blocks = size / kBlockSize;
        // Only a file that DV01 describes is held to the 16-bit count, 65535 blocks or 16776960
        // bytes; an earlier file of the set may be larger.
        if (f.blocks > 0xFFFF && describedInSummary(f))
            fail(f.name, -1,
                 "the file has " + std::to_string(f.blocks) + " blocks; DV01 " +
                     (f.order == orderOfSequence(summary_.plain.start.sequence.get()) && plainBegun_ ? "record 2"
                                                                                                     : "record 3") +
                     " can count no more than 65535");
        // A failed read ends as unchecked and not as a broken rule, so the code below can use the
        // buffer without testing.
        auto readAt = [&](uint64_t offset, uint8_t* into, uint32_t count) {
            if (!file.read(offset, into, count))
                cannotCheck(f.name, "the file cannot be read at offset " + std::to_string(offset));
        };

        readAt(0, f.head, sizeof f.head);
        const uint8_t* h = f.head;
        if (std::memcmp(h, kDataFileMagic, 3) != 0) fail(f.name, 0, "the file does not start with the bytes 1D 18 31");
        if (std::memcmp(h + 3, summary_.head.headText1, 3) != 0)
            fail(f.name, 3, "positions 3..5 differ from positions 0..2 of DV01 record 1");
        // Both pointers view the same bytes; the tests below decide which layout holds, and only
        // that one gives headSize.
        const auto* plain = reinterpret_cast<const PlainFileHead*>(h);
        const auto* summed = reinterpret_cast<const SumFileHead*>(h);
        uint32_t headSize;
        // The two layouts exclude each other: a plain head has its "y" at 64, where a summed head
        // must have a space. The order of the tests therefore does not matter.
        if (plain->y == 'y' && allBytes(plain->spaces32, sizeof plain->spaces32, ' ')) {
            f.kind = Kind::Plain;
            headSize = sizeof(PlainFileHead);
        } else if (summed->y == 'y' && allBytes(summed->spaces47, sizeof summed->spaces47, ' ')) {
            f.kind = Kind::Summed;
            headSize = sizeof(SumFileHead);
        } else {
            fail(f.name, 32, "no data file head: neither spaces and \"y\" at 32..64 nor at 47..79");
        }

        // The end lies in the last block; a trailer begins at most two blocks
        // before it (one of a sum near the largest double has 312 bytes and
        // may begin at offset 235).
        const uint64_t tailStart = (f.blocks >= 3 ? f.blocks - 3 : 0) * kBlockSize;
        uint8_t tail[3 * kBlockSize];
        // At most three blocks, so it fits the buffer. A file of 5 blocks (1280 bytes) has
        // tailStart 512 and 768 bytes read; one of up to three blocks is read whole. The lambda
        // below may be asked only for offsets from tailStart on.
        const uint32_t tailSize = static_cast<uint32_t>(size - tailStart);
        readAt(tailStart, tail, tailSize);
        auto at = [&](uint64_t offset) { return tail[offset - tailStart]; };
        const uint64_t lastBlock = (f.blocks - 1) * kBlockSize;
        // The file's size stands for "nothing found", as no byte has that offset. The loop counts
        // i one above the byte it tests, so that it can reach offset 0 without the unsigned
        // counter wrapping.
        uint64_t last = size;
        for (uint64_t i = size; i > lastBlock; --i)
            if (at(i - 1) != 0) {
                last = i - 1;
                break;
            }
        if (last == size)
            fail(f.name, static_cast<int64_t>(lastBlock), "a whole block of zeros follows the end of the file");
        // The first test catches a file that stops within its head: the end mark must come after
        // the head, even when no record was written.
        if (last < headSize || at(last) != 'z')
            fail(f.name, static_cast<int64_t>(last), "the last byte before the closing zeros is not the end \"z\"");
        f.end = last;

        std::string sum, trailer;
        if (f.kind == Kind::Plain) {
            f.endStart = f.end;
        } else {
            // The backward search must neither run into the head nor leave the bytes held in tail.
            const uint64_t lowest = std::max<uint64_t>(headSize, tailStart);
            uint64_t p = f.end;  // the "z"
            if (p < lowest + 1 || at(p - 1) != 'y')
                fail(f.name, static_cast<int64_t>(p - 1), "the sum trailer does not end with \"yz\"");
            // Walks back from the end. With "x000000000009yz" ending at offset 300, the "y" is at
            // 299, q moves over twelve digits to 287, and the "x" at 286 becomes endStart.
            uint64_t digitsEnd = p - 1;
            uint64_t q = digitsEnd;
            while (q > lowest && at(q - 1) >= '0' && at(q - 1) <= '9') --q;
            // No digit before the "y": a sum that is not finite is written as a word, and is named
            // here before the sign test would reject it with a less useful message. The bound
            // keeps q - 3 from going below lowest.
            if (q == digitsEnd && digitsEnd >= lowest + 3) {
                char word[4] = {static_cast<char>(at(q - 3)), static_cast<char>(at(q - 2)),
                                static_cast<char>(at(q - 1)), 0};
                if (std::strcmp(word, "inf") == 0 || std::strcmp(word, "nan") == 0)
                    fail(f.name, static_cast<int64_t>(q - 3),
                         std::string("the sum trailer holds \"") + word +
                             "\" where its digits belong: the records' sum is not a finite number (a record's number "
                             "overflowed); the receiving system expects 12 or more digits");
            }
            // If the digits reach down to lowest there is no room left for a sign character, and
            // reading at q - 1 would leave the permitted range.
            if (q == lowest || (at(q - 1) != 'x' && at(q - 1) != 'w'))
                fail(f.name, static_cast<int64_t>(q ? q - 1 : 0), "the sum trailer does not start with \"x\" or \"w\"");
            if (digitsEnd - q < 12) fail(f.name, static_cast<int64_t>(q), "the sum trailer has fewer than 12 digits");
            // Zeros only pad a short number to 12 digits, so a longer one cannot begin with a
            // zero.
            if (digitsEnd - q > 12 && at(q) == '0')
                fail(f.name, static_cast<int64_t>(q),
                     "the sum trailer has " + std::to_string(digitsEnd - q) +
                         " digits with a leading zero: more than 12 digits only for a sum of 10^12 or more, without "
                         "leading zeros");
            f.endStart = q - 1;
            // The limit is offset 235: the shortest trailer has 15 bytes (sign, 12 digits, "yz")
            // and then ends at 249. Only a longer one may run on into the next block.
            if (f.endStart % kBlockSize > static_cast<uint32_t>(kRecordLimit - kTrailerRoom))
                fail(f.name, static_cast<int64_t>(f.endStart),
                     "the sum trailer starts less than 15 bytes before offset 250 of its block");
            for (uint64_t i = f.endStart; i <= f.end; ++i) trailer += static_cast<char>(at(i));
            // Drops the sign character and "yz". Of "000000000009" the first non-zero digit is at
            // 11, which leaves "9"; for all zeros the search finds nothing and the minimum keeps
            // the last "0".
            std::string digits = trailer.substr(1, trailer.size() - 3);
            size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
            sum = (trailer[0] == 'w' ? "-" : "") + digits.substr(first);
        }

        out_ << f.name << ": " << kindName(f.kind) << ", sequence " << (f.order == 1000 ? 0 : f.order)
             << (f.order == 1000 ? " (1000 or later)" : "") << ", blocks " << f.blocks << ", last offset "
             << f.end % kBlockSize;
        if (f.kind == Kind::Summed) out_ << ", sum " << sum << " (trailer " << trailer << ")";
        out_ << "\n";

        // The records, block by block: no byte at offset 255 of a block, none
        // at 250..254 of the first block (a record that long starts a block of
        // its own); a summed file's sums followed through every block.
        RecordSums sums;
        std::vector<uint8_t> chunk(kBlocksPerRead * kBlockSize);
        for (uint64_t first = 0; first < f.blocks; first += kBlocksPerRead) {
            uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(kBlocksPerRead, f.blocks - first));
            readAt(first * kBlockSize, chunk.data(), count * kBlockSize);
            for (uint32_t k = 0; k < count; ++k) {
                const uint64_t block = first + k;
                const uint64_t blockStart = block * kBlockSize;
                const uint8_t* b = chunk.data() + k * kBlockSize;
                // Record bytes stop where the end mark or trailer begins. When a long trailer
                // began in an earlier block, the limit lies before this block's start, so the loop
                // below does nothing and the block is skipped.
                const uint64_t limit = std::min<uint64_t>(blockStart + kBlockSize, f.endStart);
                for (uint64_t i = blockStart + (block == 0 ? kRecordLimit : kBlockSize - 1); i < limit; ++i)
                    if (b[i - blockStart] != 0)
                        fail(f.name, static_cast<int64_t>(i),
                             block == 0 ? "record data in the last six bytes of a block"
                                        : "record data in the last byte of a block");
                const uint64_t from = block == 0 ? headSize : blockStart;
                if (from >= limit) continue;
                const uint8_t* data = b + (from - blockStart);
                // Cut back over the zero fill in the next line, so that fill is neither shown nor
                // taken for part of a record.
                size_t used = static_cast<size_t>(limit - from);
                while (used && data[used - 1] == 0) --used;
                if (!used) continue;
                if (options_.showRecords)
                    out_ << "  block " << block << " at " << from << ": " << shown(data, used) << "\n";
                if (f.kind == Kind::Summed) {
                    // The writer added the numbers before the table was applied, so the bytes are
                    // turned back into text on a copy; the report line above shows them as they
                    // are in the file. An ambiguous byte stops the check wherever it stands in a
                    // record, because the cuts between records are unknown and it might belong to
                    // a number.
                    std::vector<uint8_t> texts(data, data + used);
                    for (size_t i = 0; i < used; ++i) {
                        if (text_.ambiguous[data[i]])
                            cannotCheck(f.name, "its sum cannot be checked: the conversion table makes the byte " +
                                                    shown(&data[i], 1) + " (at offset " + std::to_string(from + i) +
                                                    ") from characters a number reads differently");
                        texts[i] = text_.source[data[i]];
                    }
                    sums.addBlock(texts.data(), used);
                }
            }
        }
        std::string given;
        // The trailer's form was checked above, which allows relies on when it takes the sign and
        // digits from fixed places. A plain file has no trailer and is not asked.
        if (f.kind == Kind::Summed && !sums.allows(trailer, &given))
            fail(f.name, static_cast<int64_t>(f.endStart),
                 "the sum trailer gives " + sum + ", but " + given +
                     (options_.table.empty()
                          ? " (read as they stand; for a set written through a conversion table, give it with --table)"
                          : " (read through the conversion table given)"));
    }

    // Gives a null pointer when the set has no file for that number. The pointer is into files_,
    // which no longer changes once readDataFiles is done.
    const DataFile* fileFor(uint16_t sequence) const {
        int order = orderOfSequence(sequence);
        for (const DataFile& f : files_)
            if (f.order == order) return &f;
        return nullptr;
    }

    // Compares one record of DV01 with the data file it names, so checkDataFile must have run on
    // the files first. The last part of the file text is passed apart, as its length and place in
    // the record differ with the kind.
    void checkAgainstRecord(const char* which, int base, Kind kind, const FileRecordStart& start,
                            const FileRecordEnd& end, const uint8_t* tail, size_t tailSize) {
        char name[6];
        dataFileName(start.sequence.get(), name);
        const DataFile* f = fileFor(start.sequence.get());
        if (!f) fail("DV01", base + 1, std::string(which) + " names " + name + ", which is missing");
        if (f->kind != kind)
            fail(f->name, -1,
                 std::string("DV01 ") + which + " names it, but it is a " + kindName(f->kind) + " data file");
        const uint8_t* head = f->head;
        // The 22 bytes after the record's "V" and sequence number stand three places further on in
        // the data file, after its three magic bytes and three bytes of head text: record position
        // 3 is file position 6, and 24 is 27.
        if (std::memcmp(head + 6, reinterpret_cast<const uint8_t*>(&start) + 3, 22) != 0)
            fail(f->name, 6, std::string("positions 6..27 differ from positions 3..24 of DV01 ") + which);
        if (std::memcmp(head + 28, tail, tailSize) != 0)
            fail(f->name, 28, std::string("the head's file text differs from DV01 ") + which);
        if (f->blocks > 0xFFFF)
            fail(f->name, -1,
                 "the file has " + std::to_string(f->blocks) + " blocks; DV01 " + which +
                     " can count no more than 65535");
        if (end.blockCount.get() != f->blocks)
            fail("DV01", base + 48,
                 std::string(which) + " gives " + std::to_string(end.blockCount.get()) + " blocks, " + f->name +
                     " has " + std::to_string(f->blocks));
        // With the final "z" at offset 300 the file has 2 blocks and its last offset is 300 - 256
        // = 44.
        if (end.lastOffset.get() != f->end % kBlockSize)
            fail("DV01", base + 50,
                 std::string(which) + " gives the last offset " + std::to_string(end.lastOffset.get()) + ", " +
                     f->name + " ends at " + std::to_string(f->end % kBlockSize));
        // DV01 describes only the last file of each kind. If record 2 names DE003, a plain DE005
        // breaks the rule, while a plain DE001 or a summed DE005 does not.
        for (const DataFile& other : files_)
            if (other.kind == kind && other.order > f->order)
                fail(other.name, -1,
                     std::string("a ") + kindName(kind) + " data file numbered after " + f->name +
                         ", the last one DV01 " + which + " records");
    }

    void checkSummaryAgainstFiles() {
        if (plainBegun_)
            checkAgainstRecord("record 2", 64, Kind::Plain, summary_.plain.start, summary_.plain.end,
                               summary_.plain.fileText19, sizeof summary_.plain.fileText19);
        if (sumBegun_)
            checkAgainstRecord("record 3", 128, Kind::Summed, summary_.sum.start, summary_.sum.end,
                               summary_.sum.fileText16, sizeof summary_.sum.fileText16);
        // The reverse of the checks above: a file of a kind whose record is all zeros has nothing
        // in DV01 to account for it.
        for (const DataFile& f : files_)
            if ((f.kind == Kind::Plain && !plainBegun_) || (f.kind == Kind::Summed && !sumBegun_))
                fail(f.name, -1, std::string("a ") + kindName(f.kind) + " data file, but DV01 records none");
    }

    std::wstring folder_;
    // Held by reference, so the stream must outlive the checker; checkTransferSet keeps the
    // checker only for the length of one call.
    std::ostream& out_;
    CheckOptions options_;
    TextBytes text_;
    SummaryFile summary_{};
    // Both flags are set by readSummary. Until a flag is true, the matching record in summary_ is
    // only zeros and its fields mean nothing.
    bool plainBegun_ = false;
    bool sumBegun_ = false;
    std::vector<DataFile> files_;
};

}  // namespace

// Turns the exceptions of the check into a result. The report is written as the check goes on, so
// the "broken:" line comes last, after everything found up to then. The caller's finding may be
// null and is left untouched when the set is sound.
bool checkTransferSet(const std::wstring& folder, std::ostream& report, Finding* broken, const CheckOptions& options) {
    try {
        Checker(folder, report, options).run();
        return true;
    } catch (const Broken& b) {
        if (broken) *broken = b.finding;
        report << "broken: " << describe(b.finding) << "\n";
        return false;
    } catch (const std::exception& e) {
        // Running out of memory, for example, ends here. It counts as unchecked, and with no file
        // and no offset describe prints the reason alone.
        Finding f{"", -1, std::string("the check stopped: ") + e.what(), true};
        if (broken) *broken = f;
        report << "broken: " << describe(f) << "\n";
        return false;
    }
}

bool checkTransferSet(const std::string& folder, std::ostream& report, Finding* broken, const CheckOptions& options) {
    std::wstring wide(folder.size(), L'\0');
    // The conversion refuses a length of 0, so an empty name skips it. One wide character for each
    // byte is room enough, and the string is then cut to the count returned.
    int n = folder.empty() ? 0
                           : MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), &wide[0],
                                                 static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(n));
    return checkTransferSet(wide, report, broken, options);
}

// Gives "DE001, offset 300: rule", "DE001: rule" when the offset is negative, or just the rule
// when there is no file name either.
std::string describe(const Finding& finding) {
    std::string s = finding.file;
    if (finding.offset >= 0) s += ", offset " + std::to_string(finding.offset);
    return s.empty() ? finding.rule : s + ": " + finding.rule;
}

}  // namespace transfer_check
