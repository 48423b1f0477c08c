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
enum class Callee { Builtin, Directive, Command };

struct Expr {
    enum Kind {
        Literal,
        Local,     // $name
        Process,   // a process variable
        Document,  // the system variable Document
        Element,   // array{index}: `target` is the array, `left` the index
        Unary,     // -left
        Binary,    // left op right
        Call,      // name(args), or name alone
    } kind = Literal;
    int line = 0;
    std::string source;  // the expression as written, for messages
    Value literal;
    std::string name;    // variable or callee name as written
    std::string key;     // lower-case name for look-ups
    Tok op = Tok::End;
    Callee callee = Callee::Builtin;
    ExprPtr target, left, right;
    std::vector<ExprPtr> args;

    bool isVariable() const { return kind == Local || kind == Process; }
    bool isReference() const { return isVariable() || kind == Document || kind == Element; }
};

struct Stmt {
    enum Kind { Assign, Call, If, For, While } kind = Call;
    int line = 0;
    ExprPtr target;  // Assign: where; For: the counter
    ExprPtr value;   // Assign: what; Call: the call; If, While: the condition; For: start
    ExprPtr end, step;  // For
    std::vector<Stmt> body, elseBody;
    int endLine = 0;    // the line of End if / End for / End while
};

struct Program {
    std::string file;
    std::vector<Stmt> statements;
    int lastLine = 0;
};

}  // namespace harness::script
