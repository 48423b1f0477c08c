// Variable and array declarations: C_LONGINT(...), ARRAY TEXT($a;n), ...
#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

// Shared by C_STRING and ARRAY STRING, which both take the width as their first argument; 0 and
// 256 are refused alike.
int stringWidth(Arguments& a, size_t i) {
    int32_t w = a.longint(i);
    if (w < 1 || w > 255) fail("a string width must be 1 to 255, got " + std::to_string(w));
    return w;
}

// Makes the built-in for one kind: the returned function keeps `kind`, and a.callee() puts the
// name the script used into the message.
Function declare(VarKind kind) {
    return [kind](Context& c, Arguments& a) {
        if (a.size() == 0) fail(a.callee() + " needs at least one variable");
        for (size_t i = 0; i < a.size(); ++i) {
            // The expression itself is handed on, not its value, because a declaration may name a
            // variable that does not exist yet.
            if (a.expr(i).kind == Expr::Parameter) c.interpreter().defineParameters(a.expr(i), kind);
            else c.interpreter().define(a.expr(i), kind);
        }
        return Value::none();
    };
}

// ARRAY KIND($a;n) and, two-dimensional, ARRAY KIND($a;rows;n).
Function declareArray(ArrayKind kind) {
    // Checks the arguments before it defines anything, so a bad width or count leaves the variable
    // as it was.
    return [kind](Context& c, Arguments& a) {
        bool string = kind == ArrayKind::String;
        a.expectCount(string ? 3 : 2, string ? 4 : 3);
        // Only ARRAY STRING is given a width by the script; the other kinds pass 255 to fill the
        // parameter.
        int width = string ? stringWidth(a, 0) : 255;
        // Position of the array variable, from which the counts are found: 1 in ARRAY
        // STRING(20;$a;5), where the width comes first, and 0 in ARRAY TEXT($a;5).
        size_t at = string ? 1 : 0;
        if (!a.isVariable(at)) fail(a.callee() + " needs an array variable, got '" + a.source(at) + "'");
        int32_t count = a.longint(at + 1);
        // Zero passes and makes an array without elements; only negative counts are refused.
        if (count < 0) fail(a.callee() + " cannot make " + std::to_string(count) + " elements");
        // The test is relative to `at` because the number of arguments alone does not tell. ARRAY
        // TEXT($a;3;4) and ARRAY STRING(20;$a;5) both have three, but only the first reaches at +
        // 3 and is two-dimensional.
        if (a.size() == at + 3) {
            int32_t columns = a.longint(at + 2);
            if (columns < 0) fail(a.callee() + " cannot make " + std::to_string(columns) + " elements");
            c.interpreter().defineArray2D(a.expr(at), kind, count, columns, width);
        } else {
            c.interpreter().defineArray(a.expr(at), kind, count, width);
        }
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
    r.builtin("C_DATE", declare(VarKind::Date));
    r.builtin("C_TIME", declare(VarKind::Time));
    r.builtin("C_POINTER", declare(VarKind::Pointer));
    r.builtin("C_OBJECT", declare(VarKind::Object));
    r.builtin("C_COLLECTION", declare(VarKind::Object));  // held as an opaque object
    r.builtin("C_VARIANT", [](Context&, Arguments& a) {
        // A variant takes the kind of its first value: nothing to declare.
        if (a.size() == 0) fail("C_VARIANT needs at least one variable");
        return Value::none();
    });
    r.builtin("C_STRING", [](Context& c, Arguments& a) {
        if (a.size() < 2) fail("C_STRING needs a width and at least one variable");
        int width = stringWidth(a, 0);
        // Starts at 1, after the width, which then holds for every variable listed:
        // C_STRING(20;$a;$b) gives both a width of 20.
        for (size_t i = 1; i < a.size(); ++i) c.interpreter().define(a.expr(i), VarKind::String, width);
        return Value::none();
    });
    r.builtin("ARRAY INTEGER", declareArray(ArrayKind::Integer));
    r.builtin("ARRAY LONGINT", declareArray(ArrayKind::Longint));
    r.builtin("ARRAY REAL", declareArray(ArrayKind::Real));
    r.builtin("ARRAY TEXT", declareArray(ArrayKind::Text));
    r.builtin("ARRAY STRING", declareArray(ArrayKind::String));
    r.builtin("ARRAY BOOLEAN", declareArray(ArrayKind::Boolean));
    r.builtin("ARRAY DATE", declareArray(ArrayKind::Date));
    r.builtin("ARRAY TIME", declareArray(ArrayKind::Time));
    r.builtin("ARRAY POINTER", declareArray(ArrayKind::Pointer));
    r.builtin("ARRAY PICTURE", declareArray(ArrayKind::Picture));
    r.builtin("ARRAY OBJECT", declareArray(ArrayKind::Object));
}

}  // namespace harness::script
