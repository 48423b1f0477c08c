// Variable and array declarations: C_LONGINT(...), ARRAY TEXT($a;n), ...
#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

// Turns declaration calls into definitions held by the interpreter. declare and declareArray are
// run once per name at registration and return a function that remembers the kind. They hand over
// the argument's expression, not its value, because the declaration concerns the variable itself.
// The string forms take a width first, which moves the other arguments along by one.
int stringWidth(Arguments& a, size_t i) {
    int32_t w = a.longint(i);
    if (w < 1 || w > 255) fail("a string width must be 1 to 255, got " + std::to_string(w));
    return w;
}

Function declare(VarKind kind) {
    return [kind](Context& c, Arguments& a) {
        if (a.size() == 0) fail(a.callee() + " needs at least one variable");
        // Variables are defined one at a time from left to right, all with the same kind.
        for (size_t i = 0; i < a.size(); ++i) c.interpreter().define(a.expr(i), kind);
        return Value::none();
    };
}

Function declareArray(ArrayKind kind) {
    return [kind](Context& c, Arguments& a) {
        bool string = kind == ArrayKind::String;
        a.expectCount(string ? 3 : 2);
        int width = string ? stringWidth(a, 0) : 255;
        // Position of the array argument, with the count right after it. ARRAY STRING(20;$a;5) has
        // its array at 1 and count at 2, ARRAY TEXT($a;5) at 0 and 1.
        size_t at = string ? 1 : 0;
        if (!a.isVariable(at)) fail(a.callee() + " needs an array variable, got '" + a.source(at) + "'");
        int32_t count = a.longint(at + 1);
        // Zero is accepted and makes an array without elements.
        if (count < 0) fail(a.callee() + " cannot make " + std::to_string(count) + " elements");
        c.interpreter().defineArray(a.expr(at), kind, count, width);
        return Value::none();
    };
}

}  // namespace

void registerDeclarations(Registry& r) {
    r.builtin("C_LONGINT", declare(VarKind::Longint));
    r.builtin("C_INTEGER", declare(VarKind::Integer));
    r.builtin("C_REAL", declare(VarKind::Real));
    r.builtin("C_BOOLEAN", declare(VarKind::Boolean));
    r.builtin("C_TEXT", declare(VarKind::Text));
    r.builtin("C_BLOB", declare(VarKind::Blob));
    r.builtin("C_PICTURE", declare(VarKind::Picture));
    // Written out separately because declare treats every argument as a variable, and here the
    // first is the width shared by all the others.
    r.builtin("C_STRING", [](Context& c, Arguments& a) {
        if (a.size() < 2) fail("C_STRING needs a width and at least one variable");
        int width = stringWidth(a, 0);
        for (size_t i = 1; i < a.size(); ++i) c.interpreter().define(a.expr(i), VarKind::String, width);
        return Value::none();
    });
    r.builtin("ARRAY INTEGER", declareArray(ArrayKind::Integer));
    r.builtin("ARRAY LONGINT", declareArray(ArrayKind::Longint));
    r.builtin("ARRAY REAL", declareArray(ArrayKind::Real));
    r.builtin("ARRAY TEXT", declareArray(ArrayKind::Text));
    r.builtin("ARRAY STRING", declareArray(ArrayKind::String));
}

}  // namespace harness::script
