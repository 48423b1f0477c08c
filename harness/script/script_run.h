// One whole run of a method script, as lathe-run does it: a fresh stand-in
// host with the plug-in loaded, the script parsed and run, the plug-in shut
// down, the script's Handles freed, then the memory manager's checks (a leak
// or damaged guard bytes fail the run).
#pragma once
#include <functional>
#include <string>

#include "host.h"

namespace harness::script {

struct RunOptions {
    bool testRun = true;  // scramble mode, a frozen clock, unanswered dialogs cancelled
    std::string pluginPath;  // empty: the host's default
    std::function<void(const std::string&)> print;  // ALERT lines and notices
    std::function<void(Host&)> configure;  // for C++ tests: adjust the host before the run
};

struct RunResult {
    bool ok = false;
    std::string message;  // "FILE:LINE: message" when not ok
};

RunResult runScript(const std::string& file, const std::string& text, const RunOptions& options);

// "FILE:LINE" of the statement running now, or empty outside a run; for a
// crash report.
std::string runningLocation();
RunResult runScriptFile(const std::string& path, const RunOptions& options);

}  // namespace harness::script
