// The tokens of one script line.
#include "script/lexer.h"

#include <cctype>
#include <cstdlib>

#include "script/charset.h"
#include "script/error.h"

namespace harness::script {
namespace {

// Cuts one script line into tokens from left to right and closes the list with an End token. The
// index i marks the next unread character; each branch of the main loop recognises one sort of
// token, stores it and moves i past it, or fails on malformed input. Runs of words are checked
// against the caller's NameSet, so a name with spaces can become a single token. Names keep their
// spelling in text and get a lower-case key for look-ups.
bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<Token> tokenize(const std::string& line, const NameSet& names) {
    std::vector<Token> tokens;
    size_t i = 0;
    // Moves i itself, so callers must not advance it again. Numbers and strings build their own
    // tokens because they carry a decoded value.
    auto add = [&](Tok kind, size_t start, size_t length) {
        Token t;
        t.kind = kind;
        t.column = start;
        t.text = line.substr(start, length);
        t.length = length;
        tokens.push_back(t);
        i = start + length;
    };
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Must come before the operators, or a comment would read as two divisions. A "//" inside
        // a string never gets here, as the string branch takes the whole literal.
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        size_t start = i;
        if (nameStart(c)) {
            // Words of this name and the names with spaces it may begin.
            // Words are joined with single spaces for the look-up, however they are spaced.
            std::vector<size_t> ends;
            // Runs parallel to ends: entry k covers the first k + 1 words. "Size of array" gives
            // "size", "size of" and "size of array".
            std::vector<std::string> joined;
            std::string words;
            size_t j = i;
            while (true) {
                size_t w = j;
                while (j < line.size() && nameChar(line[j])) ++j;
                words += (words.empty() ? "" : " ") + lower(line.substr(w, j - w));
                ends.push_back(j);
                joined.push_back(words);
                size_t k = j;
                while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
                // Gathering stops when enough words are held for the longest spaced name, when no
                // blank follows, or when the next character cannot start a name.
                if (ends.size() > names.longestSpacedName() || k == j || k >= line.size() || !nameStart(line[k])) break;
                j = k;
            }
            size_t word = 0;
            // Tries the longest run first and stops at two words. If none is known, word stays 0
            // and the first word alone is the name; the words left over are read again as later
            // tokens.
            for (size_t k = ends.size(); k > 1; --k)
                if (names.hasSpacedName(joined[k - 1])) {
                    word = k - 1;
                    break;
                }
            add(Tok::Name, start, ends[word] - start);
            tokens.back().key = joined[word];
            continue;
        }
        if (c == '$') {
            size_t j = i + 1;
            while (j < line.size() && nameChar(line[j])) ++j;
            if (j == i + 1) fail("'$' must be followed by a local variable's name");
            add(Tok::Local, start, j - start);
            // The key keeps the dollar sign: "$Total" becomes "$total".
            tokens.back().key = lower(tokens.back().text);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            Token t;
            t.column = start;
            if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                size_t j = i + 2;
                unsigned long long v = 0;
                while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j]))) {
                    v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(line[j])) ? line[j] - '0' : std::tolower(line[j]) - 'a' + 10);
                    // Checked after each digit, so v cannot overflow its 64 bits however long the
                    // literal is; leading zeros do no harm.
                    if (v > 0xFFFFFFFFull) fail("hexadecimal literal wider than 32 bits");
                    ++j;
                }
                if (j == i + 2) fail("'0x' must be followed by hexadecimal digits");
                t.kind = Tok::Longint;
                t.integer = static_cast<int32_t>(static_cast<uint32_t>(v));  // 0xFFFFFFFF is -1
                t.text = line.substr(start, j - start);
                i = j;
            } else {
                char* end = nullptr;
                double d = std::strtod(line.c_str() + i, &end);
                size_t j = static_cast<size_t>(end - line.c_str());
                t.text = line.substr(start, j - start);
                bool integral = t.text.find_first_of(".eE") == std::string::npos;
                // Larger whole numbers become Real: 2147483648 is still a Longint token,
                // 2147483649 is not.
                if (integral && d <= 2147483648.0) {
                    // 2147483648 itself is kept for a leading minus sign.
                    t.kind = Tok::Longint;
                    t.integer = std::strtoll(t.text.c_str(), nullptr, 10);
                } else {
                    t.kind = Tok::Real;
                    t.real = d;
                }
                i = j;
            }
            // Catches letters stuck to a number: "12ab" fails with '12a' quoted. It also catches
            // "3e", where strtod stops before the e.
            if (i < line.size() && nameChar(line[i])) fail("malformed number '" + line.substr(start, i + 1 - start) + "'");
            t.length = i - start;
            tokens.push_back(t);
            continue;
        }
        if (c == '"') {
            std::string text;
            size_t j = i + 1;
            for (;; ++j) {
                if (j >= line.size()) fail("unterminated string");
                char d = line[j];
                if (d == '"') break;
                if (d == '\\') {
                    // Steps onto the escaped character, so an escaped quote does not end the
                    // string. A backslash at the very end of the line leaves the string
                    // unterminated.
                    if (++j >= line.size()) fail("unterminated string");
                    switch (line[j]) {
                        case '\\': text += '\\'; break;
                        case '"': text += '"'; break;
                        case 't': text += '\t'; break;
                        case 'r': text += '\r'; break;
                        case 'n': text += '\n'; break;
                        default: fail(std::string("unknown escape '\\") + line[j] + "' in a string");
                    }
                } else {
                    text += d;
                }
            }
            Token t;
            t.kind = Tok::String;
            t.column = start;
            t.text = sourceToHost(text);
            // Counted in the source line, quotes and backslashes included: "a\tb" takes 6
            // characters there, though it decodes to 3.
            t.length = j + 1 - start;
            tokens.push_back(t);
            i = j + 1;
            continue;
        }
        // Two-character operators go first, or "<=" would split into Less and Equal. At the last
        // character substr returns just one, which matches none of them.
        auto two = line.substr(i, 2);
        if (two == ":=") { add(Tok::Assign, start, 2); continue; }
        if (two == "<=") { add(Tok::LessEqual, start, 2); continue; }
        if (two == ">=") { add(Tok::GreaterEqual, start, 2); continue; }
        Tok kind;
        switch (c) {
            case '(': kind = Tok::LParen; break;
            case ')': kind = Tok::RParen; break;
            case '{': kind = Tok::LBrace; break;
            case '}': kind = Tok::RBrace; break;
            case ';': kind = Tok::Semicolon; break;
            case '+': kind = Tok::Plus; break;
            case '-': kind = Tok::Minus; break;
            case '*': kind = Tok::Times; break;
            case '/': kind = Tok::Divide; break;
            case '\\': kind = Tok::IntDivide; break;
            case '%': kind = Tok::Modulo; break;
            case '=': kind = Tok::Equal; break;
            case '#': kind = Tok::NotEqual; break;
            case '<': kind = Tok::Less; break;
            case '>': kind = Tok::Greater; break;
            case '&': kind = Tok::And; break;
            case '|': kind = Tok::Or; break;
            // kind has no initial value, so this relies on fail not returning. A ':' without '='
            // ends here too.
            default: fail(std::string("unexpected character '") + c + "'");
        }
        add(kind, start, 1);
    }
    Token end;
    end.kind = Tok::End;
    // The end of the whole line, even when a comment stopped the scan earlier.
    end.column = line.size();
    tokens.push_back(end);
    return tokens;
}

}  // namespace harness::script
