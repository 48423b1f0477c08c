// The values a method script computes with: what an expression evaluates to
// before it is stored in a variable or handed to the plug-in. Texts are in the
// host's character set, as 4D keeps them; BLOBs and pictures are their bytes.
#pragma once
#include <cstdint>
#include <string>

namespace harness::script {

enum class Type { None, Boolean, Longint, Real, Text, Blob, Picture };

const char* typeName(Type t);

struct Value {
    Type type = Type::None;
    bool boolean = false;
    int32_t longint = 0;
    double real = 0;
    std::string bytes;  // text, BLOB or picture contents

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

}  // namespace harness::script
