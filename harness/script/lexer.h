// Splits one line of a method script into tokens. Names of built-ins may hold
// spaces ("Size of array", "HOST START UP"): the lexer is given the names it
// should read as one token and takes the longest that matches. A name 4D
// wrote with its token ("Form event code:C388", "On Load:K2:1",
// "Command:P1234:5") is one token whatever its words, and a number the host
// knows names what it names, in whatever language the name is written.
#pragma once
#include <string>
#include <vector>

namespace harness::script {

enum class Tok {
    End,
    Name,           // a command, built-in, keyword or process variable name
    Local,          // $name
    Interprocess,   // <>name
    LocalIndirect,  // ${ (a parameter by its number; the expression and } follow)
    Table,          // [Table] or [Table]Field
    Date,           // !2020-01-31! (in `integer`, as a day count)
    Time,           // ?01:02:03? (in `integer`, seconds)
    Longint,        // integer literal that fits 32 bits (hexadecimal ones wrap)
    Real,
    String,
    LParen,
    RParen,
    LBrace,
    RBrace,
    Semicolon,
    Comma,
    Assign,
    Colon,
    Dot,
    Arrow,
    Question,
    LChar,
    RChar,  // [[ and ]]
    PlusAssign,
    MinusAssign,
    TimesAssign,
    DivideAssign,
    Plus,
    Minus,
    Times,
    Divide,
    IntDivide,
    Modulo,
    Power,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    AndThen,
    OrElse,
    BitXor,
    ShiftLeft,
    ShiftRight,
    BitSet,
    BitClear,
    BitIsSet,
};

// How an operator is written, for messages.
const char* tokenSpelling(Tok t);

struct Token {
    Tok kind = Tok::End;
    std::string text;  // names as written; string literals decoded
    std::string key;   // names in lower case, words joined by single spaces
    double real = 0;
    long long integer = 0;
    size_t column = 0;  // where it starts in the line
    size_t length = 0;  // how many characters of the line it takes
    // A name written with 4D's token: 'C' a command, 'K' a constant, 'P' a
    // plug-in command, and its numbers (Name:K2:15: 2 and 15); 0 otherwise.
    char token = 0;
    int32_t number = 0, subNumber = 0;
    std::string warning;  // a token number that contradicts the name
};

class NameSet {
public:
    virtual ~NameSet() = default;
    // Whether `lowerName` (lower case, single spaces) is a name with spaces.
    virtual bool hasSpacedName(const std::string& lowerName) const = 0;
    virtual size_t longestSpacedName() const = 0;  // in words
    // The name (lower case) a token number stands for in the host, empty
    // when the host does not know it: 'C' commands, 'K' constants.
    virtual std::string tokenName(char token, int32_t number, int32_t subNumber) const { return {}; }
    // The token number the host knows a name by (0: none), to tell a number
    // that contradicts it.
    virtual int32_t tokenNumber(char token, const std::string& lowerName, int32_t* subNumber) const { return 0; }
    // Whether `lowerName` is a name the host knows (as a command or constant).
    virtual bool knowsName(const std::string& lowerName) const { return false; }
};

// A character as the script shows it in a message: one UTF-8 character, or
// the byte's code when it begins none.
std::string characterAt(const std::string& line, size_t i);

// Throws ScriptError (without a line) on a malformed token.
std::vector<Token> tokenize(const std::string& line, const NameSet& names);

}  // namespace harness::script
