// The temporary files of command runs: "lep" and eight hexadecimal digits of
// a process-wide counter, in the temporary items folder of the system disk.
#pragma once
#include <windows.h>

#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// The name whose eight zeros the counter replaces.
constexpr char kTemporaryTemplate[] = "lep00000000.sin";

// Writes the full path of the template name in the temporary items folder
// (created when missing) into dest. Answers the Toolbox's error code.
OSErr temporaryTemplatePath(char* dest, int32_t capacity);

// Creates a new file at `path` (a template path), its eight characters before
// the last dot replaced by the counter in upper-case hexadecimal. The counter
// rises with every attempt; a name that exists already is passed over, any
// other failure ends the attempts (INVALID_HANDLE_VALUE, GetLastError set).
// On success `path` names the created file.
HANDLE createNumberedFile(char* path);

// A finished command's handles to its files, and those of helper processes
// the system started for it, may still be closing for a moment after the
// process has ended. These open for reading, and delete, retrying for up to
// two seconds while the file is still in use.
HANDLE openFinishedFile(const char* path);
void deleteFinishedFile(const char* path);

// Writes `value` as eight upper-case hexadecimal digits at dest.
void writeCounter(char* dest, uint32_t value);

}  // namespace lathe
