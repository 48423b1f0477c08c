// The parsed form of a method script: expressions and statements, each with
// its line so errors can name it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "script/lexer.h"
#include "script/value.h"

namespace harness::script {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// What a name stands for, decided when the script is parsed.
enum class Callee { Builtin, Directive, Command, Method };

// Where an expression is written: a reference to its line, shared by every
// node of the line, so a node costs no copy of its text.
struct SourceSpan {
    std::shared_ptr<const std::string> line;
    uint32_t from = 0, length = 0;
    std::string text() const { return line ? line->substr(from, length) : std::string(); }
};

// The kinds of variable a script declares with `var` and #DECLARE, and in
// what the host lacks.
enum class Declared { Longint, Real, Boolean, Text, Blob, Picture, Date, Time, Pointer, Object, Variant };

struct Expr {
    enum Kind {
        Literal,
        Local,         // $name
        Process,       // a process variable
        Interprocess,  // <>name, one for every process
        Parameter,     // ${n}: `left` is n
        Document,      // the system variable Document
        Element,       // array{index}: `target` is the array (or a row), `left` the index
        CharAt,        // text[[index]]: `target` the text, `left` the index
        Pointer,       // ->reference: `target`
        Deref,         // pointer->: `left` the pointer
        Unary,         // -left
        Chain,         // args[0] op[0] args[1] op[1] ..., evaluated from left to right
        Ternary,       // args[0] ? args[1] : args[2]
        Call,          // name(args), or name alone
        Star,          // the * argument
        Unavailable,   // something the stand-in host lacks: `name` says what
    } kind = Literal;
    int line = 0;
    SourceSpan span;
    Value literal;
    std::string name;  // variable or callee name as written
    std::string key;   // lower-case name for look-ups
    Tok op = Tok::End;
    std::vector<Tok> ops;  // Chain
    Callee callee = Callee::Builtin;
    ExprPtr target, left;
    std::vector<ExprPtr> args;

    std::string source() const { return span.text(); }
    bool isVariable() const {
        return kind == Local || kind == Process || kind == Interprocess || kind == Parameter || kind == Deref;
    }
    bool isReference() const { return isVariable() || kind == Document || kind == Element || kind == CharAt; }
};

struct Stmt;
struct Branch {
    int line = 0;
    ExprPtr condition;
    std::vector<Stmt> body;
};

struct Stmt {
    enum Kind {
        Assign,
        Call,
        If,
        For,
        While,
        Case,
        Repeat,
        Try,
        Return,
        Break,
        Continue,
        Declare,
        Unavailable
    } kind = Call;
    int line = 0;
    Tok op = Tok::End;  // Assign: the operator of +=, -=, *=, /= (End for :=)
    ExprPtr target;     // Assign: where; For: the counter
    ExprPtr value;  // Assign: what; Call: the call; If, While, Repeat: the condition; For: start; Return: the result
    ExprPtr end, step;  // For
    std::vector<Stmt> body, elseBody;
    std::vector<Branch> branches;  // Case
    std::vector<ExprPtr> targets;  // Declare: the variables
    Declared declared = Declared::Variant;
    std::string message;  // Unavailable: what the host lacks
    int endLine = 0;      // the line of End if / End for / End while / Until
};

// A message about a line: an error, a warning, or something the host lacks.
struct Diagnostic {
    int line = 0;
    std::string message;
};

struct Parameter {
    std::string name, key;
    Declared kind = Declared::Variant;
};

struct Program {
    std::string file;
    std::vector<Stmt> statements;
    int lastLine = 0;
    bool declares = false;  // #DECLARE(...) names the parameters
    int declareLine = 0;    // its line, where a parameter the host passes may not fit
    std::vector<Parameter> parameters;
    Parameter result;                  // -> $r : Kind (name empty: none)
    std::vector<Diagnostic> warnings;  // while reading (a token's number contradicts its name)
    std::vector<Diagnostic> lacks;     // first use of each thing the host lacks
    std::vector<Diagnostic> errors;    // with ParseOptions::collect: every syntax error
};

}  // namespace harness::script
