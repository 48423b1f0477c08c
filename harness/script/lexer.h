// Splits one line of a method script into tokens. Names of built-ins may hold
// spaces ("Size of array", "HOST START UP"): the lexer is given the names it
// should read as one token and takes the longest that matches.
#pragma once
#include <string>
#include <vector>

namespace harness::script {

enum class Tok {
    End,
    Name,     // a command, built-in, keyword or process variable name
    Local,    // $name
    Longint,  // integer literal that fits 32 bits (hexadecimal ones wrap)
    Real,
    String,
    LParen, RParen, LBrace, RBrace, Semicolon, Assign,
    Plus, Minus, Times, Divide, IntDivide, Modulo,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, And, Or,
};

struct Token {
    Tok kind = Tok::End;
    std::string text;    // names as written; string literals decoded
    std::string key;     // names in lower case, words joined by single spaces
    double real = 0;
    long long integer = 0;
    size_t column = 0;   // where it starts in the line
    size_t length = 0;   // how many characters of the line it takes
};

class NameSet {
public:
    virtual ~NameSet() = default;
    // Whether `lowerName` (lower case, single spaces) is a name with spaces.
    virtual bool hasSpacedName(const std::string& lowerName) const = 0;
    virtual size_t longestSpacedName() const = 0;  // in words
};

// Throws ScriptError (without a line) on a malformed token.
std::vector<Token> tokenize(const std::string& line, const NameSet& names);

}  // namespace harness::script
