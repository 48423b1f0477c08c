// lathe-run's last word: a fault anywhere in the process (the plug-in, the
// Toolbox, the host) prints what a developer needs to find it, and the
// process ends with kCrashExitCode at once, without a debugger:
//   the plug-in crashed: access violation reading 0x00000010 in Lathe.4DX+0x1752 during DocumentReadLine at first.4dm:12
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace harness::script {

constexpr int kCrashExitCode = 3;

// Installs the report for the whole process. `where` answers where the run
// was ("first.4dm:12", with a sweep's point in front), or "" outside a run;
// it is called after the fault, on a thread of its own.
void installCrashReport(std::function<std::string()> where);

// The plug-in command running while an object of this type lives, named by a
// crash report ("during NAME"). Nests: the innermost one is named.
class CommandInProgress {
public:
    explicit CommandInProgress(const char* name);
    ~CommandInProgress();
    CommandInProgress(const CommandInProgress&) = delete;
    CommandInProgress& operator=(const CommandInProgress&) = delete;

private:
    const char* outer_;
};

// What a fault says, for tests: "access violation reading 0x00000010".
std::string describeException(uint32_t code, uint32_t parameterCount, const uintptr_t* parameters);

}  // namespace harness::script
