// 4D's language built-ins: assertions, alerts, text and number functions.
#include <cstdlib>
#include <cstring>

#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

// 4D's Num: the number that the text's digits make, other characters ignored
// ("A1B2C3" is 123); a minus before the first digit, the first decimal point
// and an exponent ("-1.5e2") count. 0 when there are no digits.
double readNumber(const std::string& text) {
    // Collects only the characters strtod can read, in order, so the text is converted once at the
    // end.
    std::string number;
    bool digits = false, point = false, exponent = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            number += ch;
            digits = true;
        } else if (ch == '-' && !digits && number.empty()) {
            // The empty check also refuses a second minus and one after a decimal point, so "--5"
            // gives -5 and ".-5" gives 0.5.
            number += ch;
        } else if (ch == '.' && !point && !exponent) {
            number += ch;
            point = true;
        } else if ((ch == 'e' || ch == 'E') && digits && !exponent) {
            // Index of the first exponent digit, one further on when a sign follows the e.
            size_t at = i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') ? i + 2 : i + 1;
            // An e with no digit after it is an ordinary letter and is skipped: "2 eggs" is 2.
            if (at >= text.size() || text[at] < '0' || text[at] > '9') continue;
            number += 'e';
            if (at > i + 1) number += text[i + 1];
            // The loop's own increment then lands on the first exponent digit, which the digit
            // branch adds. "-1.5e2" is collected whole and gives -150.
            i = at - 1;
            exponent = true;
        }
    }
    // Without digits the collected text may be just "-" or ".", so it is not converted.
    return digits ? std::strtod(number.c_str(), nullptr) : 0;
}

Value assertBuiltin(Context&, Arguments& a) {
    a.expectCount(1, 2);
    if (a.boolean(0)) return {};
    // The message is asked for only on failure. Without one, the condition as written in the
    // script stands in for it. Nothing is returned after this, so fail must not return.
    fail("ASSERT failed: " + (a.size() > 1 ? a.text(1) : a.source(0)));
}

Value alertBuiltin(Context& c, Arguments& a) {
    a.expectCount(1);
    Value v = a.value(0);
    // A value that is neither text, number nor boolean prints as an empty line.
    std::string text = v.type == Type::Text ? v.bytes : v.isNumber() ? formatNumber(v) : "";
    if (v.type == Type::Boolean) text = v.boolean ? "True" : "False";
    // A text of several lines prints as those lines, whether they end with a
    // carriage return (4D's line end), a line feed (what captured output
    // holds) or both; a break at the very end adds no empty line.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            line += ch;
            continue;
        }
        // Steps onto the line feed so the pair counts as one break, and so the end test below sees
        // the true last character.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        c.print(line);
        line.clear();
        // "a" followed by a final break prints one line, and "a" followed by two breaks prints "a"
        // and an empty line.
        if (i + 1 == text.size()) return {};
    }
    // Prints what follows the last break. An empty text never enters the loop and still prints one
    // empty line.
    c.print(line);
    return {};
}

Value numBuiltin(Context&, Arguments& a) {
    a.expectCount(1, 2);
    Value v = a.value(0);
    if (v.isNumber()) return Value::ofReal(v.number());
    if (v.type == Type::Boolean) return Value::ofReal(v.boolean ? 1 : 0);
    std::string text = a.text(0);
    // Num(text; separator): the decimal separator the text uses.
    if (a.size() > 1) {
        std::string separator = a.text(1);
        if (separator.size() == 1 && separator != ".")
            for (char& ch : text) ch = ch == '.' ? ',' : ch == separator[0] ? '.' : ch;
    }
    return Value::ofReal(readNumber(text));
}

Value substringBuiltin(Context&, Arguments& a) {
    a.expectCount(2, 3);
    std::string text = a.text(0);
    int64_t start = a.longint(1);
    int64_t length = a.size() > 2 ? a.longint(2) : static_cast<int64_t>(text.size());
    // Raising the start does not shorten the length: start -1 with length 2 on "abc" gives "ab".
    if (start < 1) start = 1;
    // This has to come before substr, which throws when the position is beyond the end. A length
    // that runs past the end is fine, since substr stops there.
    if (length <= 0 || start > static_cast<int64_t>(text.size())) return Value::ofText("");
    return Value::ofText(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

Value charBuiltin(Context&, Arguments& a) {
    a.expectCount(1);
    int32_t code = a.longint(0);
    if (code < 0 || code > 255) fail("Char needs a code from 0 to 255, got " + std::to_string(code));
    return Value::ofText(std::string(1, static_cast<char>(code)));
}

Value characterCodeBuiltin(Context&, Arguments& a) {
    a.expectCount(1);
    std::string text = a.text(0);
    if (text.empty()) fail("Character code of an empty text");
    // Through unsigned char, codes above 127 stay positive, so Char(200) read back here gives 200
    // and not -56.
    return Value::ofLongint(static_cast<unsigned char>(text[0]));
}

Value sizeOfArrayBuiltin(Context&, Arguments& a) {
    a.expectCount(1);
    Variable& v = a.variable(0);
    if (!v.isArray()) fail(v.name() + " is not an array");
    return Value::ofLongint(v.count());
}

}  // namespace

void registerCoreBuiltins(Registry& r) {
    r.builtin("ASSERT", assertBuiltin);
    r.builtin("ALERT", alertBuiltin);
    r.builtin("Num", numBuiltin);
    r.builtin("Length", [](Context&, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(static_cast<int32_t>(a.text(0).size()));
    });
    r.builtin("Char", charBuiltin);
    r.builtin("Character code", characterCodeBuiltin);
    r.builtin("Substring", substringBuiltin);
    r.builtin("Size of array", sizeOfArrayBuiltin);
    r.builtin("Current process", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(c.process().number());
    });
    auto answering = [](bool b) {
        return [b](Context&, Arguments& a) {
            a.expectCount(0);
            return Value::ofBoolean(b);
        };
    };
    r.builtin("True", answering(true));
    r.builtin("False", answering(false));
    // The stand-in host runs on Windows.
    r.builtin("Is Windows", answering(true));
    r.builtin("Is macOS", answering(false));
    r.builtin("Not", [](Context&, Arguments& a) {
        a.expectCount(1);
        return Value::ofBoolean(!a.boolean(0));
    });
}

}  // namespace harness::script
