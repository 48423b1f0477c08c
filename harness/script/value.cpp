// Conversions between the script's value types.
#include "script/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace harness::script {

const char* typeName(Type t) {
    switch (t) {
        case Type::None: return "nothing";
        case Type::Boolean: return "boolean";
        case Type::Longint: return "longint";
        case Type::Real: return "real";
        case Type::Text: return "text";
        case Type::Blob: return "BLOB";
        case Type::Picture: return "picture";
    }
    return "?";
}

bool realToLongint(double d, int32_t* out) {
    // The bounds lie half a unit outside the range because rounding comes after: -2147483648.4
    // still fits. Written as a negation, the test also rejects NaN.
    if (!(d > -2147483648.5 && d < 4294967295.5)) return false;
    double r = std::round(d);
    // Maps the upper half onto the negative longints: 4294967295 becomes -1.
    if (r >= 2147483648.0) r -= 4294967296.0;
    *out = static_cast<int32_t>(r);
    return true;
}

std::string formatNumber(const Value& v) {
    if (v.type != Type::Real) return std::to_string(v.longint);
    if (std::isnan(v.real)) return "NaN";
    if (std::isinf(v.real)) return v.real > 0 ? "INF" : "-INF";
    char text[40];
    if (v.real == std::floor(v.real) && std::fabs(v.real) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", v.real);
        // Negative zero would print as "-0".
        return std::strcmp(text, "-0") == 0 ? "0" : text;
    }
    // Tries ever more digits until the text reads back as the same double: 0.1 stops at one digit,
    // and 17 are enough for any double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v.real);
        if (std::strtod(text, nullptr) == v.real) break;
    }
    return text;
}

}  // namespace harness::script
