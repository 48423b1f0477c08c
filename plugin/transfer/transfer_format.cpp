// The transfer set format: the bytes of every record, head, trailer and name,
// and the rules by which records and trailers are placed in 256-byte blocks.
#include "transfer/transfer_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lathe::transfer {
namespace {

const uint8_t kZeros[kBlockSize] = {};

// Characters first..first+count-1 of a Pascal string, converted, into dest;
// positions past the text's end leave dest as it stands.
void copyChars(uint8_t* dest, const uint8_t* text, int first, int count, const ConversionTable& table) {
    int length = text[0];
    for (int i = 0; i < count && first + i <= length; ++i) dest[i] = table.map[text[first + i]];
}

// Character n of a Pascal string minus '0', not converted; a space past the end.
uint8_t digitAt(const uint8_t* text, int n) {
    uint8_t c = n <= text[0] ? text[n] : ' ';
    return static_cast<uint8_t>(c - '0');
}

void fillSpaces(void* dest, size_t count) { std::memset(dest, ' ', count); }

void buildFileRecordStart(FileRecordStart& start, const uint8_t* fileText, const HeadRecord& head, uint16_t sequence,
                          const ConversionTable& table) {
    start.kind = 'V';
    start.sequence.set(sequence);
    copyChars(start.fileText1, fileText, 1, 4, table);
    for (int i = 0; i < 7; ++i) start.headCopy[i] = table.map[head.headText7[i]];
    copyChars(start.fileText5, fileText, 5, 11, table);
}

void buildFileRecordEnd(FileRecordEnd& end, const uint8_t* fileText, int digitPosition) {
    end.blockCount.set(0);
    end.lastOffset.set(0);
    end.digit = digitAt(fileText, digitPosition);
    end.zero53 = 0;
    end.one = '1';
}

void writeZeros(ByteSink& sink, uint32_t count) { sink.write(kZeros, count); }

// Writing position within the current block.
uint32_t blockOffset(const ByteSink& sink) { return sink.length() % kBlockSize; }

// The end has just been written: record where it ends, then complete its block.
void completeBlock(ByteSink& sink, FileRecordEnd& end) {
    uint32_t last = sink.length() - 1;
    end.blockCount.set(static_cast<uint16_t>(last / kBlockSize + 1));
    end.lastOffset.set(static_cast<uint16_t>(last % kBlockSize));
    writeZeros(sink, kBlockSize - 1 - last % kBlockSize);
}

// Rounds a finite, non-negative value to a whole number, halves to even, as
// the C library's "%.0f" does in the default rounding mode; independent of
// the rounding mode the host may have set.
double roundHalfEven(double v) {
    double whole = std::floor(v);
    double rest = v - whole;  // exact: below 2^52 the fraction is representable
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole;
}

// The decimal digits of a whole, finite, non-negative double, exactly; answers
// their count. digits needs room for 310 characters and the terminator.
int wholeDigits(double whole, char* digits) {
    // Base 10^9 limbs, least significant first; 2^1024 needs 35 of them.
    uint32_t limbs[40] = {};
    int used = 1;
    int exponent = 0;
    double mantissa = std::frexp(whole, &exponent);  // whole = mantissa * 2^exponent, 0.5 <= mantissa < 1
    uint64_t bits = 0;
    int shift = 0;
    if (whole != 0.0) {
        bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
        shift = exponent - 53;
        while (shift < 0) {  // the value is whole, so the low bits shifted out are zeros
            bits >>= 1;
            ++shift;
        }
    }
    limbs[0] = static_cast<uint32_t>(bits % 1000000000u);
    bits /= 1000000000u;
    while (bits) {
        limbs[used++] = static_cast<uint32_t>(bits % 1000000000u);
        bits /= 1000000000u;
    }
    for (; shift > 0; --shift) {
        uint32_t carry = 0;
        for (int i = 0; i < used; ++i) {
            uint64_t v = static_cast<uint64_t>(limbs[i]) * 2 + carry;
            limbs[i] = static_cast<uint32_t>(v % 1000000000u);
            carry = static_cast<uint32_t>(v / 1000000000u);
        }
        if (carry) limbs[used++] = carry;
    }
    int n = std::snprintf(digits, 16, "%u", static_cast<unsigned>(limbs[used - 1]));
    for (int i = used - 2; i >= 0; --i) n += std::snprintf(digits + n, 16, "%09u", static_cast<unsigned>(limbs[i]));
    return n;
}

bool isCSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void buildHeadRecord(HeadRecord& record, const uint8_t* headText, const ConversionTable& table) {
    fillSpaces(&record, sizeof record);
    std::memcpy(record.headText1, "A00", 3);
    copyChars(record.headText1, headText, 1, 3, table);
    copyChars(record.headText7, headText, 7, 7, table);
    copyChars(record.headText14, headText, 14, 9, table);
    record.openMark = '*';
    record.counter.set(0);
    record.counterCopy.set(0);
}

uint16_t advanceCounter(HeadRecord& record) {
    uint16_t next = static_cast<uint16_t>(record.counter.get() + 1);
    record.counter.set(next);
    record.counterCopy = record.counter;
    return next;
}

void buildPlainFileRecord(PlainFileRecord& record, const uint8_t* fileText, const HeadRecord& head, uint16_t sequence,
                          const ConversionTable& table) {
    fillSpaces(&record, sizeof record);
    buildFileRecordStart(record.start, fileText, head, sequence, table);
    copyChars(record.fileText19, fileText, 19, 4, table);
    buildFileRecordEnd(record.end, fileText, 18);
}

void buildSumFileRecord(SumFileRecord& record, const uint8_t* fileText, const HeadRecord& head, uint16_t sequence,
                        const ConversionTable& table) {
    fillSpaces(&record, sizeof record);
    buildFileRecordStart(record.start, fileText, head, sequence, table);
    std::memcpy(record.zeros25, "0000", 4);
    copyChars(record.fileText16, fileText, 16, 19, table);
    buildFileRecordEnd(record.end, fileText, 30);
}

void writePlainFileHead(ByteSink& sink, const HeadRecord& head, const PlainFileRecord& record) {
    PlainFileHead out;
    std::memcpy(out.magic, kDataFileMagic, 3);
    std::memcpy(out.headText1, head.headText1, 3);
    std::memcpy(out.recordStart, reinterpret_cast<const uint8_t*>(&record.start) + 3, sizeof out.recordStart);
    std::memcpy(out.fileText19, record.fileText19, sizeof out.fileText19);
    fillSpaces(out.spaces32, sizeof out.spaces32);
    out.y = 'y';
    sink.write(&out, sizeof out);
}

void writeSumFileHead(ByteSink& sink, const HeadRecord& head, const SumFileRecord& record) {
    SumFileHead out;
    std::memcpy(out.magic, kDataFileMagic, 3);
    std::memcpy(out.headText1, head.headText1, 3);
    std::memcpy(out.recordStart, reinterpret_cast<const uint8_t*>(&record.start) + 3, sizeof out.recordStart);
    std::memcpy(out.fileText16, record.fileText16, sizeof out.fileText16);
    fillSpaces(out.spaces47, sizeof out.spaces47);
    out.y = 'y';
    sink.write(&out, sizeof out);
}

namespace {

// Places a record of `length` bytes by the block rule: zero bytes to the
// block's end when it does not fit before the block's limit.
void startRecord(ByteSink& sink, int length) {
    int r = static_cast<int>(blockOffset(sink));
    if (length > kRecordLimit - r) writeZeros(sink, kBlockSize - r);
}

}  // namespace

void writeRecord(ByteSink& sink, const uint8_t* recordText, const ConversionTable& table) {
    int length = recordText[0];
    startRecord(sink, length);
    uint8_t converted[255];
    for (int i = 0; i < length; ++i) converted[i] = table.map[recordText[1 + i]];
    if (length) sink.write(converted, static_cast<uint32_t>(length));
}

void writeRecord(ByteSink& sink, const uint8_t* recordText) {
    int length = recordText[0];
    startRecord(sink, length);
    if (length) sink.write(recordText + 1, static_cast<uint32_t>(length));
}

double readRecordNumber(const uint8_t* recordText) {
    const uint8_t* p = recordText + 1;
    const uint8_t* end = p + recordText[0];
    while (p < end && isCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const uint8_t* mantissa = p;
    int digits = 0;
    int magnitude = 0;  // decimal exponent of the first non-zero digit, plus one
    bool nonZero = false;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            ++digits;
            if (*p != '0') nonZero = true;
            if (!nonZero && point) --magnitude;
            if (nonZero && !point) ++magnitude;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when at least one digit follows its sign.
    const uint8_t* numberEnd = p;
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const uint8_t* q = p + 1;
        bool expNegative = false;
        if (q < end && (*q == '+' || *q == '-')) expNegative = *q++ == '-';
        if (q < end && isDigit(*q)) {
            for (; q < end && isDigit(*q); ++q)
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
            if (expNegative) exponent = -exponent;
            numberEnd = q;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(reinterpret_cast<const char*>(mantissa), reinterpret_cast<const char*>(numberEnd),
                                  value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;  // as the C library saturates
    return negative ? -value : value;
}

int formatSumTrailer(double sum, char* text) {
    int n = 0;
    text[n++] = sum < 0 ? 'w' : 'x';
    double magnitude = std::fabs(sum);
    if (std::isfinite(magnitude)) {
        char digits[320];
        int count = wholeDigits(roundHalfEven(magnitude), digits);
        for (int i = count; i < 12; ++i) text[n++] = '0';
        std::memcpy(text + n, digits, static_cast<size_t>(count));
        n += count;
    } else {
        // What "%012.0f" makes of them: the zero flag does not apply.
        n += std::snprintf(text + n, 16, "%12s", std::isnan(magnitude) ? "nan" : "inf");
    }
    text[n++] = 'y';
    text[n++] = 'z';
    text[n] = 0;
    return n;
}

void writeSumTrailer(ByteSink& sink, double sum) {
    uint32_t r = blockOffset(sink);
    if (static_cast<int>(kRecordLimit - r) < kTrailerRoom) writeZeros(sink, kBlockSize - r);
    char text[320];
    int length = formatSumTrailer(sum, text);
    sink.write(text, static_cast<uint32_t>(length));
}

void finishPlainFile(ByteSink& sink, PlainFileRecord& record) {
    sink.write("z", 1);
    completeBlock(sink, record.end);
}

void finishSumFile(ByteSink& sink, SumFileRecord& record, double sum) {
    writeSumTrailer(sink, sum);
    completeBlock(sink, record.end);
}

void writeSummaryFile(ByteSink& sink, const SummaryFile& summary) {
    sink.rewind();
    sink.write(&summary, sizeof summary);
}

void dataFileName(uint16_t sequence, char (&name)[6]) {
    std::snprintf(name, sizeof name, "DE%03u", sequence > 999 ? 0u : static_cast<unsigned>(sequence));
}

}  // namespace lathe::transfer
