// The number a record begins with, read as the writer reads it, for a record
// that grows a byte at a time: what the bytes from a place in a block give as
// the record is taken to end one byte further each time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace transfer_check {

// A record holds at most this many bytes (its length is one byte).
constexpr size_t kLongestRecord = 255;

class GrowingNumber {
public:
    // The record's bytes start at `bytes`; they are read up to kLongestRecord.
    explicit GrowingNumber(const uint8_t* bytes) : bytes_(bytes) {}

    // The number of the record of the first `length` bytes, called with
    // length 1, 2, 3 ... in turn: what readRecordNumber reads from them.
    double take(size_t length);

private:
    enum class Phase { kSpace, kMantissa, kExponentMark, kExponentSign, kExponent, kDone };

    double value(size_t length) const;
    void addWholeDigit(uint32_t digit);
    bool wholeValue(double* value) const;
    double writersReading(size_t length) const;

    const uint8_t* bytes_;
    Phase phase_ = Phase::kSpace;
    bool negative_ = false;
    bool point_ = false;
    bool nonZero_ = false;
    int digits_ = 0;
    int magnitude_ = 0;     // decimal exponent of the first non-zero digit, plus one
    uint64_t leading_ = 0;  // the first kLeadingDigits significant digits
    int leadingCount_ = 0;
    bool nonZeroAfter_ = false;  // a non-zero digit after those
    bool exponentDigits_ = false;
    bool exponentNegative_ = false;
    long exponent_ = 0;
    // The digits before the point as a whole number: its highest 128 bits
    // (32-bit limbs, least significant first) times 2^wholeShift_. While
    // wholeShift_ is 0 they are the number exactly; once bits are dropped, the
    // number lies in [whole_, whole_ + wholeSlack_) units of 2^wholeShift_.
    uint32_t whole_[4] = {};
    int wholeShift_ = 0;
    uint32_t wholeSlack_ = 0;
    double value_ = 0;
};

}  // namespace transfer_check
