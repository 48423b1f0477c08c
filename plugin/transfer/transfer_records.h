// The fixed-layout records of a transfer set: the three 64-byte summary
// records of "DV01" and the heads of the two kinds of data file. Byte arrays
// only, so the layouts need no packing; both the writer and the checker read
// the files through these structs. Binary numbers are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

namespace lathe::transfer {

constexpr int kRecordSize = 64;
constexpr int kBlockSize = 256;

// A 16-bit little-endian number in a record.
struct Le16 {
    uint8_t bytes[2];
    uint16_t get() const { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
    void set(uint16_t v) {
        bytes[0] = static_cast<uint8_t>(v);
        bytes[1] = static_cast<uint8_t>(v >> 8);
    }
};

// Summary record 1, built when the set is opened; it carries the file counter.
struct HeadRecord {
    uint8_t headText1[3];  // characters 1..3 of the head text
    uint8_t spaces3[3];
    uint8_t headText7[7];   // characters 7..13
    uint8_t headText14[9];  // characters 14..22
    uint8_t openMark;       // '*' while the set is open, ' ' once closed
    Le16 counter;           // data files begun in the set
    Le16 counterCopy;       // kept equal to counter
    uint8_t spaces27[37];
};
static_assert(sizeof(HeadRecord) == kRecordSize);
static_assert(offsetof(HeadRecord, spaces3) == 3);
static_assert(offsetof(HeadRecord, headText7) == 6);
static_assert(offsetof(HeadRecord, headText14) == 13);
static_assert(offsetof(HeadRecord, openMark) == 22);
static_assert(offsetof(HeadRecord, counter) == 23);
static_assert(offsetof(HeadRecord, counterCopy) == 25);
static_assert(offsetof(HeadRecord, spaces27) == 27);

// Positions 0..24, shared by summary records 2 and 3.
struct FileRecordStart {
    uint8_t kind;           // 'V'
    Le16 sequence;          // the data file's sequence number
    uint8_t fileText1[4];   // characters 1..4 of the file text
    uint8_t headCopy[7];    // positions 6..12 of the head record, converted again
    uint8_t fileText5[11];  // characters 5..15
};
static_assert(sizeof(FileRecordStart) == 25);
static_assert(offsetof(FileRecordStart, sequence) == 1);
static_assert(offsetof(FileRecordStart, fileText1) == 3);
static_assert(offsetof(FileRecordStart, headCopy) == 7);
static_assert(offsetof(FileRecordStart, fileText5) == 14);

// Positions 48..63, shared by summary records 2 and 3.
struct FileRecordEnd {
    Le16 blockCount;  // 256-byte blocks of the finished file; 0 until finished
    Le16 lastOffset;  // offset of the last trailer byte in the last block
    uint8_t digit;    // a file text character minus '0', not converted
    uint8_t zero53;
    uint8_t spaces54[9];
    uint8_t one;  // '1'
};
static_assert(sizeof(FileRecordEnd) == 16);
static_assert(offsetof(FileRecordEnd, lastOffset) == 2);
static_assert(offsetof(FileRecordEnd, digit) == 4);
static_assert(offsetof(FileRecordEnd, zero53) == 5);
static_assert(offsetof(FileRecordEnd, spaces54) == 6);
static_assert(offsetof(FileRecordEnd, one) == 15);

// Summary record 2: the last plain data file begun.
struct PlainFileRecord {
    FileRecordStart start;
    uint8_t spaces25[19];
    uint8_t fileText19[4];  // characters 19..22 of the file text
    FileRecordEnd end;      // digit: character 18
};
static_assert(sizeof(PlainFileRecord) == kRecordSize);
static_assert(offsetof(PlainFileRecord, spaces25) == 25);
static_assert(offsetof(PlainFileRecord, fileText19) == 44);
static_assert(offsetof(PlainFileRecord, end) == 48);

// Summary record 3: the last summed data file begun.
struct SumFileRecord {
    FileRecordStart start;
    uint8_t zeros25[4];      // "0000"
    uint8_t fileText16[19];  // characters 16..34 of the file text
    FileRecordEnd end;       // digit: character 30
};
static_assert(sizeof(SumFileRecord) == kRecordSize);
static_assert(offsetof(SumFileRecord, zeros25) == 25);
static_assert(offsetof(SumFileRecord, fileText16) == 29);
static_assert(offsetof(SumFileRecord, end) == 48);

// The contents of "DV01" once the set is closed.
struct SummaryFile {
    HeadRecord head;
    PlainFileRecord plain;  // 64 zero bytes when no plain file was begun
    SumFileRecord sum;      // 64 zero bytes when no summed file was begun
};
static_assert(sizeof(SummaryFile) == 192);
static_assert(offsetof(SummaryFile, plain) == 64);
static_assert(offsetof(SummaryFile, sum) == 128);

// The first three bytes of every data file.
constexpr uint8_t kDataFileMagic[3] = {0x1D, 0x18, 0x31};

// The head of a plain data file, up to and including its "y".
struct PlainFileHead {
    uint8_t magic[3];
    uint8_t headText1[3];     // positions 0..2 of the head record
    uint8_t recordStart[22];  // positions 3..24 of summary record 2
    uint8_t fileText19[4];    // positions 44..47 of summary record 2
    uint8_t spaces32[32];
    uint8_t y;
};
static_assert(sizeof(PlainFileHead) == 65);
static_assert(offsetof(PlainFileHead, headText1) == 3);
static_assert(offsetof(PlainFileHead, recordStart) == 6);
static_assert(offsetof(PlainFileHead, fileText19) == 28);
static_assert(offsetof(PlainFileHead, spaces32) == 32);
static_assert(offsetof(PlainFileHead, y) == 64);

// The head of a summed data file, up to and including its "y".
struct SumFileHead {
    uint8_t magic[3];
    uint8_t headText1[3];     // positions 0..2 of the head record
    uint8_t recordStart[22];  // positions 3..24 of summary record 3
    uint8_t fileText16[19];   // positions 29..47 of summary record 3
    uint8_t spaces47[32];
    uint8_t y;
};
static_assert(sizeof(SumFileHead) == 80);
static_assert(offsetof(SumFileHead, headText1) == 3);
static_assert(offsetof(SumFileHead, recordStart) == 6);
static_assert(offsetof(SumFileHead, fileText16) == 28);
static_assert(offsetof(SumFileHead, spaces47) == 47);
static_assert(offsetof(SumFileHead, y) == 79);

// Records never reach the last six bytes of a block unless they are longer
// than this; the sum trailer needs this much room before that limit.
constexpr int kRecordLimit = 250;
constexpr int kTrailerRoom = 15;

}  // namespace lathe::transfer
