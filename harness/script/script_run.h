// One whole run of a method script, as lathe-run does it: a fresh stand-in
// host with the plug-in loaded, the script parsed and run, the plug-in shut
// down, the script's Handles freed, then the memory manager's checks (a leak
// or damaged guard bytes fail the run).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"

namespace harness::script {

struct RunOptions {
    bool testRun = true;                            // scramble mode, a frozen clock, unanswered dialogs cancelled
    std::string pluginPath;                         // empty: the host's default
    std::function<void(const std::string&)> print;  // ALERT lines and notices
    std::function<void(Host&)> configure;           // for C++ tests: adjust the host before the run
    std::function<void(const CommandCall&)> afterCommand;  // after each plug-in command
    bool keepArguments = false;                            // fill CommandCall::variables and before
    // However the script ended, before the plug-in is shut down: the values
    // the method's longint variables hold (where it keeps its objects).
    std::function<void(Host&, const std::vector<int32_t>& longints)> beforeShutDown;
};

struct RunResult {
    bool ok = false;
    std::string message;  // "FILE:LINE: message" when not ok
    // The end-of-run checks, made however the script ended: blocks with
    // damaged guard bytes, and blocks left live once the plug-in was shut
    // down and the script's Handles freed (described in `leaks`).
    int32_t damagedBlocks = 0;
    int32_t leakedBlocks = 0;
    std::string leaks;
    // Of the leaked blocks, those a longint variable still held when the
    // script stopped: objects (documents, contexts) a method that stops
    // early never closes, the method's and not the plug-in's.
    int32_t heldBlocks = 0;
};

RunResult runScript(const std::string& file, const std::string& text, const RunOptions& options);

// "FILE:LINE" of the statement running now, or empty outside a run; for a
// crash report.
std::string runningLocation();
RunResult runScriptFile(const std::string& path, const RunOptions& options);

}  // namespace harness::script
