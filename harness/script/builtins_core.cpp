// 4D's language built-ins: assertions, alerts, text and number functions.
#include <cstdlib>
#include <cstring>

#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

// 4D's Num: the number at the start of the text (after spaces), 0 when none.
double readNumber(const std::string& text) {
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    if (!(*s == '-' || *s == '+' || *s == '.' || (*s >= '0' && *s <= '9'))) return 0;
    char* end = nullptr;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 0;  // not a 4D number form
    double d = std::strtod(s, &end);
    return end == s ? 0 : d;
}

Value assertBuiltin(Context&, Arguments& a) {
    a.expectCount(1, 2);
    if (a.boolean(0)) return {};
    fail("ASSERT failed: " + (a.size() > 1 ? a.text(1) : a.source(0)));
}

Value alertBuiltin(Context& c, Arguments& a) {
    a.expectCount(1);
    Value v = a.value(0);
    std::string text = v.type == Type::Text ? v.bytes : v.isNumber() ? formatNumber(v) : "";
    if (v.type == Type::Boolean) text = v.boolean ? "True" : "False";
    // One line per alert: line breaks are shown as their escapes.
    std::string line;
    for (char ch : text) {
        if (ch == '\r') line += "\\r";
        else if (ch == '\n') line += "\\n";
        else line += ch;
    }
    c.print(line);
    return {};
}

Value stringBuiltin(Context&, Arguments& a) {
    a.expectCount(1);
    Value v = a.value(0);
    if (v.isNumber()) return Value::ofText(formatNumber(v));
    if (v.type == Type::Boolean) return Value::ofText(v.boolean ? "True" : "False");
    if (v.type == Type::Text) return v;
    fail("String cannot convert a " + std::string(typeName(v.type)));
}

Value numBuiltin(Context&, Arguments& a) {
    a.expectCount(1);
    Value v = a.value(0);
    if (v.isNumber()) return Value::ofReal(v.number());
    if (v.type == Type::Boolean) return Value::ofReal(v.boolean ? 1 : 0);
    return Value::ofReal(readNumber(a.text(0)));
}

Value substringBuiltin(Context&, Arguments& a) {
    a.expectCount(2, 3);
    std::string text = a.text(0);
    int64_t start = a.longint(1);
    int64_t length = a.size() > 2 ? a.longint(2) : static_cast<int64_t>(text.size());
    if (start < 1) start = 1;
    if (length <= 0 || start > static_cast<int64_t>(text.size())) return Value::ofText("");
    return Value::ofText(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

Value positionBuiltin(Context&, Arguments& a) {
    a.expectCount(2);
    std::string find = a.text(0), text = a.text(1);
    if (find.empty()) return Value::ofLongint(0);
    size_t at = text.find(find);
    return Value::ofLongint(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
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
    return Value::ofLongint(static_cast<unsigned char>(text[0]));
}

Value sizeOfArrayBuiltin(Context&, Arguments& a) {
    a.expectCount(1);
    Variable& v = a.variable(0);
    if (v.kind() != VarKind::Array) fail(v.name() + " is not an array");
    return Value::ofLongint(v.count());
}

}  // namespace

void registerCoreBuiltins(Registry& r) {
    r.builtin("ASSERT", assertBuiltin);
    r.builtin("ALERT", alertBuiltin);
    r.builtin("String", stringBuiltin);
    r.builtin("Num", numBuiltin);
    r.builtin("Length", [](Context&, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(static_cast<int32_t>(a.text(0).size()));
    });
    r.builtin("Char", charBuiltin);
    r.builtin("Character code", characterCodeBuiltin);
    r.builtin("Substring", substringBuiltin);
    r.builtin("Position", positionBuiltin);
    r.builtin("Size of array", sizeOfArrayBuiltin);
    r.builtin("Current process", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(c.process().number());
    });
    r.builtin("True", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofBoolean(true);
    });
    r.builtin("False", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofBoolean(false);
    });
    r.builtin("Not", [](Context&, Arguments& a) {
        a.expectCount(1);
        return Value::ofBoolean(!a.boolean(0));
    });
}

}  // namespace harness::script
