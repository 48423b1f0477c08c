// What a command wrote to its output or error file, brought back into a text
// argument of the 4D method.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// The most bytes read back from one file; a longer output is cut to them.
constexpr int32_t kCaptureLimit = 32000;

// Removes every carriage return directly followed by a line feed, and a
// carriage return at the very end when `fullRead` (its line feed may be the
// first byte not read). Answers the new length.
int32_t removeLineEndReturns(char* bytes, int32_t length, bool fullRead);

// Reads the file at `path` (a missing file gives an empty text), deletes it,
// and stores its text, line ends made line feeds and converted for the host,
// in `target`. A memory error, or a file that is there but cannot be opened
// or read (-36), leaves `target` as it was and is answered.
OSErr collectCapture(const char* path, TextParam* target);

}  // namespace lathe
