// The operators of the dialect. Longint arithmetic is 32-bit two's complement,
// as in 4D; a real on either side makes the result real; `/` is always real.
// `&` and `|` on longints, `^|`, `<<`, `>>`, `?+`, `?-` and `??` work on
// bits; dates and times add and compare as 4D's do.
#include <cmath>

#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

const char* opName(Tok op) { return tokenSpelling(op); }

// Never returns, so callers need no value after it. The types are named in the order passed:
// whoever finds one operand at fault passes that one first.
[[noreturn]] void mismatch(Tok op, const Value& a, const Value& b) {
    fail(std::string("'") + opName(op) + "' cannot combine a " + typeName(a.type) + " and a " + typeName(b.type));
}

// Longint sums are formed in uint32_t, where overflow wraps by definition, and brought back here;
// the same overflow on int32_t would be undefined. 2147483647 + 1 becomes 0x80000000, which reads
// as -2147483648.
int32_t wrap(uint32_t n) { return static_cast<int32_t>(n); }

// A longint passes through, a real must fit what realToLongint accepts, and other types are a
// mismatch. `other` serves only the error message.
int32_t asLongint(Tok op, const Value& v, const Value& other) {
    int32_t n;
    if (v.type == Type::Longint) return v.longint;
    if (v.type != Type::Real) mismatch(op, v, other);
    if (!realToLongint(v.real, &n))
        fail(std::string("'") + opName(op) + "' needs longints; " + formatNumber(v) + " is out of range");
    return n;
}

// Built from == and < alone, so one template serves numbers, Booleans and byte strings. Callers
// test isComparison first, or pass an equality operator, so the empty default value is not
// reached.
template <typename T>
Value compare(Tok op, const T& a, const T& b) {
    switch (op) {
        case Tok::Equal: return Value::ofBoolean(a == b);
        case Tok::NotEqual: return Value::ofBoolean(!(a == b));
        case Tok::Less: return Value::ofBoolean(a < b);
        case Tok::Greater: return Value::ofBoolean(b < a);
        case Tok::LessEqual: return Value::ofBoolean(!(b < a));
        case Tok::GreaterEqual: return Value::ofBoolean(!(a < b));
        default: return {};
    }
}

bool isComparison(Tok op) {
    return op == Tok::Equal || op == Tok::NotEqual || op == Tok::Less || op == Tok::Greater || op == Tok::LessEqual ||
           op == Tok::GreaterEqual;
}

}  // namespace

// Subtracting from 0u wraps instead of overflowing: the negative of -2147483648 is -2147483648
// again.
Value negate(const Value& v) {
    if (v.type == Type::Longint) return Value::ofLongint(wrap(0u - static_cast<uint32_t>(v.longint)));
    if (v.type == Type::Real) return Value::ofReal(-v.real);
    fail(std::string("'-' cannot negate a ") + typeName(v.type));
}

namespace {

// `&` and `|` are left out because they are also the logical operators; applyBinary adds them when
// both operands are numbers.
bool isBitOperator(Tok op) {
    return op == Tok::BitXor || op == Tok::ShiftLeft || op == Tok::ShiftRight || op == Tok::BitSet ||
           op == Tok::BitClear || op == Tok::BitIsSet;
}

// A number of days or seconds from a date or time operand, for arithmetic.
int32_t whole(Tok op, const Value& v, const Value& other) {
    if (v.type == Type::Date || v.type == Type::Time) return v.longint;
    return asLongint(op, v, other);
}

// Dates: date ± days is a date, date − date a number of days. Times: time ±
// time is a time, time with a number is a number of seconds.
bool dateOrTime(Tok op, const Value& a, const Value& b, Value* out) {
    // A false answer means that neither operand is a date or time, and applyBinary goes on with
    // its own rules. Otherwise *out is set or the call fails.
    const bool date = a.type == Type::Date || b.type == Type::Date;
    const bool time = a.type == Type::Time || b.type == Type::Time;
    if (!date && !time) return false;
    if (isComparison(op)) {
        if (a.type != b.type) mismatch(op, a, b);
        *out = compare(op, a.longint, b.longint);
        return true;
    }
    // From here a date is involved: date − date is settled first, then the date must stand on the
    // left, so 5 + date is a mismatch while date + 5 is not.
    if (date) {
        if (op == Tok::Minus && a.type == Type::Date && b.type == Type::Date) {
            *out = Value::ofLongint(a.longint - b.longint);
            return true;
        }
        if (a.type != Type::Date || !b.isNumber() || (op != Tok::Plus && op != Tok::Minus)) mismatch(op, a, b);
        int32_t days = asLongint(op, b, a);
        // Counted in 64 bits, so that adding or subtracting the largest longint cannot overflow
        // before the range check below. Resetting d for the null date also comes before that
        // check: null minus 5 is null, not an error.
        int64_t d = static_cast<int64_t>(a.longint) + (op == Tok::Plus ? days : -static_cast<int64_t>(days));
        if (a.longint == 0) d = 0;  // the null date stays null
        if (d < 0 || d > 3652059) fail("'" + std::string(opName(op)) + "' takes the date out of the calendar");
        *out = Value::ofDate(static_cast<int32_t>(d));
        return true;
    }
    if (op != Tok::Plus && op != Tok::Minus && op != Tok::Times && op != Tok::Divide && op != Tok::IntDivide &&
        op != Tok::Modulo)
        mismatch(op, a, b);
    // A quotient is a plain real, not a time: 3600 seconds divided by 2 gives 1800.0.
    if (op == Tok::Divide) {
        if (b.number() == 0 && b.longint == 0) fail("division by zero");
        *out = Value::ofReal(static_cast<double>(whole(op, a, b)) / (b.type == Type::Time ? b.longint : b.number()));
        return true;
    }
    // Both operands become plain numbers, so the nested applyBinary cannot come back here. whole()
    // runs even for a real, which rejects one outside the longint range, but the real itself is
    // then put back to keep its fraction.
    Value x = Value::ofLongint(whole(op, a, b)), y = Value::ofLongint(whole(op, b, a));
    if (b.type == Type::Real) y = b;
    if (a.type == Type::Real) x = a;
    *out = applyBinary(op, x, y);
    // Only time ± time turns back into a time: 3600 + 1800 is the time of 5400 seconds, whereas a
    // time plus the number 1800 stays the longint 5400.
    if (a.type == Type::Time && b.type == Type::Time && (op == Tok::Plus || op == Tok::Minus) &&
        out->type == Type::Longint)
        *out = Value::ofTime(out->longint);
    return true;
}

}  // namespace

// The tests run from the special types to plain numbers, and each relies on the ones before: once
// dates, bit operators and comparisons have returned or failed, the rest may assume arithmetic,
// logic or text.
Value applyBinary(Tok op, const Value& a, const Value& b) {
    Value timed;
    if (dateOrTime(op, a, b, &timed)) return timed;
    if ((a.type == Type::Pointer || a.type == Type::Object) && (op == Tok::Equal || op == Tok::NotEqual)) {
        if (a.type != b.type) mismatch(op, a, b);
        // Neither pointer ordering before the other means that both share one owner. The index
        // must match too, so pointers to items 1 and 2 of one array differ.
        bool same = a.type == Type::Object ? a.object == b.object
                                           : !a.pointee.owner_before(b.pointee) && !b.pointee.owner_before(a.pointee) &&
                                                 a.pointeeIndex == b.pointeeIndex;
        return Value::ofBoolean(op == Tok::Equal ? same : !same);
    }
    if (isBitOperator(op) || ((op == Tok::And || op == Tok::Or) && a.isNumber() && b.isNumber())) {
        // Unsigned operands make `>>` bring in zeros, so -1 >> 28 is 15, and turn a negative shift
        // count into a huge one that the y > 31 tests catch.
        uint32_t x = static_cast<uint32_t>(asLongint(op, a, b)), y = static_cast<uint32_t>(asLongint(op, b, a));
        switch (op) {
            case Tok::And: return Value::ofLongint(wrap(x & y));
            case Tok::Or: return Value::ofLongint(wrap(x | y));
            case Tok::BitXor: return Value::ofLongint(wrap(x ^ y));
            // C++ leaves shifts by 32 or more undefined, hence the separate answer of 0. For the
            // single-bit operators below, a bit number over 31 changes nothing and tests as false.
            case Tok::ShiftLeft: return Value::ofLongint(y > 31 ? 0 : wrap(x << y));
            case Tok::ShiftRight: return Value::ofLongint(y > 31 ? 0 : wrap(x >> y));
            case Tok::BitSet: return Value::ofLongint(y > 31 ? wrap(x) : wrap(x | (1u << y)));
            case Tok::BitClear: return Value::ofLongint(y > 31 ? wrap(x) : wrap(x & ~(1u << y)));
            case Tok::BitIsSet: return Value::ofBoolean(y <= 31 && (x & (1u << y)) != 0);
            default: break;
        }
    }
    if (op == Tok::Power) {
        if (!a.isNumber() || !b.isNumber()) mismatch(op, a, b);
        return Value::ofReal(std::pow(a.number(), b.number()));
    }
    if (isComparison(op)) {
        if (a.isNumber() && b.isNumber()) {
            if (a.type == Type::Longint && b.type == Type::Longint) return compare(op, a.longint, b.longint);
            // With a real on either side both are compared as doubles, which hold any longint
            // exactly.
            return compare(op, a.number(), b.number());
        }
        // Texts compare byte for byte (4D would ignore case: tests want the exact bytes).
        if (a.type == Type::Text && b.type == Type::Text) return compare(op, a.bytes, b.bytes);
        if (a.type == b.type && (op == Tok::Equal || op == Tok::NotEqual)) {
            if (a.type == Type::Boolean) return compare(op, a.boolean, b.boolean);
            if (a.type == Type::Blob || a.type == Type::Picture) return compare(op, a.bytes, b.bytes);
        }
        mismatch(op, a, b);
    }
    // Numbers have already taken the bitwise branch, so a Boolean mixed with a number fails here.
    // Both operands are evaluated by now; nothing is short-circuited.
    if (op == Tok::And || op == Tok::Or) {
        if (a.type != Type::Boolean || b.type != Type::Boolean) mismatch(op, a, b);
        return Value::ofBoolean(op == Tok::And ? a.boolean && b.boolean : a.boolean || b.boolean);
    }
    if (op == Tok::Plus && a.type == Type::Text && b.type == Type::Text) return Value::ofText(a.bytes + b.bytes);
    if (!a.isNumber() || !b.isNumber()) mismatch(op, a, b);
    if (op == Tok::IntDivide || op == Tok::Modulo) {
        int32_t x = asLongint(op, a, b), y = asLongint(op, b, a);
        if (y == 0) fail(op == Tok::IntDivide ? "division by zero" : "modulo by zero");
        // Dividing -2147483648 by -1 overflows in C++, so -1 is handled by negation, which wraps.
        // Other divisors truncate toward zero: -7 by 2 gives -3, remainder -1.
        if (y == -1) return Value::ofLongint(op == Tok::IntDivide ? wrap(0u - static_cast<uint32_t>(x)) : 0);
        return Value::ofLongint(op == Tok::IntDivide ? x / y : x % y);
    }
    // Placed before the longint branch, so 7 / 2 is 3.5.
    if (op == Tok::Divide) {
        if (b.number() == 0) fail("division by zero");
        return Value::ofReal(a.number() / b.number());
    }
    // Wraps like the hardware would: 2147483647 * 2 is -2. Operators not listed fall through to
    // the mismatch below.
    if (a.type == Type::Longint && b.type == Type::Longint) {
        uint32_t x = static_cast<uint32_t>(a.longint), y = static_cast<uint32_t>(b.longint);
        switch (op) {
            case Tok::Plus: return Value::ofLongint(wrap(x + y));
            case Tok::Minus: return Value::ofLongint(wrap(x - y));
            case Tok::Times: return Value::ofLongint(wrap(x * y));
            default: break;
        }
    }
    switch (op) {
        case Tok::Plus: return Value::ofReal(a.number() + b.number());
        case Tok::Minus: return Value::ofReal(a.number() - b.number());
        case Tok::Times: return Value::ofReal(a.number() * b.number());
        default: mismatch(op, a, b);
    }
}

}  // namespace harness::script
