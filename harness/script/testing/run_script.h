// Running a script from a C++ test: its lines of output and its result.
#pragma once
#include <string>
#include <vector>

#include "script/script_run.h"

namespace harness::script::testing {

struct ScriptOutcome {
    bool ok = false;
    std::string message;             // "t.4dm:LINE: ..." when not ok
    std::vector<std::string> lines;  // ALERT lines and notices
    std::string output() const;      // the lines joined by '\n'
};

// Runs `text` as the file "t.4dm" in a test run; `plugin` is a path or empty
// for Lathe itself.
ScriptOutcome runText(const std::string& text, const std::string& plugin = "");

// Table checks: each script runs to its end with exactly this output ...
struct OutputCase {
    const char* name;
    const char* script;
    const char* output = "";
};
void expectOutputs(const std::vector<OutputCase>& cases, const std::string& plugin = "");

// ... or fails with this message (its first line).
struct FailureCase {
    const char* script;
    const char* message;
};
void expectFailures(const std::vector<FailureCase>& cases, const std::string& plugin = "");

// The echo plug-in of the interpreter's tests.
std::string echoPlugin();

}  // namespace harness::script::testing
