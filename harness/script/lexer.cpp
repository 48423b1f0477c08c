// The tokens of one script line.
#include "script/lexer.h"

#include <cctype>
#include <cstdlib>

#include <algorithm>

#include "script/charset.h"
#include "script/error.h"
#include "script/value.h"

namespace harness::script {
namespace {

// Letters beyond ASCII (UTF-8 bytes) belong to names: 4D allows them.
bool nameStart(char c) {
    // A plain char may be negative, which isalpha must not be given and which would fail the 0x80
    // test.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || u >= 0x80;
}
bool nameChar(char c) { return nameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads the digits at line[*i]; false when there are none.
bool readDigits(const std::string& line, size_t* i, int32_t* value) {
    size_t j = *i;
    // The loop stops once v has nine digits, so the largest result, 999999999, fits an int32_t.
    // Digits beyond that stay unread at *i.
    int64_t v = 0;
    while (j < line.size() && digit(line[j]) && v < 100000000) v = v * 10 + (line[j++] - '0');
    // Neither *i nor *value has been touched here, so the caller can go on from where it was.
    if (j == *i) return false;
    *i = j;
    *value = static_cast<int32_t>(v);
    return true;
}

// The token 4D writes after a name, at line[at]: ":C284", ":K2:15",
// ":P1234:5". Answers its length, 0 when there is none.
size_t tokenSuffix(const std::string& line, size_t at, char* kind, int32_t* number, int32_t* subNumber) {
    // A suffix needs at least three characters: the colon, the letter and one digit.
    if (at + 2 >= line.size() || line[at] != ':') return 0;
    char k = line[at + 1];
    if (k != 'C' && k != 'K' && k != 'P') return 0;
    size_t j = at + 2;
    *subNumber = 0;
    if (!readDigits(line, &j, number)) return 0;
    // The second colon is taken only with a digit behind it; otherwise it stays in the line as a
    // token of its own. ":P1234:5" gives 1234 and 5, length 8.
    if (k != 'C' && j + 1 < line.size() && line[j] == ':' && digit(line[j + 1])) {
        ++j;
        readDigits(line, &j, subNumber);
    }
    // A K token is incomplete without its second number, so ":K2" answers 0. The numbers may have
    // been written by then: callers must look at the length first.
    if (k == 'K' && *subNumber == 0) return 0;
    *kind = k;
    return j - at;
}

// A name that starts with digits ("2D_array"): digits, then a letter that
// does not make them a number (an exponent, 0x).
bool digitName(const std::string& line, size_t i) {
    // True for "2D_array" and "10x", false for "12", "0x1F" and "1e5". tokenize asks this before
    // it tries a number, which would otherwise refuse such names as malformed.
    size_t j = i;
    while (j < line.size() && digit(line[j])) ++j;
    if (j == i || j >= line.size() || !nameStart(line[j])) return false;
    char c = line[j];
    if ((c == 'x' || c == 'X') && j == i + 1 && line[i] == '0') return false;
    // An e makes an exponent only before a digit or a sign, so "2east" is still a name.
    if ((c == 'e' || c == 'E') && j + 1 < line.size() &&
        (digit(line[j + 1]) || line[j + 1] == '-' || line[j + 1] == '+'))
        return false;
    return true;
}

}  // namespace

const char* tokenSpelling(Tok t) {
    switch (t) {
        case Tok::Plus: return "+";
        case Tok::Minus: return "-";
        case Tok::Times: return "*";
        case Tok::Divide: return "/";
        case Tok::IntDivide: return "\\";
        case Tok::Modulo: return "%";
        case Tok::Power: return "^";
        case Tok::Equal: return "=";
        case Tok::NotEqual: return "#";
        case Tok::Less: return "<";
        case Tok::Greater: return ">";
        case Tok::LessEqual: return "<=";
        case Tok::GreaterEqual: return ">=";
        case Tok::And: return "&";
        case Tok::Or: return "|";
        case Tok::AndThen: return "&&";
        case Tok::OrElse: return "||";
        case Tok::BitXor: return "^|";
        case Tok::ShiftLeft: return "<<";
        case Tok::ShiftRight: return ">>";
        case Tok::BitSet: return "?+";
        case Tok::BitClear: return "?-";
        case Tok::BitIsSet: return "??";
        case Tok::PlusAssign: return "+=";
        case Tok::MinusAssign: return "-=";
        case Tok::TimesAssign: return "*=";
        case Tok::DivideAssign: return "/=";
        case Tok::Arrow: return "->";
        case Tok::Question: return "?";
        case Tok::Colon: return ":";
        case Tok::Dot: return ".";
        case Tok::Comma: return ",";
        // Kinds without a spelling here, such as names and literals, share "?" with Question.
        default: return "?";
    }
}

// The whole UTF-8 character that starts at byte i, for use in messages, or "\xHH" when the bytes
// there are not well formed. i must lie inside the line.
std::string characterAt(const std::string& line, size_t i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three. 0 marks a byte that cannot lead.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > line.size())
        return "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    // On a bad continuation byte the line is cut right after byte i. The call then finds the
    // character running past the end and answers the hexadecimal form, so it goes one level deep.
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return characterAt(line.substr(0, i + 1), i);
    return line.substr(i, n);
}

// Each pass looks at the character at i and either skips a blank, stops at a comment, or adds a
// token and moves i past it. The order of the tests decides the reading: names come before
// numbers, literals before operators, and two-character operators before single ones. The code
// relies on fail not returning.
std::vector<Token> tokenize(const std::string& line, const NameSet& names) {
    std::vector<Token> tokens;
    size_t i = 0;
    // Also moves i past the token. Branches that build their Token by hand must set i themselves,
    // or the loop would read the same text again.
    auto add = [&](Tok kind, size_t start, size_t length) {
        Token t;
        t.kind = kind;
        t.column = start;
        t.text = line.substr(start, length);
        t.length = length;
        tokens.push_back(t);
        i = start + length;
    };
    // Decides whether a '.' can be a member access. Literals do not count, and the point inside a
    // number such as 1.5 never gets here, since strtod takes it with the digits.
    auto previousEndsValue = [&]() {
        if (tokens.empty()) return false;
        Tok k = tokens.back().kind;
        return k == Tok::Name || k == Tok::Local || k == Tok::Interprocess || k == Tok::RParen || k == Tok::RBrace ||
               k == Tok::RChar || k == Tok::Table;
    };
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A "//" inside a string is not seen here, because the string branch consumes the string
        // whole.
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        size_t start = i;
        // Tested before the operators, where '#' means not equal. The capitals must match, and a
        // name character behind it, as in "#DECLARED", makes it the operator and a name again.
        if (c == '#' && line.compare(i, 8, "#DECLARE") == 0 && (i + 8 >= line.size() || !nameChar(line[i + 8]))) {
            add(Tok::Name, start, 8);
            tokens.back().key = "#declare";
            continue;
        }
        if (nameStart(c) || digitName(line, i)) {
            // Words of this name and the names with spaces it may begin.
            // Words are joined with single spaces for the look-up, however
            // they are spaced; words after the first may start with a digit
            // ("Get 4D folder"). A token after a word ends the name there.
            std::vector<size_t> ends;
            // joined[k] is the first k + 1 words in lower case, and ends[k] the offset just after
            // the last of them. "Get 4D folder" at the start of a line gives "get", "get 4d", "get
            // 4d folder" and 3, 6, 13.
            std::vector<std::string> joined;
            std::string words;
            size_t j = i;
            char token = 0;
            int32_t number = 0, subNumber = 0;
            size_t suffix = 0;
            // At least 8 words are gathered even when the known names are shorter, since a token
            // can close a longer name that `names` does not list.
            const size_t longest = std::max<size_t>(names.longestSpacedName(), 8);
            while (true) {
                size_t w = j;
                while (j < line.size() && nameChar(line[j])) ++j;
                words += (words.empty() ? "" : " ") + lower(line.substr(w, j - w));
                ends.push_back(j);
                joined.push_back(words);
                // Looked for directly behind each word, before any blanks are skipped: a token
                // must touch its name.
                suffix = tokenSuffix(line, j, &token, &number, &subNumber);
                if (suffix) break;
                size_t k = j;
                while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
                // Stops at the word limit, at a word with no blank behind it, at the end of the
                // line, or before something that cannot continue a name.
                if (ends.size() >= longest || k == j || k >= line.size() || !nameChar(line[k])) break;
                j = k;
            }
            size_t word = 0;
            if (suffix) {
                // The token marks where the name ends, so the words read so far are one name,
                // whether known or not.
                word = ends.size() - 1;
                // "return Value:C1" is the keyword and a name.
                if (word > 0 && joined[0] == "return") {
                    add(Tok::Name, start, ends[0] - start);
                    tokens.back().key = "return";
                    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
                    start = i;
                    // Drops "return " (six letters and a space) from the key. ends[word] needs no
                    // change, as it is an offset in the line.
                    std::string rest = joined[word].substr(7);
                    joined[word] = rest;
                }
            } else {
                // The longest known name wins, so "get 4d folder" is tried before "get 4d". When
                // none matches, word stays 0: the first word is the name and the next passes read
                // the others afresh.
                for (size_t k = std::min(ends.size(), names.longestSpacedName()); k > 1; --k)
                    if (names.hasSpacedName(joined[k - 1])) {
                        word = k - 1;
                        break;
                    }
            }
            add(Tok::Name, start, ends[word] - start);
            Token& t = tokens.back();
            // The text keeps the spelling of the source; the key is what look-ups compare, in
            // lower case with single spaces.
            t.key = joined[word];
            if (suffix) {
                t.token = token;
                t.number = number;
                t.subNumber = subNumber;
                // add stopped at the end of the name, so both i and the length must still step
                // over the token. The text stays without it.
                i += suffix;
                t.length += suffix;
                std::string byNumber = names.tokenName(token, number, subNumber);
                if (!byNumber.empty()) {
                    // A renamed or translated name keeps its number: the number decides.
                    if (byNumber != t.key && names.knowsName(t.key))
                        t.warning = "'" + t.text + "' is written with the token of '" + byNumber + "' (" +
                                    line.substr(ends[word], suffix) + "): read as '" + byNumber + "'";
                    t.key = byNumber;
                } else if (names.knowsName(t.key)) {
                    // The number names nothing, so the key stays as written; a warning follows
                    // only when the name has a different number of that kind.
                    int32_t known = 0, knownSub = 0;
                    known = names.tokenNumber(token, t.key, &knownSub);
                    if (known != 0 && (known != number || knownSub != subNumber))
                        t.warning = "the token " + line.substr(ends[word], suffix) + " of '" + t.text +
                                    "' is not the number the host knows it by";
                }
            }
            continue;
        }
        if (c == '$') {
            if (i + 1 < line.size() && line[i + 1] == '{') {
                // The brace goes into this token, so the matching '}' later comes out as a plain
                // RBrace.
                add(Tok::LocalIndirect, start, 2);
                continue;
            }
            // nameChar from the first character on, so a name made of digits, such as $1, is a
            // local variable too.
            size_t j = i + 1;
            while (j < line.size() && nameChar(line[j])) ++j;
            if (j == i + 1) fail("'$' must be followed by a local variable's name");
            add(Tok::Local, start, j - start);
            tokens.back().key = lower(tokens.back().text);
            continue;
        }
        // Must come before the operators, which would split it into '<' and '>'.
        if (c == '<' && i + 2 < line.size() && line[i + 1] == '>' && nameStart(line[i + 2])) {
            size_t j = i + 2;
            while (j < line.size() && nameChar(line[j])) ++j;
            add(Tok::Interprocess, start, j - start);
            tokens.back().key = lower(tokens.back().text);
            continue;
        }
        // "[[" is left for the operator table, which reads it as LChar.
        if (c == '[' && !(i + 1 < line.size() && line[i + 1] == '[')) {
            // A table, and the field that may follow it: [Table:1]Field:2.
            size_t j = line.find(']', i);
            if (j == std::string::npos) fail("'[' without its ']': a table reference is [Table]");
            // Just past the ']', where a field's name would start.
            const size_t field = ++j;
            // A colon belongs to the field only with a digit behind it.
            while (j < line.size() &&
                   (nameChar(line[j]) || (line[j] == ':' && j + 1 < line.size() && digit(line[j + 1]))))
                ++j;
            // A field's name may hold spaces when 4D writes its number after
            // it: [Contacts:4]First Name:2.
            if (j > field && line.find(':', field) >= j) {
                // k runs ahead over spaces and words, and j follows only once a colon and a digit
                // turn up. In "[Contacts:4]First Name:2" j moves to the end; without the ":2" it
                // stays behind "First", and "Name" is read as a token of its own.
                size_t k = j;
                while (true) {
                    size_t w = k;
                    while (w < line.size() && line[w] == ' ') ++w;
                    if (w == k || w >= line.size() || !nameChar(line[w])) break;
                    while (w < line.size() && nameChar(line[w])) ++w;
                    k = w;
                    if (k + 1 < line.size() && line[k] == ':' && digit(line[k + 1])) {
                        j = k + 1;
                        while (j < line.size() && digit(line[j])) ++j;
                        break;
                    }
                }
            }
            add(Tok::Table, start, j - start);
            continue;
        }
        // When the text turns out not to be a date or time, i has not moved and the character is
        // read as an operator below. That keeps "$b?1:2" a Question, as no second '?' closes it.
        if ((c == '!' || c == '?') && i + 1 < line.size() && digit(line[i + 1])) {
            // !2020-01-31! and ?01:02:03?
            size_t end = line.find(c, i + 1);
            if (end != std::string::npos) {
                std::string body = line.substr(i + 1, end - i - 1);
                int32_t parts[3] = {0, 0, 0};
                size_t n = 0, at = 0;
                bool formed = true;
                while (at < body.size() && n < 3) {
                    if (!readDigits(body, &at, &parts[n])) {
                        formed = false;
                        break;
                    }
                    ++n;
                    if (at < body.size()) {
                        char sep = body[at];
                        if (c == '!' ? (sep != '-' && sep != '/' && sep != '.') : sep != ':') {
                            formed = false;
                            break;
                        }
                        ++at;
                    }
                }
                // A date needs its three parts, a time at least two: ?01:02? is 01:02:00. Text
                // left over after the third part refuses the literal.
                formed = formed && at == body.size() && (c == '!' ? n == 3 : n >= 2);
                if (formed) {
                    Token t;
                    t.column = start;
                    t.text = line.substr(start, end + 1 - start);
                    t.length = t.text.size();
                    if (c == '!') {
                        t.kind = Tok::Date;
                        // Year first (!2020-01-31!), or month, day, year as older methods write it.
                        int y = parts[0], m = parts[1], d = parts[2];
                        // The year is taken first only with a dash in the text and a first part of
                        // 100 or more.
                        if (body.find('-') == std::string::npos || parts[0] < 100) {
                            // An all-zero date keeps year 0; the rule for short years below would
                            // make it 2000.
                            if (!(parts[0] == 0 && parts[1] == 0 && parts[2] == 0)) {
                                m = parts[0];
                                d = parts[1];
                                // Two-digit years turn at 30: 29 is 2029, 30 is 1930.
                                y = parts[2] < 100 ? parts[2] + (parts[2] < 30 ? 2000 : 1900) : parts[2];
                            }
                        }
                        int32_t days;
                        if (!daysFromDate(y, m, d, &days)) fail("'" + t.text + "' is not a date");
                        t.integer = days;
                    } else {
                        t.kind = Tok::Time;
                        // The time in seconds: ?01:02:03? is 3600 + 120 + 3 = 3723. The hours are
                        // widened first, because their product can pass 32 bits.
                        t.integer = static_cast<long long>(parts[0]) * 3600 + parts[1] * 60 + parts[2];
                    }
                    tokens.push_back(t);
                    i = end + 1;
                    continue;
                }
            }
        }
        if (digit(c)) {
            Token t;
            t.column = start;
            if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                size_t j = i + 2;
                unsigned long long v = 0;
                while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j]))) {
                    v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(line[j]))
                                                           ? line[j] - '0'
                                                           : std::tolower(line[j]) - 'a' + 10);
                    // Checked after each digit, so v itself cannot overflow however long the
                    // literal is.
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
                // The spelling decides, not the value: 1e3 and 2.0 are Real although they are
                // whole.
                bool integral = t.text.find_first_of(".eE") == std::string::npos;
                // Whole numbers above this limit become Real: 3000000000 does.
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
            // Catches what is stuck to a number that digitName did not take as a name, such as the
            // G in "0x1G".
            if (i < line.size() && nameChar(line[i]))
                fail("malformed number '" + line.substr(start, i + 1 - start) + "'");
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
                    // Stepping over the character after the backslash here keeps an escaped quote
                    // from ending the string.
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
            // Counts the source bytes, quotes and escapes included, and so differs from the text's
            // size: "a\tb" has length 6 but holds three characters.
            t.length = j + 1 - start;
            tokens.push_back(t);
            i = j + 1;
            continue;
        }
        // $t<<>name is $t < <>name: the interprocess variable wins over <<.
        if (c == '<' && line.compare(i + 1, 2, "<>") == 0 && i + 3 < line.size() && nameStart(line[i + 3])) {
            // Takes just the first '<'; the next pass finds "<>name" and reads it as the
            // interprocess variable.
            add(Tok::Less, start, 1);
            continue;
        }
        // Pairs are tried before single characters, or "<=" would come out as Less and Equal. At
        // the last character the substring is one long and matches no pair.
        auto two = line.substr(i, 2);
        static const struct {
            const char* text;
            Tok kind;
        } kTwo[] = {
            {":=", Tok::Assign},     {"<=", Tok::LessEqual},   {">=", Tok::GreaterEqual}, {"->", Tok::Arrow},
            {"+=", Tok::PlusAssign}, {"-=", Tok::MinusAssign}, {"*=", Tok::TimesAssign},  {"/=", Tok::DivideAssign},
            {"&&", Tok::AndThen},    {"||", Tok::OrElse},      {"^|", Tok::BitXor},       {"<<", Tok::ShiftLeft},
            {">>", Tok::ShiftRight}, {"?+", Tok::BitSet},      {"?-", Tok::BitClear},     {"??", Tok::BitIsSet},
            {"[[", Tok::LChar},      {"]]", Tok::RChar},       {"/*", Tok::End},          {"*/", Tok::End},
        };
        bool matched = false;
        for (const auto& op : kTwo)
            if (two == op.text) {
                // End in the table only marks the comment signs that are errors here; no End token
                // is added from it.
                if (op.kind == Tok::End)
                    fail(std::string("'") + op.text + "' here: a comment " + (two == "/*" ? "opened" : "closed") +
                         " inside a statement");
                add(op.kind, start, 2);
                matched = true;
                break;
            }
        if (matched) continue;
        Tok kind;
        switch (c) {
            case '(': kind = Tok::LParen; break;
            case ')': kind = Tok::RParen; break;
            case '{': kind = Tok::LBrace; break;
            case '}': kind = Tok::RBrace; break;
            case ';': kind = Tok::Semicolon; break;
            case ',': kind = Tok::Comma; break;  // in object and collection literals
            case ':': kind = Tok::Colon; break;
            case '?': kind = Tok::Question; break;
            case '.':
                // Without a value before it, a point starts nothing: ".5" is refused.
                if (!previousEndsValue()) fail("unexpected character '.'");
                kind = Tok::Dot;
                break;
            case '+': kind = Tok::Plus; break;
            case '-': kind = Tok::Minus; break;
            case '*': kind = Tok::Times; break;
            case '/': kind = Tok::Divide; break;
            case '\\': kind = Tok::IntDivide; break;
            case '%': kind = Tok::Modulo; break;
            case '^': kind = Tok::Power; break;
            case '=': kind = Tok::Equal; break;
            case '#': kind = Tok::NotEqual; break;
            case '<': kind = Tok::Less; break;
            case '>': kind = Tok::Greater; break;
            case '&': kind = Tok::And; break;
            case '|': kind = Tok::Or; break;
            default: fail("unexpected character '" + characterAt(line, i) + "' at column " + std::to_string(i + 1));
        }
        add(kind, start, 1);
    }
    // The list is closed by an End token at the line's length, so even an empty line gives one
    // token.
    Token end;
    end.kind = Tok::End;
    end.column = line.size();
    tokens.push_back(end);
    return tokens;
}

}  // namespace harness::script
