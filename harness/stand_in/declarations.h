// The command declaration that ships beside the plug-in: each command's
// number, name, argument kinds and result kind. The host learns the plug-in's
// commands from it alone.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace harness {

enum class Kind { None, Longint, Integer, Real, String, Text, Blob, Picture, Array };

const char* kindName(Kind k);

// A declaration line's words without the blanks around them (spaces, tabs,
// carriage returns); also used by the reader of the documented declaration.
std::string trimBlanks(const std::string& s);

struct Declaration {
    int number = 0;
    std::string name;
    std::vector<Kind> arguments;
    Kind result = Kind::None;
};

class Declarations {
public:
    // Reads a declaration file; answers false with a "FILE:LINE: message" error.
    bool load(const std::string& path, std::string* error);
    bool parse(const std::string& text, const std::string& source, std::string* error);
    const Declaration* byName(const std::string& name) const;
    const Declaration* byNumber(int number) const;
    const std::map<int, Declaration>& all() const { return byNumber_; }

private:
    std::map<int, Declaration> byNumber_;
    std::map<std::string, int> numberOf_;  // by lower-case name
};

}  // namespace harness
