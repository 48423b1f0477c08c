// A record's number followed byte by byte. The number's text only grows, so
// its value is read again only when a digit joins it. A whole number (digits
// and no point yet) is kept exactly and rounded to the nearest double, ties
// to even, as a correct reading does. Otherwise the value is read from a short
// text of the same value: its first 19 significant digits and its decimal
// exponent. When further non-zero digits were left out, the value lies
// strictly between those digits and those digits plus one in the last place;
// a correctly rounded reading is monotonic, so when both bounds give the same
// double, so does the whole text. Anything else (the bounds differ, a value
// out of range, a zero with an exponent) is read from the record's bytes by
// the writer's own reading, so the answer is always the writer's.
#include "tools/transfer_check/growing_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "transfer/transfer_format.h"

namespace transfer_check {
namespace {

// Significant digits a uint64 holds whatever they are.
constexpr int kLeadingDigits = 19;

bool isCSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The double nearest to digits * 10^exponent, or false when it is out of range.
bool readShort(uint64_t digits, long exponent, double* value) {
    char text[48];
    char* end = std::to_chars(text, text + 24, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    return std::from_chars(text, end, *value, std::chars_format::general).ec == std::errc();
}

}  // namespace

double GrowingNumber::take(size_t length) {
    uint8_t c = bytes_[length - 1];
    switch (phase_) {
        case Phase::kSpace:
            if (isCSpace(c)) return value_;
            phase_ = Phase::kMantissa;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                return value_;
            }
            [[fallthrough]];
        case Phase::kMantissa:
            if (isDigit(c)) {
                ++digits_;
                if (c != '0') nonZero_ = true;
                if (!nonZero_ && point_) --magnitude_;
                if (nonZero_ && !point_) ++magnitude_;
                if (!point_) addWholeDigit(static_cast<uint32_t>(c - '0'));
                if (nonZero_) {
                    if (leadingCount_ < kLeadingDigits) {
                        leading_ = leading_ * 10 + (c - '0');
                        ++leadingCount_;
                    } else if (c != '0') {
                        nonZeroAfter_ = true;
                    }
                }
                value_ = value(length);
            } else if (c == '.' && !point_) {
                point_ = true;
            } else {
                phase_ = digits_ > 0 && (c == 'e' || c == 'E') ? Phase::kExponentMark : Phase::kDone;
            }
            return value_;
        case Phase::kExponentMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                phase_ = Phase::kExponentSign;
                return value_;
            }
            [[fallthrough]];
        case Phase::kExponentSign:
        case Phase::kExponent:
            if (isDigit(c)) {
                phase_ = Phase::kExponent;
                exponentDigits_ = true;
                if (exponent_ < 100000) exponent_ = exponent_ * 10 + (c - '0');
                value_ = value(length);
            } else {
                phase_ = Phase::kDone;
            }
            return value_;
        case Phase::kDone: return value_;
    }
    return value_;
}

double GrowingNumber::value(size_t length) const {
    if (!nonZero_) return exponentDigits_ ? writersReading(length) : negative_ ? -0.0 : 0.0;
    double whole = 0;
    if (!point_ && !exponentDigits_ && wholeValue(&whole)) return negative_ ? -whole : whole;
    long exponent = magnitude_ + (exponentNegative_ ? -exponent_ : exponent_) - leadingCount_;
    double low = 0, high = 0;
    if (!readShort(leading_, exponent, &low)) return writersReading(length);
    if (nonZeroAfter_ && (!readShort(leading_ + 1, exponent, &high) || high != low)) return writersReading(length);
    return negative_ ? -low : low;
}

void GrowingNumber::addWholeDigit(uint32_t digit) {
    uint32_t product[5];
    uint64_t carry = digit;
    for (int i = 0; i < 4; ++i) {
        uint64_t v = static_cast<uint64_t>(whole_[i]) * 10 + carry;
        product[i] = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    product[4] = static_cast<uint32_t>(carry);
    int drop = product[4] ? 32 - __builtin_clz(product[4]) : 0;  // bits beyond 128
    if (drop == 0) {
        std::copy(product, product + 4, whole_);
        if (wholeShift_ > 0) wholeSlack_ = wholeSlack_ * 10;  // the slack grows with the number
        return;
    }
    bool dropped = (product[0] & ((1u << drop) - 1)) != 0;
    for (int i = 0; i < 4; ++i) whole_[i] = (product[i] >> drop) | (product[i + 1] << (32 - drop));
    // [10w + d, 10w + d + 10 slack) in old units lies within
    // [w', w' + 1 + ceil(10 slack / 2^drop)) in new ones.
    if (wholeShift_ > 0 || dropped) wholeSlack_ = 1 + ((wholeSlack_ * 10 + (1u << drop) - 1) >> drop);
    wholeShift_ += drop;
}

// The nearest double, ties to even; false when the dropped bits leave it open.
bool GrowingNumber::wholeValue(double* value) const {
    uint64_t high = static_cast<uint64_t>(whole_[3]) << 32 | whole_[2];
    uint64_t low = static_cast<uint64_t>(whole_[1]) << 32 | whole_[0];
    if (high == 0 && low < (uint64_t{1} << 53)) {
        *value = static_cast<double>(low);  // exact
        return true;
    }
    // Normalise to a 128-bit number with its top bit set, counting the shift.
    int bits = high ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(low);
    int up = 128 - bits;
    if (up >= 64) {
        high = low << (up - 64);
        low = 0;
    } else if (up > 0) {
        high = high << up | low >> (64 - up);
        low <<= up;
    }
    uint64_t slack = static_cast<uint64_t>(wholeSlack_) << up;  // up is 0 once bits were dropped
    // The 53 bits kept, and the 75 below them as restHigh (11 bits) and low.
    uint64_t mantissa = high >> 11;
    uint64_t restHigh = high & 0x7FF;
    const uint64_t half = 0x400;
    bool roundUp = false;
    if (slack == 0) {
        roundUp = restHigh > half || (restHigh == half && (low != 0 || (mantissa & 1)));
    } else if (restHigh > half || (restHigh == half && low != 0)) {
        roundUp = true;  // above the tie already: the slack cannot take it past the next
    } else {
        uint64_t sumLow = low + slack;
        uint64_t sumHigh = restHigh + (sumLow < low ? 1 : 0);
        if (sumHigh > half || (sumHigh == half && sumLow != 0)) return false;  // could reach the tie
    }
    if (roundUp) ++mantissa;
    *value = std::ldexp(static_cast<double>(mantissa), bits - 53 + wholeShift_);  // exact: mantissa <= 2^53
    return true;
}

double GrowingNumber::writersReading(size_t length) const {
    uint8_t text[kLongestRecord + 1];
    text[0] = static_cast<uint8_t>(length);
    std::copy(bytes_, bytes_ + length, text + 1);
    return lathe::transfer::readRecordNumber(text);
}

}  // namespace transfer_check
