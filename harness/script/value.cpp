// Conversions between the script's value types.
#include "script/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace harness::script {

// Names value types, writes numbers, dates and times as text, and converts dates to day counts and
// back, with no state kept between calls. Both date directions go through civilDays(), so they
// agree that day 1 is 1 January of year 1, while 0 stands for the null date. The conversions that
// can refuse their input answer false and leave the output untouched.
const char* typeName(Type t) {
    switch (t) {
        case Type::None: return "nothing";
        case Type::Boolean: return "boolean";
        case Type::Longint: return "longint";
        case Type::Real: return "real";
        case Type::Text: return "text";
        case Type::Blob: return "BLOB";
        case Type::Picture: return "picture";
        case Type::Date: return "date";
        case Type::Time: return "time";
        case Type::Pointer: return "pointer";
        case Type::Object: return "object";
    }
    return "?";
}

bool realToLongint(double d, int32_t* out) {
    // NaN fails both comparisons, so it is refused before the cast, which would be undefined for
    // it. The extra half at each end admits what rounds into range: 4294967295.4 passes.
    if (!(d > -2147483648.5 && d < 4294967295.5)) return false;
    double r = std::round(d);
    // The same 32 bits read as signed: 4294967295 becomes -1 and 2147483648 becomes -2147483648.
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
        return std::strcmp(text, "-0") == 0 ? "0" : text;
    }
    // 17 significant digits are enough to identify a double, so the last pass needs no fallback;
    // 0.1 stops at one digit.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v.real);
        if (std::strtod(text, nullptr) == v.real) break;
    }
    return text;
}

namespace {

// Days from 1 January of year 1 (day 0) in the proleptic Gregorian calendar.
int64_t civilDays(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, so a leap day falls last and
    // shifts no later month.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // day 0 is 1 March of year 0 before the shift
}

}  // namespace

bool daysFromDate(int year, int month, int day, int32_t* days) {
    if (year == 0 && month == 0 && day == 0) {
        *days = 0;
        return true;
    }
    static const int kLengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kLengths[month - 1]) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return false;
    *days = static_cast<int32_t>(civilDays(year, month, day) - civilDays(1, 1, 1) + 1);
    return true;
}

void dateFromDays(int32_t days, int* year, int* month, int* day) {
    if (days <= 0) {
        *year = *month = *day = 0;
        return;
    }
    // Undoes civilDays() on its March-based count. Day 1 gives z = 306, so era and yoe are 0, doy
    // is 306 and mp is 10: day 1, month 1, and the year goes up by one to 1.
    int64_t z = days - 1 + civilDays(1, 1, 1) + 306;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

std::string formatDate(int32_t days) {
    int y, m, d;
    dateFromDays(days, &y, &m, &d);
    char text[24];
    if (days <= 0) return "00-00-00";
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

std::string formatTime(int32_t seconds) {
    char text[32];
    // Widened before negating, because the lowest int32_t has no positive counterpart. -3661
    // becomes -01:01:01.
    int64_t s = seconds < 0 ? -static_cast<int64_t>(seconds) : seconds;
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", seconds < 0 ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

}  // namespace harness::script
