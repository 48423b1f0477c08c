// Starting a command line through the command interpreter with chosen
// standard handles, optionally waiting for its end while the host runs.
#pragma once
#include <windows.h>

#include <cstdint>

#include "lathe/result_codes.h"
#include "system/windows_error.h"

namespace lathe {

// Creation flags of every process the plug-in starts: no console window, a
// process group of its own, normal priority.
constexpr DWORD kChildCreationFlags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS;
static_assert(kChildCreationFlags == 0x08000220);

// Runs `command` (zero-terminated, already in the Windows character set) as
// "<interpreter> /c <command>". Standard input is a duplicate of `input`
// (the caller keeps its handle) or "NUL" for INVALID_HANDLE_VALUE; standard
// output and error go to the named files (created when missing, written from
// their start; one that cannot be opened starts nothing) or to "NUL". With `wait`, the host runs before every 10 ms of
// waiting and the answer is the exit code; without, 0 once the process exists.
// Otherwise: -4 no command, -1 no interpreter, -50 the command line does not
// fit the command-line buffer, or the Windows error code.
int32_t runProcess(const char* command, HANDLE input, const char* outputPath, const char* errorPath, bool wait);

// The length of "<interpreter> /c ", and writing it to dest (answers the
// address just after it). No quoting is added: the command follows as it is.
size_t commandLinePrefixLength(const char* interpreter);
char* writeCommandLinePrefix(const char* interpreter, char* dest);
// Writes "<interpreter> /c <command>" and its zero into dest; false (dest
// untouched) when it needs more than `capacity` bytes.
bool buildCommandLine(const char* interpreter, const char* command, char* dest, size_t capacity);

}  // namespace lathe
