// The values a method script computes with: what an expression evaluates to
// before it is stored in a variable or handed to the plug-in. Texts are in the
// host's character set, as 4D keeps them; BLOBs and pictures are their bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace harness::script {

// Date, Time, Pointer and Object are values the script keeps for itself: the
// host never hands them to the plug-in. A pointer names a variable (and an
// element of it) that may have gone since; an object is opaque, compared by
// identity.
enum class Type { None, Boolean, Longint, Real, Text, Blob, Picture, Date, Time, Pointer, Object };

class Variable;

const char* typeName(Type t);

struct Value {
    Type type = Type::None;
    bool boolean = false;
    int32_t longint = 0;
    double real = 0;
    std::string bytes;  // text, BLOB or picture contents
    // Date: days since 1 January of year 1 counted from 1 (0 is the null
    // date !00-00-00!), in `longint`; Time: seconds, in `longint`.
    std::weak_ptr<Variable> pointee;    // Pointer: the variable, ...
    int32_t pointeeIndex = -1;          // ... and the element (-1: the whole variable)
    std::string pointeeName;            // as written after ->, for messages
    std::shared_ptr<const int> object;  // Object: its identity (null: an undefined object)

    static Value none() { return {}; }
    static Value ofBoolean(bool b) {
        Value v;
        v.type = Type::Boolean;
        v.boolean = b;
        return v;
    }
    static Value ofLongint(int32_t n) {
        Value v;
        v.type = Type::Longint;
        v.longint = n;
        return v;
    }
    static Value ofReal(double d) {
        Value v;
        v.type = Type::Real;
        v.real = d;
        return v;
    }
    static Value ofText(std::string s) {
        Value v;
        v.type = Type::Text;
        v.bytes = std::move(s);
        return v;
    }
    static Value ofBlob(std::string bytes, Type type = Type::Blob) {
        Value v;
        v.type = type;
        v.bytes = std::move(bytes);
        return v;
    }

    static Value ofDate(int32_t days) {
        Value v;
        v.type = Type::Date;
        v.longint = days;
        return v;
    }
    static Value ofTime(int32_t seconds) {
        Value v;
        v.type = Type::Time;
        v.longint = seconds;
        return v;
    }

    bool isNumber() const { return type == Type::Longint || type == Type::Real; }
    double number() const { return type == Type::Real ? real : longint; }
};

// Rounds a real to the nearest longint, as 4D does when it stores a real in a
// longint. Values from 2^31 up to 2^32 wrap, so unsigned 32-bit words can be
// written; false for NaN and anything further out.
bool realToLongint(double d, int32_t* out);

// How String() writes a number: longints in decimal, reals in the shortest
// form that reads back as the same double.
std::string formatNumber(const Value& v);

// Calendar dates as a day count (see Value): false when the date does not exist.
bool daysFromDate(int year, int month, int day, int32_t* days);
void dateFromDays(int32_t days, int* year, int* month, int* day);
// "2020-01-31" (the null date "00-00-00"), "01:02:03" (hours may pass 24).
std::string formatDate(int32_t days);
std::string formatTime(int32_t seconds);

}  // namespace harness::script
