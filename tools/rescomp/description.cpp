// The description reader: one statement a line, tokens are words or quoted
// texts, '#' starts a comment outside quotes.
#include "description.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "toolbox/resources.h"
#include "toolbox/text.h"

namespace rescomp {
namespace {

// Parses a textual description of resources into ResourceSpec records with their data bytes.
// parseDescription takes the text line by line, splits each line with tokenize and moves between
// three states: outside a resource, inside one, and inside a string list. Within a resource, item
// turns a line into bytes at the end of the current data. The helpers report bad input by throwing
// Failure, which parseDescription catches in one place and turns into a message with source and
// line number.
struct Token {
    bool quoted = false;
    std::string text;
};

// Carries the message alone, as the helpers that throw it don't know the line. It doesn't derive
// from std::exception, so a handler for that type wouldn't catch it.
class Failure {
public:
    explicit Failure(std::string message) : message(std::move(message)) {}
    std::string message;
};

// Gives -1 for anything that isn't a hexadecimal digit, which callers must test before using the
// value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns no tokens for a blank line or one with only a comment. The quoted flag keeps \"end\" in
// quotes apart from the word end.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t;
            t.quoted = true;
            // Starts after the opening quote and breaks with i on the closing one, which the ++i
            // after the loop steps over. A text can't run on to the next line.
            for (++i;; ++i) {
                if (i >= line.size()) throw Failure("a quoted text is not closed");
                char q = line[i];
                if (q == '"') break;
                if (q != '\\') {
                    t.text += q;
                    continue;
                }
                if (++i >= line.size()) throw Failure("a quoted text is not closed");
                switch (line[i]) {
                    case '"': t.text += '"'; break;
                    case '\\': t.text += '\\'; break;
                    case 'n': t.text += '\n'; break;
                    case 'r': t.text += '\r'; break;
                    case 't': t.text += '\t'; break;
                    case 'x': {
                        // Exactly two digits are taken, so \x41B is the character 0x41 followed by
                        // B. Here i stands on the x; adding 2 puts it on the last digit, and the
                        // loop's ++i moves past it.
                        int high = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
                        int low = i + 2 < line.size() ? hexDigit(line[i + 2]) : -1;
                        if (high < 0 || low < 0) throw Failure("\\x needs two hexadecimal digits");
                        t.text += static_cast<char>(high * 16 + low);
                        i += 2;
                        break;
                    }
                    default: throw Failure(std::string("unknown escape \\") + line[i]);
                }
            }
            ++i;
            tokens.push_back(t);
        } else {
            Token t;
            // A word also ends at a quote or '#', without a space: ab\"c\" gives two tokens, and
            // ab#c gives ab and a comment. The first character is none of these, so the outer loop
            // always advances.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#' &&
                   line[i] != '"')
                t.text += line[i++];
            tokens.push_back(t);
        }
    }
    return tokens;
}

// Reads a decimal or 0x number with an optional minus and checks it against the caller's inclusive
// range. A quoted token is refused even if it holds digits.
long long number(const Token& t, long long low, long long high) {
    if (t.quoted || t.text.empty()) throw Failure("a number was expected, not \"" + t.text + "\"");
    const char* s = t.text.c_str();
    // The sign is taken off by hand so that the 0x prefix can be seen behind it: -0x80 becomes 80
    // in base 16, then -128. A leading zero doesn't mean octal, so 010 is ten.
    bool negative = *s == '-';
    if (negative) ++s;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    if (!*s) throw Failure("\"" + t.text + "\" is not a number");
    char* end = nullptr;
    unsigned long long magnitude = std::strtoull(s, &end, base);
    // strtoull accepts a sign of its own, which would let --5 through. The limit of 2^40 lies
    // above every range used here and keeps the conversion to long long from overflowing, also for
    // the maximum that strtoull returns on overflow.
    if (*end || *s == '-' || *s == '+' || magnitude > (1ull << 40)) throw Failure("\"" + t.text + "\" is not a number");
    long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (value < low || value > high)
        throw Failure(t.text + " does not fit: the range is " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// Writes the low bytes of value in the given order: 0x1234 in two bytes is 34 12, or 12 34 if
// bigEndian. Higher bytes are dropped, so callers check the range first.
void append(std::vector<uint8_t>& data, uint32_t value, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        data.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The length goes into a single byte before the characters, hence the limit of 255.
void appendPascal(std::vector<uint8_t>& data, const std::string& s) {
    if (s.size() > 255) throw Failure("a Pascal string holds at most 255 characters");
    data.push_back(static_cast<uint8_t>(s.size()));
    data.insert(data.end(), s.begin(), s.end());
}

// Demands that token i is quoted and the last on its line. The result refers into tokens, so it is
// valid only as long as that vector is.
const Token& quoted(const std::vector<Token>& tokens, size_t i, const char* what) {
    if (i >= tokens.size() || !tokens[i].quoted) throw Failure(std::string(what) + " needs a quoted text");
    if (i + 1 != tokens.size()) throw Failure(std::string(what) + " takes one quoted text");
    return tokens[i];
}

uint8_t attributeBit(const std::string& word) {
    const std::pair<const char*, uint8_t> known[] = {
        {"sysheap", kResSysHeap},     {"purgeable", kResPurgeable}, {"locked", kResLocked},
        {"protected", kResProtected}, {"preload", kResPreload},
    };
    for (const auto& k : known)
        if (word == k.first) return k.second;
    throw Failure("unknown attribute \"" + word + "\"");
}

// One data item of a resource (everything but "strings", which spans lines).
void item(const std::vector<Token>& tokens, std::vector<uint8_t>& data) {
    // The caller has made sure that there is a first token and that it isn't quoted.
    const std::string& word = tokens[0].text;
    struct Width {
        const char* name;
        int bytes;
        bool bigEndian;
        long long low, high;
    };
    // Each range joins the signed and unsigned values of its width, so byte -1 and byte 255 both
    // give FF.
    const Width widths[] = {
        {"byte", 1, false, -128, 255},
        {"int16", 2, false, -32768, 65535},
        {"int16be", 2, true, -32768, 65535},
        {"int32", 4, false, -2147483648LL, 4294967295LL},
        {"int32be", 4, true, -2147483648LL, 4294967295LL},
    };
    for (const Width& w : widths) {
        if (word != w.name) continue;
        if (tokens.size() < 2) throw Failure(word + " needs at least one number");
        // Conversion to uint32_t keeps the two's complement bits, so int16 -2 becomes 0xFFFFFFFE
        // and is stored as FE FF. Several numbers on a line follow each other without padding.
        for (size_t i = 1; i < tokens.size(); ++i)
            append(data, static_cast<uint32_t>(number(tokens[i], w.low, w.high)), w.bytes, w.bigEndian);
        return;
    }
    if (word == "hex") {
        if (tokens.size() < 2) throw Failure("hex needs at least one byte");
        for (size_t i = 1; i < tokens.size(); ++i) {
            const std::string& h = tokens[i].text;
            // The length is tested before h[0] and h[1] are looked at. Each byte is a token of its
            // own: 0A FF is accepted, 0AFF is not.
            if (tokens[i].quoted || h.size() != 2 || hexDigit(h[0]) < 0 || hexDigit(h[1]) < 0)
                throw Failure("\"" + h + "\" is not a byte in two hexadecimal digits");
            data.push_back(static_cast<uint8_t>(hexDigit(h[0]) * 16 + hexDigit(h[1])));
        }
    } else if (word == "text") {
        // Just the characters are stored, with neither a length nor a closing zero; pstring is the
        // item that adds a length.
        const std::string& s = quoted(tokens, 1, "text").text;
        data.insert(data.end(), s.begin(), s.end());
    } else if (word == "pstring") {
        appendPascal(data, quoted(tokens, 1, "pstring").text);
    } else if (word == "charmap") {
        if (tokens.size() != 2) throw Failure("charmap takes windows-to-host or host-to-windows");
        bool toHost = tokens[1].text == "windows-to-host";
        if (!toHost && tokens[1].text != "host-to-windows")
            throw Failure("charmap takes windows-to-host or host-to-windows, not \"" + tokens[1].text + "\"");
        // Writes 128 bytes, one for each code from 128 to 255, so the entry for code c is at c -
        // 128 from the start of the item.
        for (int c = 128; c < 256; ++c)
            data.push_back(toHost ? TbWindowsToHostChar(static_cast<uint8_t>(c))
                                  : TbHostToWindowsChar(static_cast<uint8_t>(c)));
    } else {
        throw Failure("unknown item \"" + word + "\"");
    }
}

uint32_t typeCode(const Token& t) {
    if (!t.quoted || t.text.size() != 4) throw Failure("a resource type is four characters in quotes");
    uint32_t code = 0;
    // The first character ends up in the highest byte: TEXT gives 0x54455854. Without the cast to
    // uint8_t, a character above 127 could be sign-extended and overwrite the bytes before it.
    for (char c : t.text) code = code << 8 | static_cast<uint8_t>(c);
    return code;
}

}  // namespace

// Returns true with the resources in the order of the text. On failure the list is left empty,
// even if earlier resources were complete, and error names the source and the line; on success
// error isn't touched.
bool parseDescription(const std::string& text, const std::string& source, std::vector<ResourceSpec>& resources,
                      std::string* error) {
    resources.clear();
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    enum { Outside, InResource, InStrings } where = Outside;
    ResourceSpec current;
    std::vector<std::string> strings;
    // Type and ID together identify a resource, so the same ID may be used again under another
    // type.
    std::set<std::pair<uint32_t, int16_t>> seen;
    try {
        while (std::getline(in, line)) {
            ++lineNumber;
            std::vector<Token> tokens = tokenize(line);
            // Empty lines are skipped in every state but still counted, so line numbers match the
            // source text.
            if (tokens.empty()) continue;
            // Only the bare word closes a block; a string list may therefore hold the quoted text
            // \"end\".
            bool isEnd = !tokens[0].quoted && tokens[0].text == "end";
            if (isEnd && tokens.size() != 1) throw Failure("end stands alone on its line");
            if (where == InStrings) {
                if (isEnd) {
                    if (strings.size() > 32767) throw Failure("a string list holds at most 32767 strings");
                    // The count precedes the strings, little-endian in two bytes, which is why the
                    // texts are gathered first and written when end is reached.
                    append(current.data, static_cast<uint32_t>(strings.size()), 2, false);
                    for (const std::string& s : strings) appendPascal(current.data, s);
                    where = InResource;
                    // Without this, the loop below would refuse the word end as an unquoted text.
                    continue;
                }
                // One line may give several texts, each becoming a string of its own.
                for (const Token& t : tokens) {
                    if (!t.quoted) throw Failure("a string list holds quoted texts, not \"" + t.text + "\"");
                    if (t.text.size() > 255) throw Failure("a string of a list holds at most 255 characters");
                    strings.push_back(t.text);
                }
            } else if (where == InResource) {
                if (isEnd) {
                    // A resource is stored only at its end, so an unfinished one never reaches the
                    // list.
                    resources.push_back(current);
                    where = Outside;
                } else if (!tokens[0].quoted && tokens[0].text == "strings") {
                    if (tokens.size() != 1)
                        throw Failure("strings stands alone; its texts follow, one a line, up to end");
                    // A resource may have more than one list; each starts empty and adds its own
                    // count and strings to the data.
                    strings.clear();
                    where = InStrings;
                } else if (tokens[0].quoted) {
                    throw Failure("an item starts with a word, not a quoted text");
                } else {
                    item(tokens, current.data);
                }
            } else {
                if (tokens[0].quoted || tokens[0].text != "resource")
                    throw Failure("a resource was expected: resource \"TYPE\" ID [\"name\"] [attributes]");
                if (tokens.size() < 3) throw Failure("resource needs a type and an ID");
                // Starts afresh so that no data, name or attributes carry over from the resource
                // before.
                current = ResourceSpec{};
                current.line = lineNumber;
                current.type = typeCode(tokens[1]);
                current.id = static_cast<int16_t>(number(tokens[2], -32768, 32767));
                size_t i = 3;
                // The name is optional but must come before the attributes; an empty one counts as
                // no name.
                if (i < tokens.size() && tokens[i].quoted) {
                    if (tokens[i].text.size() > 255) throw Failure("a resource name holds at most 255 characters");
                    current.name = tokens[i].text;
                    current.named = !current.name.empty();
                    ++i;
                }
                for (; i < tokens.size(); ++i) {
                    if (tokens[i].quoted) throw Failure("the name comes right after the ID");
                    // Attributes are combined as bits, so their order doesn't matter and repeating
                    // one changes nothing.
                    current.attributes |= attributeBit(tokens[i].text);
                }
                if (!seen.insert({current.type, current.id}).second)
                    throw Failure("\"" + tokens[1].text + "\" " + std::to_string(current.id) + " is described twice");
                where = InResource;
            }
        }
        // Thrown inside the try so that it is reported like other errors, with the number of the
        // last line read.
        if (where != Outside) throw Failure("the description ends inside a resource: end is missing");
    } catch (const Failure& f) {
        *error = source + ":" + std::to_string(lineNumber) + ": " + f.message;
        resources.clear();
        return false;
    }
    return true;
}

}  // namespace rescomp
