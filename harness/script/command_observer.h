// A watcher of the plug-in command calls a script makes, told each call's
// arguments as the command receives them, before and after it runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "stand_in/declarations.h"

namespace harness::script {

class Variable;

// An argument as the command receives it: the script's variable passed by
// its own storage, or the temporary of the declared kind made for a value.
struct CommandArgument {
    const Variable* storage = nullptr;
    bool isScriptVariable = false;
};

class CommandObserver {
public:
    virtual ~CommandObserver() = default;
    // Before and after come in pairs; a command may run a method that runs
    // another command in between.
    virtual void before(const Declaration& d, const std::vector<CommandArgument>& arguments) = 0;
    // Answers the warnings the call deserves (without "warning: ").
    virtual std::vector<std::string> after(const Declaration& d, const std::vector<CommandArgument>& arguments,
                                           int32_t answer, int line) = 0;
};

}  // namespace harness::script
