// The numbers 4D writes after the names of its commands (Name:C284) and
// constants (Name:K2:15) in method files, for the commands the stand-in host
// provides and the constants it knows the values of. A number names the same
// command or constant in every language 4D is used in.
#pragma once
#include <cstdint>
#include <string>

#include "script/value.h"

namespace harness::script {

struct CommandToken {
    int32_t number;
    const char* name;  // as 4D spells it in English
};

struct ConstantToken {
    int32_t theme, number;
    const char* name;
    int32_t longint;   // the value, unless `text` is set
    const char* text;  // a text constant's value (null for a longint)
};

// The command with that number, or null.
const CommandToken* commandByNumber(int32_t number);
const CommandToken* commandByName(const std::string& lowerName);
const ConstantToken* constantByNumber(int32_t theme, int32_t number);
const ConstantToken* constantByName(const std::string& lowerName);
Value constantValue(const ConstantToken& c);
// The longest constant name, in words (for the lexer's names with spaces).
size_t longestConstantName();

}  // namespace harness::script
