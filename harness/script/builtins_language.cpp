// 4D's language commands that methods use most beside a plug-in's commands:
// parameters, texts, numbers, dates and times, pointers and kinds.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "script/error.h"
#include "script/interpreter.h"
#include "toolbox/clock.h"
#include "toolbox/text.h"

namespace harness::script {
namespace {

// What Type answers, by 4D's numbering.
int32_t typeNumber(const Variable& v) {
    switch (v.kind()) {
        case VarKind::Longint: return 9;
        case VarKind::Integer: return 8;
        case VarKind::Real: return 1;
        case VarKind::Boolean: return 6;
        case VarKind::String: return 24;
        case VarKind::Text: return 2;
        case VarKind::Blob: return 30;
        case VarKind::Picture: return 3;
        case VarKind::Date: return 4;
        case VarKind::Time: return 11;
        case VarKind::Pointer: return 23;
        case VarKind::Object: return 38;
        // The values of ArrayKind are themselves the answer, so renumbering that enum would change
        // what scripts see.
        case VarKind::Array: return static_cast<int32_t>(v.arrayKind());
        case VarKind::Array2D: return 13;
    }
    // The same number typeBuiltin gives for a variable that does not exist.
    return 5;
}

// Works byte by byte and keeps the length. The casts to unsigned char are needed because toupper
// and tolower are undefined for the negative values a char above 127 can have.
std::string changeCase(std::string s, bool upper) {
    // Host characters: ASCII letters and the accented ones of the host's set
    // are left to ASCII rules; 4D's own tables are wider.
    for (char& c : s)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// String(number; format) for the formats methods write: "###,##0.00",
// "0000", "#,##0" with text before and after the placeholders, and a
// negative form after ';'.
std::string formatWith(double value, const std::string& format) {
    // Traced for 1234.5 with "###,##0.00": the whole part "###,##0" asks for grouping and at least
    // one digit, the fraction "00" for two decimals, so "1234.50" is printed, split and grouped
    // into "1,234.50".
    std::string positive = format, negative;
    size_t semi = format.find(';');
    if (semi != std::string::npos) {
        positive = format.substr(0, semi);
        negative = format.substr(semi + 1);
    }
    // The negative form brings its own sign, so no minus is added with it: -5 with "0;(0)" gives
    // "(5)".
    const std::string& f = value < 0 && !negative.empty() ? negative : positive;
    size_t first = f.find_first_of("#0"), last = f.find_last_of("#0");
    // The chosen form may have no placeholder although the whole format has one: -3 with "0;none"
    // gives "none".
    if (first == std::string::npos) return f;
    std::string prefix = f.substr(0, first), suffix = f.substr(last + 1), body = f.substr(first, last - first + 1);
    size_t point = body.find('.');
    std::string whole = point == std::string::npos ? body : body.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
    int decimals = static_cast<int>(
        std::count_if(fraction.begin(), fraction.end(), [](char c) { return c == '#' || c == '0'; }));
    bool grouping = whole.find(',') != std::string::npos;
    // Each '0' of the whole part demands a digit: 42 with "0000" is padded to "0042".
    int minimumWhole = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
    char digits[64];
    // Formats the size without the sign; the sign is decided below, once the rounded result is
    // known.
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
    std::string text = digits;
    std::string intPart = text.substr(0, text.find('.')), fracPart = decimals ? text.substr(text.find('.') + 1) : "";
    // Without a '0' before the point a lone zero is dropped: 0.5 with "#.00" gives ".50".
    if (intPart == "0" && minimumWhole == 0) intPart.clear();
    while (static_cast<int>(intPart.size()) < minimumWhole) intPart = "0" + intPart;
    // Runs after the padding, so filled-in zeros are grouped too: 5 with "0,000" gives "0,005".
    // Going from right to left keeps the remaining positions valid: 1234567 takes a comma at 4,
    // then at 1.
    if (grouping)
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(static_cast<size_t>(i), ",");
    // Trailing '#' decimals drop their zeros.
    for (int i = decimals - 1;
         i >= 0 && fraction[static_cast<size_t>(i)] == '#' && !fracPart.empty() && fracPart.back() == '0'; --i)
        fracPart.pop_back();
    // The point goes with the last decimal: 5 with "0.##" gives "5", not "5.".
    std::string out = intPart + (fracPart.empty() ? "" : "." + fracPart);
    // A value that rounds to zero takes no minus: -0.004 with "0.00" gives "0.00". The minus
    // stands after the prefix, so -5 with "$0" gives "$-5".
    if (value < 0 && negative.empty() && std::round(std::fabs(value) * std::pow(10, decimals)) != 0) out = "-" + out;
    return prefix + out + suffix;
}

Value stringBuiltin(Context&, Arguments& a) {
    a.expectCount(1, 2);
    Value v = a.value(0);
    if (a.size() == 2) {
        Value format = a.value(1);
        if (v.isNumber() && format.type == Type::Text) {
            // "&x", "&xml" and the other named formats are 4D's own.
            if (format.bytes.find_first_of("#0") == std::string::npos)
                fail("String format \"" + format.bytes + "\" is a 4D format the stand-in host does not provide");
            return Value::ofText(formatWith(v.number(), format.bytes));
        }
        if (v.isNumber() || v.type == Type::Date || v.type == Type::Time) {
            // Date and time formats by number: the host writes ISO forms for all of them.
            if (v.type == Type::Date) return Value::ofText(formatDate(v.longint));
            if (v.type == Type::Time) return Value::ofText(formatTime(v.longint));
        }
        // Reached by kinds that take no format, such as a boolean or a text, and by a number whose
        // format is not a text.
        fail("String cannot format a " + std::string(typeName(v.type)) + " with '" + a.source(1) + "'");
    }
    if (v.isNumber()) return Value::ofText(formatNumber(v));
    if (v.type == Type::Boolean) return Value::ofText(v.boolean ? "True" : "False");
    if (v.type == Type::Text) return v;
    if (v.type == Type::Date) return Value::ofText(formatDate(v.longint));
    if (v.type == Type::Time) return Value::ofText(formatTime(v.longint));
    fail("String cannot convert a " + std::string(typeName(v.type)));
}

Value replaceString(Context&, Arguments& a) {
    a.expectCount(3, 5);
    std::string text = a.text(0), find = a.text(1), by = a.text(2);
    // -1 stands for no limit. A * in the fourth place is the exact-match mark, not a count, and
    // must not be read as a number.
    int32_t times = a.size() > 3 && a.expr(3).kind != Expr::Star ? a.longint(3) : -1;
    bool exact = a.size() > 3 && a.expr(a.size() - 1).kind == Expr::Star;
    // An empty search text would match everywhere without moving `at`, and the loop below would
    // not end.
    if (find.empty()) return Value::ofText(text);
    std::string out;
    size_t at = 0;
    // Without the * both sides are compared in lower case, so "ABC" matches "abc", while the
    // copied text keeps its own case.
    auto same = [&](size_t i) {
        if (exact) return text.compare(i, find.size(), find) == 0;
        return changeCase(text.substr(i, find.size()), false) == changeCase(find, false);
    };
    // Goes on behind each replaced piece and does not search the replacement: "aaa" with "aa"
    // replaced by "b" gives "ba". Once `times` reaches 0 the rest is copied unchanged, so a count
    // of 1 turns "a-a-a" into "a+a-a" when "-" becomes "+".
    while (at < text.size()) {
        if (times != 0 && at + find.size() <= text.size() && same(at)) {
            out += by;
            at += find.size();
            if (times > 0) --times;
        } else {
            out += text[at++];
        }
    }
    return Value::ofText(out);
}

Value positionBuiltin(Context&, Arguments& a) {
    a.expectCount(2, 4);
    std::string find = a.text(0), text = a.text(1);
    int32_t start = a.size() > 2 && a.expr(2).kind != Expr::Star ? a.longint(2) : 1;
    if (find.empty() || start < 1) return Value::ofLongint(0);
    // Script positions count from 1, those of find from 0. "b" in "abcb" is at 2, or at 4 when the
    // search starts at 3; a start past the end finds nothing and answers 0.
    size_t at = text.find(find, static_cast<size_t>(start - 1));
    return Value::ofLongint(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
}

Value typeBuiltin(Context& c, Arguments& a) {
    a.expectCount(1);
    // Any other expression is evaluated, and an unnamed variable of the matching kind lets
    // typeNumber serve values and variables alike.
    if (!a.isVariable(0) && a.expr(0).kind != Expr::Element) {
        Value v = a.value(0);
        return Value::ofLongint(typeNumber(Variable("", kindFor(v.type))));
    }
    // Looked up rather than evaluated, so an array answers with its own kind and a missing
    // variable can answer 5. An element the lookup does not give is evaluated instead.
    Variable* v = c.interpreter().lookup(a.expr(0));
    if (!v && a.expr(0).kind == Expr::Element)
        return Value::ofLongint(typeNumber(Variable("", kindFor(a.value(0).type))));
    return Value::ofLongint(v ? typeNumber(*v) : 5);
}

int32_t today() {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    int32_t days = 0;
    // std::tm counts years from 1900 and months from 0, hence the two additions.
    daysFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, &days);
    return days;
}

// Takes dates only: a text that looks like a date is refused, not converted.
Value dateArgument(Arguments& a, size_t i) {
    Value v = a.value(i);
    if (v.type != Type::Date)
        fail("argument " + std::to_string(i + 1) + " of " + a.callee() + " must be a date, got '" + a.source(i) + "'");
    return v;
}

double numberArgument(Arguments& a, size_t i) { return a.real(i); }

// Year of, Month of, Day of: part 0, 1 or 2 of the date.
Function datePart(int part) {
    return [part](Context&, Arguments& a) {
        a.expectCount(1);
        int parts[3];
        dateFromDays(dateArgument(a, 0).longint, &parts[0], &parts[1], &parts[2]);
        return Value::ofLongint(parts[part]);
    };
}

}  // namespace

void registerLanguageBuiltins(Registry& r) {
    r.builtin("String", stringBuiltin);
    r.builtin("Position", positionBuiltin);
    r.builtin("Replace string", replaceString);
    r.builtin("Uppercase", [](Context&, Arguments& a) {
        a.expectCount(1, 2);
        return Value::ofText(changeCase(a.text(0), true));
    });
    r.builtin("Lowercase", [](Context&, Arguments& a) {
        a.expectCount(1, 2);
        return Value::ofText(changeCase(a.text(0), false));
    });
    // Asserted(condition{;message}): ASSERT that answers the condition.
    r.builtin("Asserted", [](Context&, Arguments& a) {
        a.expectCount(1, 2);
        // The answer can only be True, since a false condition ends the script; without a message
        // the condition's source text is shown.
        if (!a.boolean(0)) fail("ASSERT failed: " + (a.size() > 1 ? a.text(1) : a.source(0)));
        return Value::ofBoolean(true);
    });
    // Choose(criterion; value; ...): by a boolean the first value (True) or
    // the second, by a number the value at that place counted from 0.
    r.builtin("Choose", [](Context&, Arguments& a) {
        if (a.size() < 2)
            fail("Choose takes a criterion and at least one value, got " + std::to_string(a.size()) + " argument(s)");
        Value criterion = a.value(0);
        int32_t at;
        // Puts both kinds of criterion on one index from 0: True is 0, False is 1, and a number is
        // rounded down, so 1.9 picks the second value.
        if (criterion.type == Type::Boolean) at = criterion.boolean ? 0 : 1;
        else if (!criterion.isNumber() || !realToLongint(std::floor(criterion.number()), &at))
            fail("Choose needs a boolean or a number as its criterion, got '" + a.source(0) + "'");
        // The criterion is argument 0, so index `at` needs argument at + 1. With two values, 0 and
        // 1 are accepted and 2 is refused.
        if (at < 0 || static_cast<size_t>(at) + 1 >= a.size())
            fail("Choose has no value for " + a.source(0) + " (" + std::to_string(a.size() - 1) + " value(s))");
        return a.value(static_cast<size_t>(at) + 1);
    });
    // The running method's name: its file's, without the folder and ".4dm".
    r.builtin("Current method name", [](Context& c, Arguments& a) {
        a.expectCount(0);
        std::string name = c.interpreter().runningFile();
        // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
        // whole name.
        name = name.substr(name.find_last_of("\\/") + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".4dm") == 0) name.resize(name.size() - 4);
        TbWindowsToHostText(name.data(), static_cast<int32_t>(name.size()));
        return Value::ofText(name);
    });
    r.builtin("Count parameters", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(c.interpreter().parameterCount());
    });
    r.builtin("Type", typeBuiltin);
    r.builtin("Undefined", [](Context& c, Arguments& a) {
        a.expectCount(1);
        // Only a variable can be undefined; any other expression answers False without being
        // evaluated here.
        if (!a.isVariable(0)) return Value::ofBoolean(false);
        return Value::ofBoolean(c.interpreter().lookup(a.expr(0)) == nullptr);
    });
    r.builtin("Is nil pointer", [](Context&, Arguments& a) {
        a.expectCount(1);
        Value p = a.value(0);
        if (p.type != Type::Pointer) fail("Is nil pointer needs a pointer, got '" + a.source(0) + "'");
        return Value::ofBoolean(p.pointeeName.empty());
    });
    r.builtin("Current date", [](Context&, Arguments& a) {
        a.expectCount(0, 1);
        return Value::ofDate(today());
    });
    r.builtin("Current time", [](Context&, Arguments& a) {
        a.expectCount(0, 1);
        // Reads the machine's clock in local time, as Current date does, so HOST ADVANCE TICKS
        // does not move it.
        std::time_t now = std::time(nullptr);
        std::tm local = *std::localtime(&now);
        return Value::ofTime(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    });
    // The host's clock: frozen in a test run, moved by HOST ADVANCE TICKS.
    r.builtin("Tickcount", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(static_cast<int32_t>(TbTickCount()));
    });
    r.builtin("Milliseconds", [](Context&, Arguments& a) {
        a.expectCount(0);
        // A tick is a sixtieth of a second, so 90 ticks are 1500. The product is made in 64 bits
        // to avoid overflow, then cut to its low 32, so the answer wraps and can be negative.
        return Value::ofLongint(static_cast<int32_t>(static_cast<uint32_t>(TbTickCount() * 1000ull / 60)));
    });
    r.builtin("Abs", [](Context&, Arguments& a) {
        a.expectCount(1);
        Value v = a.value(0);
        // The lowest longint, -2147483648, has no positive counterpart in 32 bits, so it alone
        // among longints is answered as a real.
        if (v.type == Type::Longint)
            return v.longint == INT32_MIN ? Value::ofReal(2147483648.0) : Value::ofLongint(std::abs(v.longint));
        return Value::ofReal(std::fabs(numberArgument(a, 0)));
    });
    r.builtin("Int", [](Context&, Arguments& a) {
        a.expectCount(1);
        // Rounds down, not towards zero: Int(-1.5) is -2, where Trunc(-1.5;0) is -1.
        return Value::ofReal(std::floor(numberArgument(a, 0)));
    });
    r.builtin("Trunc", [](Context&, Arguments& a) {
        a.expectCount(2);
        double scale = std::pow(10.0, a.longint(1));
        return Value::ofReal(std::trunc(numberArgument(a, 0) * scale) / scale);
    });
    r.builtin("Round", [](Context&, Arguments& a) {
        a.expectCount(2);
        // A negative number of places rounds before the point: for -2 the scale is 0.01, and 1234
        // becomes 12.34, 12 and then 1200. Halves go away from zero, so -2.5 to 0 places is -3.
        double scale = std::pow(10.0, a.longint(1));
        return Value::ofReal(std::round(numberArgument(a, 0) * scale) / scale);
    });
    r.builtin("Mod", [](Context&, Arguments& a) {
        a.expectCount(2);
        return applyBinary(Tok::Modulo, a.value(0), a.value(1));
    });
    r.builtin("Year of", datePart(0));
    r.builtin("Month of", datePart(1));
    r.builtin("Day of", datePart(2));
    r.builtin("Add to date", [](Context&, Arguments& a) {
        a.expectCount(4);
        int y, m, d;
        int32_t from = dateArgument(a, 0).longint;
        // The null date, held as 0, stays null whatever is added.
        if (from == 0) return Value::ofDate(0);
        dateFromDays(from, &y, &m, &d);
        // Counts months from year 0 with January as 0, in 64 bits so that large arguments do not
        // overflow. One month after 31 January 2024 is 24289, which is year 2024 with 1 left over,
        // so February. From its first day 30 more days lead to 2 March.
        int64_t months = static_cast<int64_t>(y) * 12 + (m - 1) + a.longint(2) +
                         static_cast<int64_t>(a.longint(1)) * 12;
        int32_t first;
        if (!daysFromDate(static_cast<int>(months / 12), static_cast<int>(months % 12) + 1, 1, &first))
            fail("Add to date leaves the calendar");
        // A day past the month's end runs into the next month, as in 4D.
        return applyBinary(Tok::Plus, Value::ofDate(first), Value::ofLongint(d - 1 + a.longint(3)));
    });
    r.builtin("Time string", [](Context&, Arguments& a) {
        a.expectCount(1);
        Value v = a.value(0);
        int32_t n;
        if (v.type == Type::Time) n = v.longint;
        else if (!v.isNumber() || !realToLongint(v.number(), &n))
            fail("Time string needs a time or a number of seconds");
        return Value::ofText(formatTime(n));
    });
    r.builtin("TRACE", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::none();  // no debugger in the stand-in host
    });
}

}  // namespace harness::script
