// The transfer set format byte for byte: summary records, data file heads,
// the block rule, the sum trailer, finishing, names and the file counter.
#include "transfer/transfer_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "test_support/pascal_string.h"
#include "transfer/memory_sink.h"

namespace lathe::transfer {
namespace {

using Text = toolbox::testing::PaddedPascalString;

// The length is passed in because records hold zero bytes, at which a C string comparison would
// stop.
std::string bytesOf(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
std::string spaces(size_t n) { return std::string(n, ' '); }
std::string zeros(size_t n) { return std::string(n, '\0'); }

ConversionTable identity() {
    ConversionTable t;
    setIdentity(t);
    return t;
}

// Lower case for upper case letters and '_' for spaces: shows which bytes
// pass through the table and which the writer supplies itself.
ConversionTable lowering() {
    ConversionTable t = identity();
    for (int c = 'A'; c <= 'Z'; ++c) t.map[c] = static_cast<uint8_t>(c + 32);
    t.map[' '] = '_';
    return t;
}

// Character n of the text is the n-th symbol here (7 is 'G', 14 is 'N', 19 is 'S'), so a field
// copied from the wrong position shows at once. Its 44 characters reach past the 22 that the head
// record reads.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh";

TEST(TransferHeadRecord, TakesCharactersByPosition) {
    // Characters 4 to 6 are never copied, so positions 3..5 stay spaces even for a long text. A
    // text shorter than three characters overwrites only the start of "A00": "BC" gives "BC0",
    // because copyChars leaves positions past the text's end alone.
    const struct {
        const char* text;
        std::string first22;
    } cases[] = {
        {kAlphabet, "ABC   GHIJKLMNOPQRSTUV"},
        {"", "A00" + spaces(19)},
        {"B", "B00" + spaces(19)},
        {"BC", "BC0" + spaces(19)},
        {"ABCDEFGH", "ABC   GH" + spaces(14)},
        {"ABCDEFGHIJKLMNO", "ABC   GHIJKLMNO" + spaces(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HeadRecord r;
        buildHeadRecord(r, Text(c.text), identity());
        // The whole 64-byte record is compared: 22 text positions, the mark, 2 + 2 counter bytes
        // and 37 trailing spaces.
        EXPECT_EQ(bytesOf(&r, sizeof r), c.first22 + "*" + zeros(4) + spaces(37));
    }
}

TEST(TransferHeadRecord, ConvertsOnlyTheTextsCharacters) {
    HeadRecord r;
    buildHeadRecord(r, Text(""), lowering());
    EXPECT_EQ(bytesOf(&r, 22), "A00" + spaces(19)) << "\"A00\" and the filling spaces are not converted";
    // A space that belongs to the text does go through the table: characters 1 to 3, "A C", become
    // "a_c", "DEF" is dropped, and "G I" becomes "g_i". The four spaces after it are filling and
    // stay spaces.
    buildHeadRecord(r, Text("A CDEFG I"), lowering());
    EXPECT_EQ(bytesOf(&r, 13), "a_c   g_i    ");
}

TEST(TransferCounter, AdvancesAndKeepsItsCopy) {
    // The number is stored low byte first, so 256 is 00 01. Each expected string is the counter
    // followed by its copy, and 65535 + 1 wraps to 0 in both.
    const struct {
        uint16_t before;
        uint16_t after;
        const char* bytes;
    } cases[] = {
        {0, 1, "\x01\x00\x01\x00"},
        {254, 255, "\xFF\x00\xFF\x00"},
        {255, 256, "\x00\x01\x00\x01"},
        {65535, 0, "\x00\x00\x00\x00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        HeadRecord r;
        buildHeadRecord(r, Text(""), identity());
        r.counter.set(c.before);
        EXPECT_EQ(advanceCounter(r), c.after);
        // Four bytes from the counter's address take in the copy right behind it. The explicit
        // length keeps the zero bytes in the expected text.
        EXPECT_EQ(bytesOf(&r.counter, 4), std::string(c.bytes, 4));
    }
}

TEST(TransferFileNames, ThreeDigitsThenDE000) {
    // Sequence 0 prints as "DE000" by itself, while 1000 and above are turned into 0 first. The
    // name alone therefore does not tell these sequence numbers apart.
    const struct {
        uint16_t sequence;
        const char* name;
    } cases[] = {
        {1, "DE001"},    {2, "DE002"},    {42, "DE042"},    {999, "DE999"},
        {1000, "DE000"}, {1001, "DE000"}, {65535, "DE000"}, {0, "DE000"},
    };
    for (const auto& c : cases) {
        char name[6];
        dataFileName(c.sequence, name);
        EXPECT_STREQ(name, c.name) << "sequence " << c.sequence;
    }
}

class TransferFileRecords : public ::testing::Test {
protected:
    // The head is built through the table, so its characters are already lower case when the file
    // records copy them.
    void SetUp() override { buildHeadRecord(head, Text(kAlphabet), lowering()); }
    HeadRecord head;
};

TEST_F(TransferFileRecords, PlainRecordBytes) {
    PlainFileRecord r;
    // '7' is character 18 and is stored as the number 7, not as a character. "RSTU", characters 19
    // to 22, go to fileText19, while characters 16 and 17 ("PQ") and those after 22 are not used.
    // Sequence 0x0102 appears as 02 01.
    buildPlainFileRecord(r, Text("ABCDEFGHIJKLMNOPQ7RSTUVW"), head, 0x0102, lowering());
    // Record 1 holds "ghijklm" at 6..12 (once converted); the table maps
    // lower case to itself, so the second conversion keeps it.
    std::string expected =
        "V\x02\x01"
        "abcd"
        "ghijklm"
        "efghijklmno" +
        spaces(19) + "rstu" + zeros(4) + "\x07" + zeros(1) + spaces(9) + "1";
    EXPECT_EQ(bytesOf(&r, sizeof r), expected);
}

TEST_F(TransferFileRecords, SumRecordBytes) {
    SumFileRecord r;
    std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabc4defgh";  // character 30 is '4'
    // Characters 16 to 34 fill fileText16, so the final 'h', character 35, is left out. The '4'
    // appears twice: converted in its place in the text, and as the number 4 in the digit byte.
    buildSumFileRecord(r, Text(text), head, 3, lowering());
    std::string expected = "V\x03" + zeros(1) +
                           "abcd"
                           "ghijklm"
                           "efghijklmno"
                           "0000"
                           "pqrstuvwxyzabc4defg" +
                           zeros(4) + "\x04" + zeros(1) + spaces(9) + "1";
    EXPECT_EQ(bytesOf(&r, sizeof r), expected);
}

TEST_F(TransferFileRecords, HeadCopyIsConvertedTwice) {
    ConversionTable rot = identity();
    // A table that shifts every byte by one makes the number of conversions visible. lowering()
    // would hide it, since a letter it has converted once no longer changes.
    for (int c = 0; c < 256; ++c) rot.map[c] = static_cast<uint8_t>(c + 1);
    HeadRecord h;
    buildHeadRecord(h, Text("123456ABCDEFG"), rot);
    PlainFileRecord r;
    buildPlainFileRecord(r, Text(""), h, 1, rot);
    EXPECT_EQ(bytesOf(r.start.headCopy, 7), "CDEFGHI") << "A..G converted once into record 1, once more into record 2";
}

TEST_F(TransferFileRecords, ShortFileTextGivesSpaces) {
    PlainFileRecord plain;
    buildPlainFileRecord(plain, Text("AB"), head, 1, lowering());
    EXPECT_EQ(bytesOf(plain.start.fileText1, 4), "ab  ");
    EXPECT_EQ(bytesOf(plain.start.fileText5, 11), spaces(11));
    EXPECT_EQ(bytesOf(plain.fileText19, 4), spaces(4));
    // 32 - 48 is -16, stored in the unsigned byte as 240. The digit is taken from the unconverted
    // text, so the '_' that lowering() makes of a space plays no part.
    EXPECT_EQ(plain.end.digit, static_cast<uint8_t>(' ' - '0'));
    SumFileRecord sum;
    // With 18 characters the text ends inside fileText16: characters 16 to 18 arrive, the other 16
    // positions stay spaces, and character 30 for the digit is past the end.
    buildSumFileRecord(sum, Text("ABCDEFGHIJKLMNOPQR"), head, 1, lowering());
    EXPECT_EQ(bytesOf(sum.fileText16, 19), "pqr" + spaces(16));
    EXPECT_EQ(sum.end.digit, static_cast<uint8_t>(' ' - '0'));
}

// A plain data file with the given records, finished.
struct PlainFile {
    MemorySink sink;
    HeadRecord head;
    PlainFileRecord record;
    // The calls run in the order a data file needs: the head record first, then the file record
    // that copies from it, then the file head that copies from both, then the records. Finishing
    // comes last because it stores the block count and last offset in `record`, which hold 0 until
    // then.
    explicit PlainFile(std::initializer_list<std::string> records, const char* headText = "ABC",
                       const char* fileText = "DEFG") {
        ConversionTable t = identity();
        buildHeadRecord(head, Text(headText), t);
        // advanceCounter changes head inside the same argument list. The order of evaluation does
        // not matter, because the file record takes only headText7 from head and gets the sequence
        // number as a value.
        buildPlainFileRecord(record, Text(fileText), head, advanceCounter(head), t);
        writePlainFileHead(sink, head, record);
        for (const std::string& r : records) writeRecord(sink, Text(r), t);
        finishPlainFile(sink, record);
    }
};

TEST(TransferDataFile, EmptyPlainFileIsOneBlock) {
    PlainFile f({});
    std::string expected =
        "\x1D\x18\x31"
        "ABC"
        "DEFG" +
        spaces(7) + spaces(11) + spaces(4) + spaces(32) + "yz" + zeros(190);
    // The head is 65 bytes, so the end "z" lands at offset 65 and 256 - 66 = 190 zero bytes
    // complete the block. That offset is also the lastOffset expected below.
    EXPECT_EQ(f.sink.bytes, expected);
    EXPECT_EQ(f.record.end.blockCount.get(), 1);
    EXPECT_EQ(f.record.end.lastOffset.get(), 65);
}

TEST(TransferDataFile, PlainHeadCarriesRecordBytes) {
    MemorySink sink;
    ConversionTable t = lowering();
    HeadRecord head;
    buildHeadRecord(head, Text(kAlphabet), t);
    PlainFileRecord record;
    buildPlainFileRecord(record, Text("ABCDEFGHIJKLMNOPQ7RSTUVW"), head, 5, t);
    // The head skips the record's first three bytes, its kind and sequence number, so the 5
    // appears nowhere in the file. The rest is copied from the records without another conversion.
    writePlainFileHead(sink, head, record);
    EXPECT_EQ(sink.bytes,
              "\x1D\x18\x31"
              "abc"
              "abcd"
              "ghijklm"
              "efghijklmno"
              "rstu" +
                  spaces(32) + "y");
}

TEST(TransferDataFile, SumHeadCarriesRecordBytes) {
    MemorySink sink;
    ConversionTable t = lowering();
    HeadRecord head;
    buildHeadRecord(head, Text(kAlphabet), t);
    SumFileRecord record;
    buildSumFileRecord(record, Text("ABCDEFGHIJKLMNOPQRSTUVWXYZabc4defgh"), head, 5, t);
    // The "0000" that the summary record holds between fileText5 and fileText16 is not carried
    // into the file head, where the two texts follow each other directly.
    writeSumFileHead(sink, head, record);
    EXPECT_EQ(sink.bytes,
              "\x1D\x18\x31"
              "abc"
              "abcd"
              "ghijklm"
              "efghijklmno"
              "pqrstuvwxyzabc4defg" +
                  spaces(32) + "y");
}

TEST(TransferDataFile, RecordsFillBlocksUpToOffset250) {
    // 65 + 185 is exactly 250, so the first record still fits. "b" then finds no room, six zero
    // bytes close the block, and "b" and the end "z" take offsets 0 and 1 of block 2.
    PlainFile f({std::string(185, 'a'), "b"});
    ASSERT_EQ(f.sink.bytes.size(), 512u);
    EXPECT_EQ(f.sink.bytes.substr(65, 185), std::string(185, 'a'));
    EXPECT_EQ(f.sink.bytes.substr(250, 6), zeros(6));
    EXPECT_EQ(f.sink.bytes.substr(256, 2), "bz");
    EXPECT_EQ(f.record.end.blockCount.get(), 2);
    EXPECT_EQ(f.record.end.lastOffset.get(), 1);
}

TEST(TransferBlockRule, ZeroFillBeforeRecords) {
    // A record is moved when its length exceeds 250 - r. At r = 100, 150 bytes fit but 151 bring
    // 156 zeros. Lengths above 250 never fit, so even at r = 0 a whole zero block precedes them.
    // Past 250 the room is negative and even an empty record is moved: r = 251 gives 5 zeros. This
    // needs signed arithmetic; unsigned, the room would wrap to a huge number.
    const struct {
        uint32_t r;
        int length;
        uint32_t fill;
    } cases[] = {
        {65, 185, 0},    {250, 1, 6}, {0, 250, 0}, {0, 251, 256}, {5, 251, 251}, {100, 150, 0},
        {100, 151, 156}, {250, 0, 0}, {251, 0, 5}, {255, 0, 1},   {0, 0, 0},     {0, 255, 256},
    };
    // Through the identity table and with the characters as they are.
    for (bool throughTable : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("r " + std::to_string(c.r) + ", length " + std::to_string(c.length) +
                         (throughTable ? ", through the table" : ", as they are"));
            MemorySink sink;
            // A full block comes before the r bytes, so the rule must work from the offset within
            // the block, not from the file's length. `position` is a separate field and has to be
            // moved to the end by hand after `bytes` is filled directly.
            sink.bytes.assign(256 + c.r, 'h');
            sink.position = sink.bytes.size();
            Text text(std::string(c.length, 'R'));
            if (throughTable) writeRecord(sink, text, identity());
            else writeRecord(sink, text);
            std::string written = sink.bytes.substr(256 + c.r);
            EXPECT_EQ(written, zeros(c.fill) + std::string(c.length, 'R'));
        }
    }
}

TEST(TransferBlockRule, RecordsAreConverted) {
    MemorySink sink;
    writeRecord(sink, Text("AB C"), lowering());
    EXPECT_EQ(sink.bytes, "ab_c");
}

TEST(TransferRecordNumber, ReadsTheLongestDecimalPrefix) {
    const double inf = HUGE_VAL;
    // An 'e' without digits after it is not part of the number, so "1e+" reads as 1. Out of range
    // values are settled by size: "1e999" has magnitude 1 + 999 > 0 and becomes infinity, "1e-999"
    // has 1 - 999 and becomes 0. The sign is applied afterwards, which gives minus infinity for
    // "-1e999".
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.25abc", 12.25},
        {"-3", -3},
        {"abc", 0},
        {"", 0},
        {"  +4.5e1x", 45},
        {"\t\r\n7", 7},
        {"1e", 1},
        {"1e+", 1},
        {"2E-1", 0.2},
        {".5", 0.5},
        {"5.", 5},
        {"-.e5", 0},
        {"+", 0},
        {"1.2.3", 1.2},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"1,5", 1},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0},
        {"0.000e99999", 0},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison is exact: the reading must give the same nearest double as the compiler
        // does for the literal.
        EXPECT_EQ(readRecordNumber(Text(c.text)), c.value);
    }
    // Only the record's own characters count, not what follows in its buffer.
    Text cut("12345");
    cut.bytes[0] = 2;
    EXPECT_EQ(readRecordNumber(cut), 12);
}

TEST(TransferSumTrailer, FormatsTheRoundedSum) {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The letter is chosen before
    // rounding, so -0.4 is 'w' with all zeros. Twelve digits are a minimum: 1e12 takes thirteen,
    // and 2^100 is written out exactly. Infinity is padded with spaces, not zeros.
    const struct {
        double sum;
        const char* text;
    } cases[] = {
        {9.25, "x000000000009yz"},
        {-2.4, "w000000000002yz"},
        {0, "x000000000000yz"},
        {-0.4, "w000000000000yz"},
        {2.5, "x000000000002yz"},
        {3.5, "x000000000004yz"},
        {999999999999.4, "x999999999999yz"},
        {1e12, "x1000000000000yz"},
        {-1267650600228229401496703205376.0, "w1267650600228229401496703205376yz"},
        {HUGE_VAL, "x         infyz"},
        {-HUGE_VAL, "w         infyz"},
    };
    for (const auto& c : cases) {
        char text[320];
        int n = formatSumTrailer(c.sum, text);
        EXPECT_EQ(std::string(text, n), c.text) << "sum " << c.sum;
    }
    char big[320];
    // The largest finite double has 309 digits; with the letter and "yz" that is 312 characters
    // plus the terminator, within the 320 of the buffer.
    int n = formatSumTrailer(1.7976931348623157e308, big);
    EXPECT_EQ(n, 1 + 309 + 2);
    EXPECT_EQ(std::string(big, 20), "x1797693134862315708");
}

TEST(TransferSumTrailer, StartsANewBlockWhenTooLittleRoomIsLeft) {
    // A trailer of twelve digits takes 15 bytes. At r = 235 it ends exactly at offset 249; at 236
    // only 14 bytes remain, so 20 zeros lead to the next block.
    const struct {
        uint32_t r;
        uint32_t fill;
    } cases[] = {{80, 0}, {235, 0}, {236, 20}, {250, 6}, {255, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        MemorySink sink;
        sink.bytes.assign(256 + c.r, 'h');
        sink.position = sink.bytes.size();
        writeSumTrailer(sink, 1);
        EXPECT_EQ(sink.bytes.substr(256 + c.r), zeros(c.fill) + "x000000000001yz");
    }
}

TEST(TransferDataFile, SummedFileBytes) {
    MemorySink sink;
    ConversionTable t = identity();
    HeadRecord head;
    buildHeadRecord(head, Text("ABC"), t);
    SumFileRecord record;
    buildSumFileRecord(record, Text("DEFG"), head, advanceCounter(head), t);
    writeSumFileHead(sink, head, record);
    double sum = 0;
    // Records follow each other without separators. "abc" is written like the others but adds 0,
    // so the sum is 12.25 - 3 = 9.25 and the trailer shows 9. Adding up is the caller's task;
    // finishSumFile only receives the total.
    for (const char* r : {"12.25", "-3", "abc"}) {
        writeRecord(sink, Text(r), t);
        sum += readRecordNumber(Text(r));
    }
    finishSumFile(sink, record, sum);
    std::string expected =
        "\x1D\x18\x31"
        "ABC"
        "DEFG" +
        spaces(18) + spaces(19) + spaces(32) + "y" +
        "12.25-3abc"
        "x000000000009yz" +
        zeros(256 - 105);
    // 80 bytes of head, 10 of records and 15 of trailer make 105, so the last byte is at offset
    // 104.
    EXPECT_EQ(sink.bytes, expected);
    EXPECT_EQ(record.end.blockCount.get(), 1);
    EXPECT_EQ(record.end.lastOffset.get(), 104);
}

TEST(TransferDataFile, FinishingCompletesTheBlock) {
    // The end lands on every offset that matters: the block's last byte, and
    // the first byte of a new block after an empty record's zero fill.
    PlainFile atEnd({std::string(185, 'a'), std::string(255, 'b')});
    // The second record starts at 256 and its 255 bytes end at 510, so "z" takes 511 and no zero
    // bytes follow. Completing a full block must not add another one.
    EXPECT_EQ(atEnd.sink.bytes.size(), 512u);
    EXPECT_EQ(atEnd.sink.bytes[511], 'z');
    EXPECT_EQ(atEnd.record.end.lastOffset.get(), 255);

    // An empty record at r = 255 fills the block; a second one, at the
    // block's start, writes nothing.
    PlainFile f({std::string(185, 'a'), std::string(255, 'b'), "", ""});
    EXPECT_EQ(f.sink.bytes.size(), 768u);
    EXPECT_EQ(f.sink.bytes[511], 0);
    EXPECT_EQ(f.sink.bytes[512], 'z');
    // "z" at position 512 gives 512 / 256 + 1 = 3 blocks and offset 0, followed by 255 zeros up to
    // 768.
    EXPECT_EQ(f.record.end.blockCount.get(), 3);
    EXPECT_EQ(f.record.end.lastOffset.get(), 0);
}

TEST(TransferSummaryFile, RewindsAndWritesThreeRecords) {
    MemorySink sink;
    // The sink starts with old bytes and its position behind them, so without the rewind the
    // records would not begin at the start.
    sink.bytes = std::string(64, 'p');
    sink.position = 64;
    SummaryFile summary;
    // Records 2 and 3 are not built here; clearing them gives the 128 zero bytes expected at the
    // end.
    std::memset(&summary, 0, sizeof summary);
    buildHeadRecord(summary.head, Text("ABC"), identity());
    // With a space in place of '*', the spaces from position 3 run through position 22, which
    // makes 20.
    summary.head.openMark = ' ';
    writeSummaryFile(sink, summary);
    EXPECT_EQ(sink.bytes, "ABC" + spaces(20) + zeros(4) + spaces(37) + zeros(128));
}

TEST(TransferConversionTable, OnlyA256ByteResourceCounts) {
    uint8_t bytes[300];
    // The reversed table differs from the identity at the entries checked: 1 holds 254 and 200
    // holds 55. The buffer has 300 bytes so that a size of 257 still lies within it.
    for (int i = 0; i < 300; ++i) bytes[i] = static_cast<uint8_t>(255 - i % 256);
    for (int32_t size : {256, 255, 257, 0}) {
        SCOPED_TRACE(size);
        ConversionTable t;
        setFromResource(t, bytes, size);
        EXPECT_EQ(t.map[1], size == 256 ? 254 : 1);
        EXPECT_EQ(t.map[200], size == 256 ? 55 : 200);
    }
    ConversionTable t;
    // A null resource leaves the identity table even when the size is right.
    setFromResource(t, nullptr, 256);
    EXPECT_EQ(t.map[7], 7);
}

// Records are copied as they are only under a table that changes no byte:
// one entry off anywhere, the first and last included, counts.
TEST(TransferConversionTable, IdentityIsEveryEntry) {
    EXPECT_TRUE(isIdentity(identity()));
    for (int changed : {0, 1, 127, 255}) {
        ConversionTable t = identity();
        // Flipping the lowest bit always gives a different value that still fits a byte, for 255
        // as well (254).
        t.map[changed] = static_cast<uint8_t>(changed ^ 1);
        EXPECT_FALSE(isIdentity(t)) << "entry " << changed;
    }
    EXPECT_FALSE(isIdentity(lowering()));
}

}  // namespace
}  // namespace lathe::transfer
