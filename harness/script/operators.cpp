// The operators of the dialect. Longint arithmetic is 32-bit two's complement,
// as in 4D; a real on either side makes the result real; `/` is always real.
#include <cmath>

#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

const char* opName(Tok op) {
    switch (op) {
        case Tok::Plus: return "+";
        case Tok::Minus: return "-";
        case Tok::Times: return "*";
        case Tok::Divide: return "/";
        case Tok::IntDivide: return "\\";
        case Tok::Modulo: return "%";
        case Tok::Equal: return "=";
        case Tok::NotEqual: return "#";
        case Tok::Less: return "<";
        case Tok::Greater: return ">";
        case Tok::LessEqual: return "<=";
        case Tok::GreaterEqual: return ">=";
        case Tok::And: return "&";
        case Tok::Or: return "|";
        default: return "?";
    }
}

[[noreturn]] void mismatch(Tok op, const Value& a, const Value& b) {
    fail(std::string("'") + opName(op) + "' cannot combine a " + typeName(a.type) + " and a " + typeName(b.type));
}

// Longint arithmetic is done in uint32_t, where overflow wraps by definition, and comes back
// through this cast; overflow in int32_t would be undefined. 2147483647 + 1 is 2147483648 unsigned
// and returns as -2147483648.
int32_t wrap(uint32_t n) { return static_cast<int32_t>(n); }

int32_t asLongint(Tok op, const Value& v, const Value& other) {
    int32_t n;
    if (v.type == Type::Longint) return v.longint;
    if (v.type != Type::Real) mismatch(op, v, other);
    if (!realToLongint(v.real, &n)) fail(std::string("'") + opName(op) + "' needs longints; " + formatNumber(v) + " is out of range");
    return n;
}

// Uses just == and < of T, the other four answers being derived. 3 <= 3 is "not 3 < 3", hence
// true. The default is not reached, as applyBinary asks isComparison first.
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

Value negate(const Value& v) {
    // Subtracting from 0u lets the smallest longint wrap: the negative of -2147483648 is
    // -2147483648 again.
    if (v.type == Type::Longint) return Value::ofLongint(wrap(0u - static_cast<uint32_t>(v.longint)));
    if (v.type == Type::Real) return Value::ofReal(-v.real);
    fail(std::string("'-' cannot negate a ") + typeName(v.type));
}

Value applyBinary(Tok op, const Value& a, const Value& b) {
    if (isComparison(op)) {
        if (a.isNumber() && b.isNumber()) {
            if (a.type == Type::Longint && b.type == Type::Longint) return compare(op, a.longint, b.longint);
            return compare(op, a.number(), b.number());
        }
        // Texts compare byte for byte (4D would ignore case: tests want the exact bytes).
        if (a.type == Type::Text && b.type == Type::Text) return compare(op, a.bytes, b.bytes);
        // Booleans, blobs and pictures can be equal or different but have no order, so < between
        // two of them falls through to the mismatch.
        if (a.type == b.type && (op == Tok::Equal || op == Tok::NotEqual)) {
            if (a.type == Type::Boolean) return compare(op, a.boolean, b.boolean);
            if (a.type == Type::Blob || a.type == Type::Picture) return compare(op, a.bytes, b.bytes);
        }
        mismatch(op, a, b);
    }
    if (op == Tok::And || op == Tok::Or) {
        if (a.type != Type::Boolean || b.type != Type::Boolean) mismatch(op, a, b);
        return Value::ofBoolean(op == Tok::And ? a.boolean && b.boolean : a.boolean || b.boolean);
    }
    if (op == Tok::Plus && a.type == Type::Text && b.type == Type::Text) return Value::ofText(a.bytes + b.bytes);
    if (!a.isNumber() || !b.isNumber()) mismatch(op, a, b);
    if (op == Tok::IntDivide || op == Tok::Modulo) {
        // Converted before the zero test, so the test sees the longint that will really divide.
        int32_t x = asLongint(op, a, b), y = asLongint(op, b, a);
        if (y == 0) fail(op == Tok::IntDivide ? "division by zero" : "modulo by zero");
        // -2147483648 / -1 does not fit an int32_t and is undefined in C++, and so is the matching
        // %. Division by -1 is therefore a wrapped negation, with remainder 0.
        if (y == -1) return Value::ofLongint(op == Tok::IntDivide ? wrap(0u - static_cast<uint32_t>(x)) : 0);
        return Value::ofLongint(op == Tok::IntDivide ? x / y : x % y);
    }
    if (op == Tok::Divide) {
        if (b.number() == 0) fail("division by zero");
        return Value::ofReal(a.number() / b.number());
    }
    if (a.type == Type::Longint && b.type == Type::Longint) {
        // The unsigned product keeps the low 32 bits, so 65536 * 65536 gives 0.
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
