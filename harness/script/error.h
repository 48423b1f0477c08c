// The one way a script fails: a message, and the line it belongs to (0 until
// the interpreter knows which statement raised it).
#pragma once
#include <stdexcept>
#include <string>

namespace harness::script {

struct ScriptError : std::runtime_error {
    explicit ScriptError(const std::string& message, int line = 0) : std::runtime_error(message), line(line) {}
    int line;
    // The message names its own place (FILE:LINE): callers add no "in method" to it.
    bool located = false;
    // Something the stand-in host lacks: a Try block does not catch it.
    bool hostLacks = false;
};

[[noreturn]] inline void fail(const std::string& message) { throw ScriptError(message); }

}  // namespace harness::script
