// Reader of the command declaration. One command a line:
//   NUMBER NAME(KIND; KIND; ...) : RESULT
// without parentheses when there are no arguments and without ": RESULT" when
// the command answers nothing; '#' starts a comment.
#include "stand_in/declarations.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace harness {
namespace {

// Turns declaration text into records that can be found by number or by name in any letter case.
// load reads the whole file and hands it to parse, which works line by line and stops at the first
// error. A name leads to a number and the number to the record, so parse fills both maps together.
const struct {
    const char* name;
    Kind kind;
} kKinds[] = {
    {"longint", Kind::Longint}, {"integer", Kind::Integer}, {"real", Kind::Real},       {"string", Kind::String},
    {"text", Kind::Text},       {"blob", Kind::Blob},       {"picture", Kind::Picture}, {"array", Kind::Array},
};

// The parameter is an unsigned char because tolower is undefined for negative values, which
// accented letters can be in a plain char.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Matches the lower-case words exactly, so "Text" is refused; on failure *kind keeps its value.
bool kindOf(const std::string& word, Kind* kind) {
    for (const auto& k : kKinds)
        if (word == k.name) {
            *kind = k.kind;
            return true;
        }
    return false;
}

}  // namespace

std::string trimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // A blank string has to leave here, since substr would throw on npos.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

const char* kindName(Kind k) {
    for (const auto& entry : kKinds)
        if (entry.kind == k) return entry.name;
    // Kind::None has no table entry, so a declaration cannot spell it out.
    return "none";
}

bool Declarations::load(const std::string& path, std::string* error) {
    // Binary mode keeps the carriage returns, which trimBlanks later removes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot read the command declaration";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, error);
}

// Adds to what is already held: earlier commands stay, also after an error, and repeating a number
// fails.
bool Declarations::parse(const std::string& text, const std::string& source, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        *error = source + ":" + std::to_string(lineNumber) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        line = trimBlanks(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        Declaration d;
        size_t afterNumber = 0;
        try {
            d.number = std::stoi(line, &afterNumber);
        } catch (...) {
            return fail("expected a command number");
        }
        // For "12 Foo(text) : real", rest is "Foo(text) : real" and head becomes "Foo(text)".
        std::string rest = trimBlanks(line.substr(afterNumber));
        size_t colon = rest.find(':');
        std::string head = trimBlanks(rest.substr(0, colon));
        if (colon != std::string::npos && !kindOf(trimBlanks(rest.substr(colon + 1)), &d.result))
            return fail("unknown result kind '" + trimBlanks(rest.substr(colon + 1)) + "'");
        size_t open = head.find('(');
        d.name = trimBlanks(head.substr(0, open));
        if (d.name.empty()) return fail("expected a command name");
        if (open != std::string::npos) {
            size_t close = head.rfind(')');
            if (close == std::string::npos || close < open) return fail("missing ')'");
            std::istringstream args(head.substr(open + 1, close - open - 1));
            std::string word;
            // "Foo()" yields no words and so no arguments, while an empty word between two
            // semicolons is an unknown kind.
            while (std::getline(args, word, ';')) {
                Kind k;
                if (!kindOf(trimBlanks(word), &k)) return fail("unknown argument kind '" + trimBlanks(word) + "'");
                d.arguments.push_back(k);
            }
        }
        if (byNumber_.count(d.number)) return fail("command " + std::to_string(d.number) + " declared twice");
        // Several numbers may share a name (one handler offered twice); the
        // name calls the first of them.
        if (!numberOf_.count(lower(d.name))) numberOf_[lower(d.name)] = d.number;
        byNumber_[d.number] = d;
    }
    return true;
}

const Declaration* Declarations::byName(const std::string& name) const {
    auto it = numberOf_.find(lower(name));
    // The pointer stays valid as long as this object keeps its map, because later insertions do
    // not move map entries.
    return it == numberOf_.end() ? nullptr : &byNumber_.at(it->second);
}

const Declaration* Declarations::byNumber(int number) const {
    auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : &it->second;
}

}  // namespace harness
