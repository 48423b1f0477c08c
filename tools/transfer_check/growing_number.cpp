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
            if (!point_) {
                uint64_t carry = static_cast<uint64_t>(c - '0');
                for (int i = 0; i < wholeLimbs_; ++i) {
                    uint64_t v = static_cast<uint64_t>(whole_[i]) * 10 + carry;
                    whole_[i] = static_cast<uint32_t>(v);
                    carry = v >> 32;
                }
                if (carry) whole_[wholeLimbs_++] = static_cast<uint32_t>(carry);
            }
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
    case Phase::kDone:
        return value_;
    }
    return value_;
}

double GrowingNumber::value(size_t length) const {
    if (!nonZero_) return exponentDigits_ ? writersReading(length) : negative_ ? -0.0 : 0.0;
    if (!point_ && !exponentDigits_) return negative_ ? -wholeValue() : wholeValue();
    long exponent = magnitude_ + (exponentNegative_ ? -exponent_ : exponent_) - leadingCount_;
    double low = 0, high = 0;
    if (!readShort(leading_, exponent, &low)) return writersReading(length);
    if (nonZeroAfter_ && (!readShort(leading_ + 1, exponent, &high) || high != low)) return writersReading(length);
    return negative_ ? -low : low;
}

double GrowingNumber::wholeValue() const {
    int top = wholeLimbs_ - 1;
    int bits = 32 * top + 32 - __builtin_clz(whole_[top]);
    if (bits <= 53) {
        uint64_t v = whole_[0] | (top > 0 ? static_cast<uint64_t>(whole_[1]) << 32 : 0);
        return static_cast<double>(v);  // exact
    }
    // The 64 bits from the highest one down, and whether any bit below is set.
    uint64_t high = 0;
    bool below = false;
    for (int i = top; i >= 0; --i) {
        int low = 32 * i;  // the number's bit of this limb's bit 0
        int shift = bits - 64 - low;  // where this limb's bits go in `high`
        if (shift <= 0) {
            high |= static_cast<uint64_t>(whole_[i]) << -shift;  // -shift < 64: the top limb holds the highest one
        } else if (shift < 32) {
            high |= whole_[i] >> shift;
            below = below || (whole_[i] & ((1u << shift) - 1)) != 0;
        } else {
            below = below || whole_[i] != 0;
        }
    }
    uint64_t mantissa = high >> 11;
    uint64_t rest = high & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (below || (mantissa & 1)))) ++mantissa;
    return std::ldexp(static_cast<double>(mantissa), bits - 53);  // exact: mantissa <= 2^53
}

double GrowingNumber::writersReading(size_t length) const {
    uint8_t text[kLongestRecord + 1];
    text[0] = static_cast<uint8_t>(length);
    std::copy(bytes_, bytes_ + length, text + 1);
    return lathe::transfer::readRecordNumber(text);
}

}  // namespace transfer_check
